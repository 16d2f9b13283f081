#pragma once
// The diagnosis search against the database.
//
//   TFrequentProblem    a code the user chose, with how often ("n") in the
//                       last year shown where a hit shows its code system
//   TProblemGroup       a chapter header of a code list; never selectable,
//                       drawn on the button-face background
//   TMetaProblemFinder  runs the searches ("EXEC dbo.GetNomMatch", "EXEC
//                       dbo.GetMyFavoriteProblems") and puts the chapter
//                       headers ("EXEC dbo.GetProblemGroups") before the
//                       codes they start
//
// Code lists are known by their id; the finder maps ids to code systems:
// 1 and 5 ICPC, 2 ICD-9, 3 ICD9-CM, 4, 6, 7 and 8 ICD-10, others none.

#include "EPR/Problem/EPR.NomList.Interfaces.h"
#include "EPR/Problem/EPR.Problem.MetaProblem.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QSet>
#include <map>

class TFrequentProblem : public TMetaProblem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Search")
    Q_PROPERTY(int Counter READ Counter)

public:
    explicit TFrequentProblem(TDxSystem ADxSystem) : TMetaProblem(ADxSystem) {}

    int Counter() const { return FCounter; }
    // The item's columns, then the first run of digits of column "n" as the
    // counter (unchanged when "n" has none), then the list-box text.
    void Load(TDataSet* ADataset) override;
    // The counter.
    QString GetStatus() override;

private:
    int FCounter = 0;
};

class TProblemGroup : public TMetaProblem, public IListBoxItemBackgroundColor
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Search")

public:
    TProblemGroup(TDxSystem ADxSystem, const QString& AProbCode, const QString& AProbName);
    // clBtnFace.
    TColor GetBackgroundColor() override;
};

class TMetaProblemFinder : public TBusiness, public ILoginObserver, public INomListFinder
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.Search")

public:
    TMetaProblemFinder(ISQL* ADatabase, ILog* ALog);
    ~TMetaProblemFinder() override;

    // The code system of a code list id.
    static TDxSystem DxSystemOfList(int AListId);

    int ListId() const { return FListId; }
    TDxSystem DxSystem() const { return FDxSystem; }
    int GroupCount() const { return int(FParentProblems.size()); }

    // ILoginObserver: the user's code list ("SELECT ISNULL(ProbListId,4)
    // FROM dbo.UserList WHERE UserId = USER_ID()") and its groups.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TMetaProblemFinder"); }
    QString GetDisplayName() const override { return QStringLiteral("Diagnosesøk"); }

    // INomListFinder
    void FindSimilar(QObject* AProblem, TMetaProblemList& AList, QString& APrefix) override;
    void FindMatches(int AListId, const QString& ASearchPattern, TMetaProblemList& AMatchList) override;
    void FindPopularItems(int AListId, TMetaProblemList& AFrequentProblemsList) override;

    // Reads the chapter headers of the list unless it is the current list
    // already; a failure is a silent warning and keeps what was read.
    void LoadGroups(int AListId);
    // Appends a header before the codes of every group that starts a code
    // of the list (each group once), then sorts the list by code.
    void AddGroupHeaders(TMetaProblemList& AList);
    // Ordinal, case-sensitive order of the codes.
    static void SortByCode(TMetaProblemList& AList);

protected:
    void CheckDependencies() override;

private:
    // Empties the list and fills it from the query's rows.
    void FillFromQuery(TDataSet* AData, TMetaProblemList& AList);

    std::map<QString, TOwned<TProblemGroup>> FParentProblems;
    ISQL* FSQL;
    TDxSystem FDxSystem = TDxSystem::dxcNone;
    bool FPopular = false;
    int FListId = 0;
};
