#pragma once
// The two patients of the drug benchmarks in the study "Benchdrug": the
// bench user at their work place with a relation to both and the drug
// right; a heavy patient ("Tung") with 100 chains of eleven treatments (each
// stopped when the next starts) and three pauses on each chain, a light one
// ("Lett") with 5 treatments (one stopped) and 2 pauses. kDrugBenchCleanUp
// removes them (and the register rows named "... (bench)") again.
// TimeDrugOpen times opening the heavy patient against bare libpq.

#include "BenchBareStatements.h"
#include "BenchCountingSql.h"
#include "BenchRounds.h"
#include "CRF/CRF.Context.ActiveCase.h"
#include "EPR/Drug/EPR.Drug.Pause.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace {

const char* const kDrugBenchCleanUp[] = {
    "UPDATE dbo.UserList SET CenterId = NULL, ProfId = NULL WHERE UserName = CAST(session_user AS text)",
    "DELETE FROM dbo.DrugPrescription WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchdrug')",
    "DELETE FROM dbo.DrugReaction WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchdrug')",
    "DELETE FROM dbo.DrugTreatment WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchdrug')",
    "DELETE FROM dbo.Profession WHERE ProfName = 'Benchdrug'",
    "DELETE FROM dbo.CaseActivity WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchdrug')",
    "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person WHERE LstName = "
    "'Benchdrug')",
    "DELETE FROM dbo.StudCase WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = 'Benchdrug')",
    "DELETE FROM dbo.UserStudySetting WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchdrug')",
    "DELETE FROM dbo.StudyGroup WHERE StudyId IN (SELECT StudyId FROM dbo.Study WHERE StudName = "
    "'Benchdrug')",
    "DELETE FROM dbo.Study WHERE StudName = 'Benchdrug'",
    "DELETE FROM dbo.StudyCenter WHERE CenterName = 'Benchdrug'",
    "DELETE FROM dbo.RelationType WHERE RelName = 'Benchdrug'",
    "DELETE FROM dbo.Person WHERE LstName = 'Benchdrug'",
    "DELETE FROM fest.Drug WHERE DrugNameFormStrength LIKE '% (bench)'",
};

const char* const kDrugBenchPatients[] = {
    "INSERT INTO dbo.Study (StudName) VALUES ('Benchdrug')",
    "INSERT INTO dbo.StudyCenter (CenterName) VALUES ('Benchdrug')",
    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, c.CenterId, 'Benchdrug 1' "
    "FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Benchdrug' AND c.CenterName = 'Benchdrug'",
    "INSERT INTO dbo.RelationType (RelName) VALUES ('Benchdrug')",
    "INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Tung', 'Benchdrug', '1950-05-06'), "
    "('Lett', 'Benchdrug', '1960-07-08')",
    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT s.StudyId, p.PersonId, g.GroupId "
    "FROM dbo.Study s JOIN dbo.StudyGroup g ON g.StudyId = s.StudyId, dbo.Person p "
    "WHERE s.StudName = 'Benchdrug' AND p.LstName = 'Benchdrug'",
    "INSERT INTO dbo.Profession (ProfName, CanModifyDrugs) VALUES ('Benchdrug', true)",
    "UPDATE dbo.UserList SET CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = 'Benchdrug'), "
    "ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = 'Benchdrug') "
    "WHERE UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, u.UserId, r.RelId "
    "FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE p.LstName = 'Benchdrug' "
    "AND u.UserName = CAST(session_user AS text) AND r.RelName = 'Benchdrug'",
    // Chain c (1..100) of the heavy patient: its step s (0..10) starts 30
    // days after the last; steps 0..9 are stopped when the next starts.
    "INSERT INTO dbo.DrugTreatment (PersonId, ATC, DrugName, DrugForm, Strength, StrengthUnit, Dose24hCount, "
    "StartAt, StartReason, DoseCode, RxText, TreatType, PackType, StopAt, StopReason, StopBy, CreatedBy, "
    "SignedBy, SignedAt) "
    "SELECT p.PersonId, 'C' || lpad(CAST(c AS text), 2, '0') || 'AA0' || (c % 10), 'Benchdrug ' || c, "
    "'tablett', 10 * (1 + c % 5), 'mg', 1 + s % 3, t, 'Indikasjon ' || c, (1 + s % 3) || ' tablett dgl', "
    "CASE WHEN s % 4 = 0 THEN 'tas med vann' ELSE '' END, (ARRAY['F', 'B', 'K', 'U'])[1 + c % 4], "
    "(ARRAY['D', 'O', 'O', 'O'])[1 + c % 4], CASE WHEN s < 10 THEN t + interval '30 days' END, "
    "CASE WHEN s < 10 THEN 'Endret doseringsregime.' ELSE '' END, CASE WHEN s < 10 THEN u.UserId END, "
    "u.UserId, u.UserId, t "
    "FROM dbo.Person p, dbo.UserList u, generate_series(1, 100) c, generate_series(0, 10) s, "
    "LATERAL (SELECT timestamp '2016-01-04 08:00' + (s * 30) * interval '1 day' + c * interval '1 minute' "
    "AS t) x WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Tung' AND u.UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.DrugPause (TreatId, PausedAt, PausedBy, PauseReason, RestartAt, RestartBy) "
    "SELECT t.TreatId, t.StartAt + interval '5 days', u.UserId, 'Pause ' || t.TreatId, "
    "t.StartAt + interval '10 days', u.UserId "
    "FROM dbo.DrugTreatment t JOIN dbo.Person p ON p.PersonId = t.PersonId, dbo.UserList u "
    "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Tung' AND u.UserName = CAST(session_user AS text) "
    "AND extract(day FROM t.StartAt - timestamp '2016-01-04') IN (60, 150, 240)",
    "INSERT INTO dbo.DrugTreatment (PersonId, ATC, DrugName, DrugForm, Strength, StrengthUnit, StartAt, "
    "DoseCode, TreatType, PackType, StopAt, StopReason, StopBy, CreatedBy) "
    "SELECT p.PersonId, 'N02BE01', 'Benchdrug lett ' || n, 'tablett', 500, 'mg', "
    "timestamp '2024-01-01 08:00' + n * interval '10 days', '1 tablett x 2', 'F', 'D', "
    "CASE WHEN n = 1 THEN timestamp '2024-06-01' END, CASE WHEN n = 1 THEN 'Bivirkninger' ELSE '' END, "
    "CASE WHEN n = 1 THEN u.UserId END, u.UserId "
    "FROM dbo.Person p, dbo.UserList u, generate_series(1, 5) n "
    "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Lett' AND u.UserName = CAST(session_user AS text)",
    "INSERT INTO dbo.DrugPause (TreatId, PausedAt, PausedBy, RestartAt, RestartBy) "
    "SELECT t.TreatId, t.StartAt + interval '2 days', t.CreatedBy, t.StartAt + interval '4 days', t.CreatedBy "
    "FROM dbo.DrugTreatment t JOIN dbo.Person p ON p.PersonId = t.PersonId "
    "WHERE p.LstName = 'Benchdrug' AND p.FstName = 'Lett' AND t.DrugName IN ('Benchdrug lett 2', "
    "'Benchdrug lett 3')",
};

// The drug lists as the main window wires them: observers of the open case
// (pauses, treatments, then the stop list built from the treatments, then
// those Added), their entries mirrored into the case's record.
struct TDrugBenchLists
{
    TDrugBenchLists(TActiveCase* ACase, ISQL* ASql)
        : Case(ACase), Pauses(MakeOwned<TDrugPauseList>(QStringLiteral("DrugPauses"), ASql, GlobalLog())),
          Treatments(MakeOwned<TDrugTreatmentList>(QStringLiteral("DrugOrdinations"), ASql, GlobalLog())),
          Stops(MakeOwned<TDrugStopList>(Treatments.get()))
    {
        Add(Pauses.get());
        Add(Treatments.get());
        Add(Stops.get());
    }
    // A list of the bench's own after these; the bench frees it after Free.
    void Add(TEPRObjectList* AList)
    {
        Case->AddObserver(AList);
        Case->Vmr()->RegisterList(AList->EntryList());
        Lists.push_back(AList);
    }
    // Takes every list out of the case's record, last first.
    void Unregister()
    {
        for (auto it = Lists.rbegin(); it != Lists.rend(); ++it)
            Case->Vmr()->UnregisterList((*it)->EntryList());
        Lists.clear();
    }
    // Frees the three lists (after the case was freed).
    void Free()
    {
        Stops.reset();
        Treatments.reset();
        Pauses.reset();
    }
    TActiveCase* Case;
    TOwned<TDrugPauseList> Pauses;
    TOwned<TDrugTreatmentList> Treatments;
    TOwned<TDrugStopList> Stops;
    std::vector<TEPRObjectList*> Lists;
};

struct TDrugOpenFigures
{
    double Ratio = 0;
    int HeavyStatements = 0;
    int LightStatements = 0;
};

// Opens the light, then the heavy patient through the active case once each,
// counting the statements (ASql is the case's database), calls AAfterOpen
// with the heavy patient's lists filled, then times ARounds opens of the
// heavy patient against bare libpq sending the same statements on ABare,
// alternating. Prints the two medians (ACaption names what the program
// fills) and the statements.
inline TDrugOpenFigures TimeDrugOpen(TActiveCase* ACase, TCountingSql& ASql, PGconn* ABare, int AHeavy, int ALight,
                              int ARounds, const char* ACaption, const std::function<void()>& AAfterOpen)
{
    TDrugOpenFigures f;
    auto statementsOf = [&](int APersonId) {
        ACase->Select(0);
        ASql.Statements.clear();
        ACase->Select(APersonId);
        return ASql.Statements;
    };
    f.LightStatements = int(statementsOf(ALight).size());
    const auto statements = statementsOf(AHeavy);
    f.HeavyStatements = int(statements.size());
    AAfterOpen();
    TBareStatements bareStatements(statements);
    int bareRows = 0;
    const TBenchPairTimes t = RunAlternatingRounds(
        ARounds, [&] { ACase->Select(AHeavy); }, [&] { bareRows = bareStatements.Run(ABare); },
        [&] { ACase->Select(0); });
    const double ours = Median(t.A) / 1e6, theirs = Median(t.B) / 1e6;
    f.Ratio = theirs > 0 ? ours / theirs : 0;
    std::printf("open the heavy patient      %s %8.1f ms   bare libpq %8.1f ms   ratio %.2f   bare rows %d\n",
                ACaption, ours, theirs, f.Ratio, bareRows);
    for (const auto& st : statements)
        std::printf("    %s\n", qPrintable(st.Text));
    ACase->Select(0);
    return f;
}

} // namespace
