#pragma once
// TMetaFormList: the headers of the forms of one study (the study's form
// catalogue), looked up by id and by name.
//
//   auto forms = MakeOwned<TMetaFormList>(sql, log);   // sql may be null
//   forms->Load(studyId);                               // "EXEC dbo.GetMetaForms :StudyId"
//   int id = forms->FormId("Blodtrykk");                // -1 when no current form has the name
//
// The main window keeps one catalogue without a database, which the protocol
// loader clears and refills after each study change through ICRFMetaFormList.
// Names and titles are compared ignoring the case of the letters a to z only.

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Meta.Form.List.Interfaces.h"
#include "CRF/CRF.Meta.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"

#include <vector>

class ISQL;
class TCRFMetaForm;
class TDataSet;

// Orders forms by title, ascending, ignoring the case of the letters a to z.
class TMetaFormTitleComparer
{
public:
    // Below 0, 0 or above 0.
    int Compare(const TCRFMetaForm* ALeft, const TCRFMetaForm* ARight) const;
};

class TMetaFormList : public TBusiness, public ICRFMetaFormList, public IStudyObserver, public IObjectTree
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.Form.List")
    Q_PROPERTY(int Count READ Count)

public:
    // ASQL may be null: such a catalogue is filled through Add or AddMetaForm.
    TMetaFormList(ISQL* ASQL, ILog* ALog);
    ~TMetaFormList() override;

    void BeforeDestruction() override;

    int Count() const { return int(FForms.size()); }
    // EListError for a position outside the list.
    TCRFMetaForm* Get_MetaForm(int AIndex) const;
    // Appends the form (the catalogue owns it) and returns it.
    TCRFMetaForm* AddMetaForm(TOwned<TCRFMetaForm> AMetaForm);
    // The title and the name of the first form of that id; "" when unknown.
    QString FormTitle(int AFormId) const;
    QString FormName(int AFormId) const;
    // Stable: forms of equal titles keep their order.
    void SortByTitle();
    // Appends the forms of the study (the list is not cleared first). A
    // study without forms is logged as a warning. Without a database this
    // is an assertion failure. A row that cannot be read raises, and the
    // forms read before it stay.
    void Load(int AStudyId);
    // Appends one form per header row of AData, from its current row to
    // the end (nothing for null). A row that cannot be read raises, and the
    // forms read before it stay.
    void LoadRows(TDataSet* AData);

    // ICRFMetaFormList. IsRepeatable and IsObsolete of an id that is not in
    // the list raise EInvalidOperation.
    void Clear() override;
    ICRFMetaForm* Add(int AMetaFormId) override;
    int FormId(const QString& AFormName) const override;
    bool IsRepeatable(int AFormId) const override;
    bool IsObsolete(int AFormId) const override;
    bool TryGetForm(int AFormId, ICRFMetaForm*& AMetaForm) const override;

    // IStudyObserver: loads the forms of the sender's study.
    QString GetNamePath() const override;
    void AfterStudyChange(IStudyId* Sender) override;

    // IObjectTree: a name that reads as an integer names the form of that
    // id; the names are the ids as decimal text.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    void GetObjectNames(QStringList& AStrings) override;

private:
    TCRFMetaForm* Find(int AFormId) const;

    std::vector<TOwned<TCRFMetaForm>> FForms;
    ISQL* FSQL;
    TMetaFormTitleComparer FComparer;
};
