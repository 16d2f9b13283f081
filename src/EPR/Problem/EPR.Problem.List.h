#pragma once
// TClinProblemList ("ProblemList"): the open patient's problem list. After
// a patient is opened every attached problem reader adds its problems;
// entries change only through the list's own operations, one stored
// procedure each. It also holds the patient's diagnosis suggestions, the
// map from code list to code system and the problem types, both reloaded
// after each login.
//
// A failing reader is logged and skipped; the others still read. Every
// change runs inside one update batch, so listeners hear of it once.

#include "EPR/EPR.List.Base.h"
#include "EPR/Problem/EPR.Problem.ClinProblem.h"
#include "EPR/Problem/EPR.Problem.Interfaces.h"
#include "EPR/Problem/EPR.Problem.MetaProblemType.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QList>
#include <QMap>
#include <QStringList>

class TSuggestionList;

class TClinProblemList : public TEPRObjectList, public IProblemList, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.List")

public:
    // Made with MakeOwned<TClinProblemList>("ProblemList", sql, log).
    TClinProblemList(const QString& AName, ISQL* ASQL, ILog* ALog);
    ~TClinProblemList() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ILoginObserver: with the connection open, the code-list map from
    // "SELECT ListId,DxSystem FROM dbo.MetaNomList" (replacing keys held
    // already), then the types from "SELECT * FROM dbo.MetaProblemType".
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    // "ProblemList".
    QString GetDisplayName() const override;

    // Clears the suggestions and the entries, then (for a person id above
    // 0) asks every reader in attachment order; then every entry gets its
    // type's description, "(ukjent)" for a type the table lacks. One
    // notification at the end.
    void AfterPersonOpen(IPersonId* Sender) override;

    // Attaches a reader once (not owned); a second attachment of the same
    // reader is ignored. Asserts a reader.
    void AddReader(IProblemReader* AReader);
    int ReaderCount() const { return int(fReaders.size()); }

    // Stores a new active problem of the open person with "EXEC
    // dbo.AddClinProblem :PersonId, :ProbCode, :ListId" and answers its id;
    // without a database the id is the count plus one. An id already on the
    // list leaves the list as it is. Raises "Databasen returnerte ikke en
    // problemkode.\nKontakt brukerstøtte." when the database answers no row.
    int AddProblem(const QString& ADxCode, const QString& ADxName, int AListId);
    // Adds the problem (owned by the list from now) inside an update batch.
    TClinProblem* AddClinProblem(TClinProblem* AClinProblem);
    // "EXEC dbo.DeleteClinProblem :ProblemId", then removes and frees it.
    using TEPRObjectList::Remove;
    void Remove(TClinProblem* AClinProblem);
    void Delete(TClinProblem* AClinProblem) { Remove(AClinProblem); }
    // Stores summary and type ("EXEC dbo.UpdateClinProblemSummary"), then
    // the debut when its day changed ("EXEC dbo.UpdateClinProblemDebut"); a
    // failing debut update is a warning and keeps the stored debut.
    void UpdateStatus(TClinProblem* AClinProblem, const QString& ASummaryText, QChar AProbType,
                      TDateTime AProbDebut);
    // "EXEC dbo.UpdateClinIndication :ProbId,:TreatId,:Checked" with 1 or 0.
    void AddIndication(int AProblemId, int ATreatId);
    void RemoveIndication(int AProblemId, int ATreatId);

    bool TryFindProblem(const QString& ADxCode, TDxSystem ADxSystem, TClinProblem*& AProblem);
    bool TryFindProblem(const QString& ADxCode, TDxSystem ADxSystem, IProblemListEntry*& AProblem) override;
    bool TryFindProblem(int AProbId, TClinProblem*& AClinProblem);

    // "EXEC dbo.GetNomMatch :MatchStr, :ListId": per row column 0, TAB,
    // column 1, TAB, column 1.
    void Search(const QString& ASearchText, QStringList& AMatchList, int AListId);
    // Clears the lines, then "EXEC dbo.GetPopularListItems :ListId", per
    // row ALineTemplate formatted with columns 0 and 1.
    void PopulateFavorites(QStringList& AItems, const QString& ALineTemplate, int AListId);
    void PopulateTypes(TObjectStrings& AItems) const;
    void MapList(int AListId, TDxSystem ADxSystem) { fListIdToDxSystemMapping[AListId] = ADxSystem; }
    // dxcNone for a list not mapped.
    TDxSystem DxSystemOfList(int AListId) const;

    TSuggestionList* Suggestions() const { return FSuggestions.get(); }
    bool HasSuggestions() const;
    TMetaProblemTypeList* MetaProblemTypes() const { return fMetaProblemTypes.get(); }

    // AsHtmlReport of every problem of the selection, in list order,
    // appended only when there is at least one.
    void AsHtml(QStringList& AStrings, TProbSelect ASelect, TProbFormat AProbFormat) const;
    TClinProblem* Get_Item(int AIndex) const;

    // IProblemList
    int GetCount() override { return Count(); }
    void Add(IProblemListEntry* AEntry) override;
    void AddSuggestion(const QString& ACode, TDxSystem ADxSystem, int AListId, const QString& ABasedOn) override;
    void ClearSuggestions() override;

private:
    // The description of the problem's type, or "(ukjent)".
    void DescribeType(TClinProblem* AProblem) const;

    QMap<int, TDxSystem> fListIdToDxSystemMapping;
    std::unique_ptr<TMetaProblemTypeList> fMetaProblemTypes;
    TOwned<TSuggestionList> FSuggestions;
    QList<IProblemReader*> fReaders; // borrowed; readers outlive the list's use of them
};
