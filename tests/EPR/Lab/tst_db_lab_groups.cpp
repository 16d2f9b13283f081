// The lab metadata functions and the percentile ranks on the test cluster,
// called as a login of the public role without access to any patient (the
// metadata is everyone's): groups placed last and swapped, a test copied,
// moved and taken out of groups, names added once, deleted only while no
// result uses them ("FK_..."), merges refused into themselves and across
// two levels and undone, classes set and cleared; ranks checked against a
// hand-computed table on the four-decimal grid (merged names counted under
// their standard code, text results left out). Then the lab matrix over
// the same connection: its rows after the rebuild, and a refused delete
// that keeps them.

#include "EPR/Lab/EPR.Lab.Matrix.Group.h"
#include "EPR/Lab/EPR.Lab.Matrix.Row.h"
#include "EPR/Lab/EPR.Lab.Matrix.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/PatientAccessFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Lab-Gruppe.42");
const QString kDoctor = QStringLiteral("qt_labgrp_lege");
const QString kOutsider = QStringLiteral("qt_labgrp_ute");
const QString kWorld = QStringLiteral("Labgrp");

void RemoveRows(int APersonId)
{
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId = %1").arg(APersonId));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabGroup WHERE LabGroupName LIKE 'Qtgrp%'"));
    TestDatabaseExec(QStringLiteral("UPDATE dbo.LabCode SET SynonymOf = NULL WHERE LabName LIKE 'Qtgrp%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabCode WHERE LabName LIKE 'Qtgrp%'"));
    TestDatabaseExec(QStringLiteral("DELETE FROM dbo.LabClass WHERE LabClassId = 9301"));
}

int Code(const QString& AName)
{
    return TestDatabaseValue(QStringLiteral("SELECT LabCodeId FROM dbo.LabCode WHERE LabName = '%1'").arg(AName))
        .toInt();
}

// The rows of a query as "a|b|..." lines.
QStringList Lines(ISQL* ASql, const QString& AStatement, const QVariantList& AParams = {})
{
    QStringList lines;
    TDataSet* ds = ASql->FastQuery(AStatement, AParams);
    TCloseOnExit closer(ds);
    for (; !ds->Eof(); ds->Next()) {
        QStringList fields;
        for (int i = 0; i < ds->FieldCount(); ++i)
            fields.append(ds->Fields(i).AsString());
        lines.append(fields.join(QLatin1Char('|')));
    }
    return lines;
}

// The mapping's rows of our groups as "group:test" (test empty for none).
QStringList Mapping(ISQL* ASql)
{
    QStringList lines;
    TDataSet* ds = ASql->FastQuery(QStringLiteral("EXEC dbo.GetLabGroupMapping"));
    TCloseOnExit closer(ds);
    for (; !ds->Eof(); ds->Next())
        if (ds->FieldByName("LabGroupName").AsString().startsWith(QLatin1String("Qtgrp")))
            lines.append(ds->FieldByName("LabGroupName").AsString() + ':' + ds->FieldByName("LabName").AsString());
    return lines;
}
} // namespace

class TestDbLabGroups : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    TPatientAccessFixture FWorld{kWorld, kDoctor, kOutsider, kPassword};
    std::unique_ptr<TSimpleDatabase> FOutsider;

    void AddResult(const QString& AName, const QString& ANumber, int ADay)
    {
        TestDatabaseExec(QStringLiteral("INSERT INTO dbo.LabData (PersonId, LabCodeId, LabDate, LabName, NumResult, "
                                        "TxtResult) VALUES (%1, %2, timestamp '2024-01-01' + interval '%3 day', '%4', "
                                        "%5, %6)")
                             .arg(FWorld.PersonId())
                             .arg(Code(AName))
                             .arg(ADay)
                             .arg(AName, ANumber, ANumber == QLatin1String("NULL") ? "'pos'" : "''"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        FWorld.Create();
        RemoveRows(FWorld.PersonId());
        FOutsider = TestConnectAs(&FLog, kOutsider, kPassword);
        QVERIFY(FOutsider);
    }
    void cleanupTestCase()
    {
        FOutsider.reset();
        RemoveRows(FWorld.PersonId());
        FWorld.Remove();
    }

    void groupsAndMembership()
    {
        ISQL* sql = FOutsider.get();
        const QStringList a = Lines(sql, "EXEC dbo.AddLabGroup :LabGroupName", {" Qtgrp A "});
        const QStringList b = Lines(sql, "EXEC dbo.AddLabGroup :LabGroupName", {"Qtgrp B"});
        QCOMPARE(a.size(), 1);
        const QStringList fa = a[0].split('|'), fb = b[0].split('|');
        QCOMPARE(fa[1], QStringLiteral("Qtgrp A"));
        // Last in order, created by the caller.
        QVERIFY(fb[2].toInt() > fa[2].toInt());
        QCOMPARE(fa[2], TestDatabaseValue("SELECT max(SortOrder) - 1 FROM dbo.LabGroup"));
        QCOMPARE(fa[4], TestDatabaseValue(QStringLiteral("SELECT UserId FROM dbo.UserList WHERE UserName = '%1'")
                                              .arg(kOutsider)));
        QVERIFY(StatementRefusal(sql, "EXEC dbo.AddLabGroup :LabGroupName", {"qtgrp a"}).contains("finnes allerede"));
        QVERIFY(StatementRefusal(sql, "EXEC dbo.AddLabGroup :LabGroupName", {"  "}).contains("mangler navn"));
        const int groupA = fa[0].toInt(), groupB = fb[0].toInt();

        // A name is made once, whatever its case.
        const QStringList name = Lines(sql, "EXEC dbo.AddLabName :LabName", {"Qtgrp-Natrium"});
        QCOMPARE(Lines(sql, "EXEC dbo.AddLabName :LabName", {"QTGRP-NATRIUM"}).value(0).section('|', 0, 0),
                 name.value(0).section('|', 0, 0));
        const int natrium = name.value(0).section('|', 0, 0).toInt();
        QVERIFY(Lines(sql, "EXEC dbo.GetLabNameUngrouped").contains(QStringLiteral("%1|Qtgrp-Natrium").arg(natrium)));

        const QString update = QStringLiteral("EXEC dbo.UpdateLabTestGroup :LabCodeId, :NewGroupId, :OldGroupId");
        struct TStep
        {
            int New, Old;
            QStringList Mapping;
        };
        const TStep steps[] = {
            {groupA, -1, {"Qtgrp A:Qtgrp-Natrium", "Qtgrp B:"}},                          // copy into A
            {groupB, -1, {"Qtgrp A:Qtgrp-Natrium", "Qtgrp B:Qtgrp-Natrium"}},             // and into B
            {groupB, -1, {"Qtgrp A:Qtgrp-Natrium", "Qtgrp B:Qtgrp-Natrium"}},             // again: no change
            {-1, groupA, {"Qtgrp A:", "Qtgrp B:Qtgrp-Natrium"}},                          // leave A
            {groupA, groupB, {"Qtgrp A:Qtgrp-Natrium", "Qtgrp B:"}},                      // move B to A
        };
        for (const TStep& step : steps) {
            sql->ExecuteCommand(update, {natrium, step.New, step.Old});
            QCOMPARE(Mapping(sql), step.Mapping);
        }
        QVERIFY(!Lines(sql, "EXEC dbo.GetLabNameUngrouped").contains(QStringLiteral("%1|Qtgrp-Natrium").arg(natrium)));
        QVERIFY(StatementRefusal(sql, update, {natrium, 999999, -1}).contains("finnes ikke"));

        // B up swaps the two; the first cannot go further up.
        sql->ExecuteCommand("EXEC dbo.UpdateLabGroupMoveUp :LabGroupId", {groupB});
        sql->ExecuteCommand("EXEC dbo.UpdateLabGroupMoveUp :LabGroupId", {groupB});
        QCOMPARE(Mapping(sql), QStringList({"Qtgrp B:", "Qtgrp A:Qtgrp-Natrium"}));
        sql->ExecuteCommand("EXEC dbo.UpdateLabGroupMoveDown :LabGroupId", {groupB});
        QCOMPARE(Mapping(sql), QStringList({"Qtgrp A:Qtgrp-Natrium", "Qtgrp B:"}));
        const QStringList groups = Lines(sql, "EXEC dbo.GetLabGroups");
        QVERIFY(groups.contains(QStringLiteral("%1|%2").arg(groupA).arg(fa[2])));
        QVERIFY(groups.contains(QStringLiteral("%1|%2").arg(groupB).arg(fb[2])));

        // Deleting a group leaves its tests ungrouped.
        sql->ExecuteCommand("EXEC dbo.DeleteLabGroup :LabGroupId", {groupA});
        QCOMPARE(Mapping(sql), QStringList({"Qtgrp B:"}));
        QVERIFY(Lines(sql, "EXEC dbo.GetLabNameUngrouped").contains(QStringLiteral("%1|Qtgrp-Natrium").arg(natrium)));
        QVERIFY(StatementRefusal(sql, "EXEC dbo.DeleteLabGroup :LabGroupId", {0}).contains("kan ikke slettes"));
    }

    void deleteNamesAndMerges()
    {
        ISQL* sql = FOutsider.get();
        for (const char* name : {"Qtgrp-Std", "Qtgrp-Syn", "Qtgrp-Annen", "Qtgrp-Fri"})
            Lines(sql, "EXEC dbo.AddLabName :LabName", {QString::fromUtf8(name)});
        AddResult("Qtgrp-Std", "1", 1);
        // A name with results is refused by its key's name; a free one goes.
        const QString refusal = StatementRefusal(sql, "EXEC dbo.DeleteLabName :LabName", {"Qtgrp-Std"});
        QVERIFY2(refusal.contains("FK_LabData_LabCode"), qPrintable(refusal));
        QCOMPARE(StatementRefusal(sql, "EXEC dbo.DeleteLabName :LabName", {"Qtgrp-Fri"}), QString());
        QCOMPARE(Code("Qtgrp-Fri"), 0);

        const QString merge = QStringLiteral("EXEC dbo.UpdateLabSynonymByName :SynName, :StdName");
        QVERIFY(StatementRefusal(sql, merge, {"Qtgrp-Std", "qtgrp-std"}).contains("seg selv"));
        QCOMPARE(StatementRefusal(sql, merge, {"Qtgrp-Syn", "Qtgrp-Std"}), QString());
        // Never into a merged name, nor the target of a merge into another.
        QVERIFY(!StatementRefusal(sql, merge, {"Qtgrp-Annen", "Qtgrp-Syn"}).isEmpty());
        QVERIFY(!StatementRefusal(sql, merge, {"Qtgrp-Std", "Qtgrp-Annen"}).isEmpty());
        QVERIFY(StatementRefusal(sql, "EXEC dbo.DeleteLabName :LabName", {"Qtgrp-Std"}).contains("FK_"));
        QCOMPARE(Lines(sql, "EXEC dbo.GetLabSynonyms :LabName", {"Qtgrp-Std"}),
                 QStringList({QStringLiteral("%1\tQtgrp-Syn|Qtgrp-Syn vises som Qtgrp-Std").arg(Code("Qtgrp-Syn"))}));
        // The merged name is in no list of the matrix until undone.
        QVERIFY(!Lines(sql, "EXEC dbo.GetLabNameUngrouped").join('\n').contains("Qtgrp-Syn"));
        sql->ExecuteCommand("EXEC dbo.UpdateLabSynonymUndo :LabCodeId", {Code("Qtgrp-Syn")});
        QVERIFY(Lines(sql, "EXEC dbo.GetLabNameUngrouped").join('\n').contains("Qtgrp-Syn"));
        QVERIFY(StatementRefusal(sql, "EXEC dbo.UpdateLabSynonymUndo :LabCodeId", {Code("Qtgrp-Syn")})
                    .contains("ikke slått sammen"));

        // Classes: the code carries the class's variable name; 0 clears it.
        TestDatabaseExec("INSERT INTO dbo.LabClass (LabClassId, VarName) VALUES (9301, 'QTGRP_X')");
        sql->ExecuteCommand("EXEC dbo.UpdateLabClassId :LabCodeId,:LabClassId", {Code("Qtgrp-Annen"), 9301});
        QCOMPARE(TestDatabaseValue("SELECT VarName FROM dbo.LabCode WHERE LabName = 'Qtgrp-Annen'"),
                 QStringLiteral("QTGRP_X"));
        sql->ExecuteCommand("EXEC dbo.UpdateLabClassId :LabCodeId,:LabClassId", {Code("Qtgrp-Annen"), 0});
        QCOMPARE(TestDatabaseValue("SELECT VarName FROM dbo.LabCode WHERE LabName = 'Qtgrp-Annen'"), QString());
        QVERIFY(StatementRefusal(sql, "EXEC dbo.UpdateLabClassId :LabCodeId,:LabClassId", {Code("Qtgrp-Annen"), 9999})
                    .contains("finnes ikke"));
    }

    void percentileRanks()
    {
        ISQL* sql = FOutsider.get();
        for (const char* name : {"Qtgrp-P", "Qtgrp-P2"})
            Lines(sql, "EXEC dbo.AddLabName :LabName", {QString::fromUtf8(name)});
        // P: 1, 2, 2, 3.00004 and 3.00001 (both 3.0000 on the grid); its
        // merged name P2: 5.5; a text result of P is left out.
        int day = 100;
        for (const char* value : {"1", "2", "2.00001", "3.00004", "3.00001", "NULL"})
            AddResult("Qtgrp-P", QString::fromUtf8(value), day++);
        AddResult("Qtgrp-P2", "5.5", day++);
        sql->ExecuteCommand("EXEC dbo.UpdateLabSynonymByName :SynName, :StdName", {"Qtgrp-P2", "Qtgrp-P"});
        TestDatabaseExec("INSERT INTO dbo.LabClass (LabClassId, VarName) VALUES (9301, 'QTGRP_X') ON CONFLICT DO NOTHING");
        sql->ExecuteCommand("EXEC dbo.UpdateLabClassId :LabCodeId,:LabClassId", {Code("Qtgrp-P"), 9301});

        // 6 numbers: 1 -> 1/6, 2 (2 and 2.00001) -> 3/6, 3 -> 5/6, 5.5 -> 6/6.
        const QStringList expected{"1|16,6667", "2|50", "3|83,3333", "5,5|100"};
        QCOMPARE(Lines(sql, "EXEC Report.GetPercentileRanksById :LabCodeId", {Code("Qtgrp-P")}), expected);
        // The merged name's code answers for its standard code.
        QCOMPARE(Lines(sql, "EXEC Report.GetPercentileRanksById :LabCodeId", {Code("Qtgrp-P2")}), expected);
        // By variable name: the classed code and the names merged into it.
        QCOMPARE(Lines(sql, "EXEC Report.GetPercentileRanks :VarName", {"qtgrp_x"}), expected);
        QCOMPARE(Lines(sql, "EXEC Report.GetPercentileRanks :VarName", {""}), QStringList());
        QCOMPARE(Lines(sql, "EXEC Report.GetPercentileRanksById :LabCodeId", {-5}), QStringList());
        // The values come back exactly on the grid.
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT min(\"NumResult\") FROM report.GetPercentileRanksById(%1) "
                                                  "WHERE \"NumResult\" > 2.5")
                                       .arg(Code("Qtgrp-P"))),
                 QStringLiteral("3.0000"));
    }

    void matrixOverTheServer()
    {
        ISQL* sql = FOutsider.get();
        Lines(sql, "EXEC dbo.AddLabGroup :LabGroupName", {"Qtgrp M"});
        Lines(sql, "EXEC dbo.AddLabName :LabName", {"Qtgrp-M1"});
        const int groupM = TestDatabaseValue("SELECT LabGroupId FROM dbo.LabGroup WHERE LabGroupName = 'Qtgrp M'").toInt();
        sql->ExecuteCommand("EXEC dbo.UpdateLabTestGroup :LabCodeId, :NewGroupId, :OldGroupId",
                            {Code("Qtgrp-M1"), groupM, -1});
        AddResult("Qtgrp-M1", "7", 300);

        TLabDataContainer data;
        auto matrix = MakeOwned<TEprLabMatrix>(&data, nullptr, sql, &FLog);
        matrix->AfterLogin(FOutsider.get());
        QVERIFY2(!FLog.Contains(QStringLiteral("AfterLogin: Grouped"), QStringLiteral("SilentError")),
                 qPrintable(FLog.Lines().join('\n')));
        QCOMPARE(matrix->GetGroupId(QStringLiteral("Qtgrp M")), groupM);
        int index = -1;
        QVERIFY(matrix->FindCaption(QStringLiteral("Qtgrp-M1"), index));
        QCOMPARE(matrix->Get_Item(index)->GroupId(), groupM);
        QVERIFY(matrix->CaptionExists(QStringLiteral("Qtgrp-Annen")));
        // The server refuses: the rows stay, the message names the key.
        const int rows = matrix->Count();
        try {
            matrix->DeleteLabName(QStringLiteral("Qtgrp-M1"));
            QFAIL("a name with results was deleted");
        } catch (const EDatabaseError& E) {
            QVERIFY2(E.Message().contains(QStringLiteral("FK_")), qPrintable(E.Message()));
        }
        QCOMPARE(matrix->Count(), rows);
        QVERIFY(matrix->CaptionExists(QStringLiteral("Qtgrp-M1")));
        // A move through the matrix reaches the server.
        matrix->MoveLabCodeIdToOtherGroup(Code("Qtgrp-M1"), groupM, -1);
        QVERIFY(Lines(sql, "EXEC dbo.GetLabNameUngrouped").join('\n').contains("Qtgrp-M1"));
    }
};

QTEST_MAIN(TestDbLabGroups)
#include "tst_db_lab_groups.moc"
