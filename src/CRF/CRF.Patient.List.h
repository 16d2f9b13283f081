#pragma once
// TPatientList: a list of study cases loaded from the database: the cases of
// the current study after each study change, the result of a case-list query
// ("EXEC dbo.GetCaseList :StudyId"), or the persons a free-text search found.
//
// A case-list query is "EXEC [schema.]name" followed by nothing, one whole
// number, or ":Name" markers separated by commas; the markers' values come
// from the variable supplier and are bound, never written into the text, and
// the query runs in a read-only transaction. Any other text is refused with
// a logged error and leaves the list empty.
//
// Make it with MakeOwned<TPatientList>(...).

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <vector>

class ISQL;
class TDataSet;
class TStudyCase;

// An enumerator over the cases of a list: Current is nullptr before the
// first MoveNext, after the last and for an empty list.
class IStudyCaseEnumerator
{
public:
    virtual ~IStudyCaseEnumerator() = default;
    virtual TStudyCase* Current() const = 0;
    virtual bool MoveNext() = 0;
    virtual void Reset() = 0;
};

class TPatientList : public TBusiness,
                     public IPersonList,
                     public IStudyObserver,
                     public IListener,
                     public IStudyCaseEnumerator
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Patient.List")
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int ItemIndex READ ItemIndex)
    Q_PROPERTY(QString StudyName READ StudyName)

public:
    TPatientList(IStudyContext* AStudyContext, IVariantDictionary* AVarSupplier, ISQL* ADatabase, ILog* ALog);
    ~TPatientList() override;

    void BeforeDestruction() override;

    int ItemIndex() const { return FItemIndex; }
    // The study id of the last reload after a study change.
    int LastStudyId() const { return fLastStudyId; }
    // EListError for an index outside the list.
    TStudyCase* Get_Item(int AIndex) const;
    // The first index whose case has that person id; false with AFoundAt
    // equal to Count when there is none.
    bool Find(int APersonId, int& AFoundAt) const;

    bool CanMoveNext() const;
    bool CanMovePrevious() const;
    bool MovePrevious();

    // Runs a case-list query (see above) when a study is loaded; an unknown
    // ":Name" raises EArgumentException, a failing query passes its error
    // on. Either way the list is left empty and listeners are told once.
    void Update(const QString& AQuery);

    // IPersonList
    int Count() const override { return int(FList.size()); }
    QString StudyName() const override;
    IPersonReadOnly* Get_Person(int AIndex) override;
    // Finds persons by birth date (also the birth-date part of a national id
    // written with a dash), by person id (a whole number, but never eleven
    // digits), or by last-name prefix or national id; the typed text is a
    // literal prefix. A failure is logged and gives
    // an empty list.
    int Search(const QString& ASearchText) override;

    // IStudyObserver: the cases of the new study (none for study 0). A
    // failing query is logged as an error and leaves the list empty.
    QString GetNamePath() const override;
    void AfterStudyChange(IStudyId* Sender) override;

    // IListener: reloads as after a study change.
    void AfterUpdate(QObject* ASender) override;

    // IStudyCaseEnumerator
    TStudyCase* Current() const override;
    bool MoveNext() override;
    void Reset() override { FItemIndex = -1; }

    // A search text read as a birth date: the part before a dash after the
    // sixth character of a national id, parsed when it has 6 characters or
    // more; 0 otherwise.
    static TDateTime SearchTextAsBirthDate(const QString& AText);
    // The statement of a case-list query with its markers and their names, or
    // false for a text that is no such query.
    static bool TryParseCaseListQuery(const QString& AQuery, QString& AStatement, QStringList& AParamNames);

protected:
    void CheckDependencies() override;

private:
    class TUpdateBracket;

    void Clear();
    // Runs the query that the search text asks for; nullptr for an empty
    // text. The caller closes the result.
    TDataSet* FindPeople(const QString& ASearchText);
    // Appends a case per row; a row whose load raises is skipped. A row
    // whose person has a case in APrevious (the list before the load) gets
    // that object cleared and refilled instead of a new one, so a reload
    // allocates only for cases that are new; what is left of APrevious is
    // freed by the caller.
    void LoadRows(TDataSet* ADataSet, bool ACaseListColumns, std::vector<TOwned<TStudyCase>>& APrevious);

    std::vector<TOwned<TStudyCase>> FList;
    int FItemIndex = -1;
    int fLastStudyId = 0;
    ISQL* FSQL;
    IStudyContext* FStudyContext;
    IVariantDictionary* FVarSupplier;
    QVariantList FParamList;
};
