// The lab mapper over canned tables: a lab code to its class, codes and
// classes it does not know, class ids, a duplicate class row and a
// duplicate code (the load ends, keeping what it read), the trace and log
// lines of a load, loading through a login, and the one class read that
// also serves the classifier.

#include "EPR/Lab/EPR.Lab.Mapper.h"
#include "VMR/VMR.Lab.Classifier.Expressions.h"

#include "common/CannedSql.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const TColumns kClassColumns = {
    {QStringLiteral("LabClassId"), TFieldType::ftInteger},  {QStringLiteral("FriendlyName"), TFieldType::ftString},
    {QStringLiteral("IncludeRegEx"), TFieldType::ftString}, {QStringLiteral("ExcludeRegEx"), TFieldType::ftString},
    {QStringLiteral("Loinc"), TFieldType::ftString},        {QStringLiteral("NLK"), TFieldType::ftString},
    {QStringLiteral("VarName"), TFieldType::ftString},      {QStringLiteral("UnitStr"), TFieldType::ftString},
    {QStringLiteral("FurstId"), TFieldType::ftInteger},     {QStringLiteral("MinValid"), TFieldType::ftFloat},
    {QStringLiteral("MaxValid"), TFieldType::ftFloat}};

QVariantList ClassRow(int AId, const QString& AVarName)
{
    return {AId, AVarName.toLower(), AVarName, QString(), QString(), QString(), AVarName, QStringLiteral("mmol/L"),
            0, 0.0, 0.0};
}

// Classes 45 (HBA1C), 49 (CREAT) and 45 again; codes 1 -> 45, 2 -> 49,
// 3 -> 999 (not loaded), 4 -> NULL, then ACodeTail.
void Serve(TCannedSql& ASql, const QList<QVariantList>& ACodeTail = {})
{
    ASql.OnQuery = [ACodeTail](const QString& AText, const QVariantList&, TMemoryDataSet& AData) {
        if (AText == QLatin1String("SELECT * FROM dbo.LabClass"))
            Rows(AData, kClassColumns,
                 {ClassRow(45, QStringLiteral("HBA1C")), ClassRow(49, QStringLiteral("CREAT")),
                  ClassRow(45, QStringLiteral("DOBBEL"))});
        else if (AText == QLatin1String("SELECT LabCodeId,LabClassId FROM dbo.LabCode")) {
            QList<QVariantList> rows = {{1, 45}, {2, 49}, {3, 999}, {4, QVariant()}};
            rows.append(ACodeTail);
            Rows(AData,
                 {{QStringLiteral("LabCodeId"), TFieldType::ftInteger},
                  {QStringLiteral("LabClassId"), TFieldType::ftInteger}},
                 rows);
        } else
            throw EDatabaseCommandFailed(QStringLiteral("unexpected: ") + AText);
    };
}
} // namespace

class TestLabMapper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsCodesToClasses()
    {
        TRecordingLog log;
        auto mapper = MakeOwned<TLabMapper>(&log);
        QCOMPARE(mapper->GetDisplayName(), QStringLiteral("Lab mapping"));
        // Before a load every code is unclassified.
        QCOMPARE(mapper->MapLabCodeIdToClass(1)->GetVarName(), QStringLiteral("UNCLASSIFIED"));

        TCannedSql sql;
        Serve(sql);
        mapper->Load(&sql);
        QCOMPARE(mapper->Count(), 2);
        QCOMPARE(mapper->MaxClassId(), 49);
        QCOMPARE(mapper->CodeCount(), 4);
        QCOMPARE(sql.Statements, (QStringList{QStringLiteral("SELECT * FROM dbo.LabClass"),
                                              QStringLiteral("SELECT LabCodeId,LabClassId FROM dbo.LabCode")}));

        QCOMPARE(mapper->MapLabCodeIdToClass(1)->GetVarName(), QStringLiteral("HBA1C"));
        QCOMPARE(mapper->MapLabCodeIdToClass(1)->GetLabTest(), TLabTest::ltHBA1C);
        QCOMPARE(mapper->MapLabCodeIdToClass(2)->GetLabTest(), TLabTest::ltCreatinine);
        for (const int code : {3, 4, 77, 0, -12}) {
            const auto c = mapper->MapLabCodeIdToClass(code);
            QCOMPARE(c->GetLabClassId(), 0);
            QCOMPARE(c->GetVarName(), QStringLiteral("UNCLASSIFIED"));
        }

        std::shared_ptr<ILabClass> labClass;
        QVERIFY(mapper->TryGetClass(49, labClass));
        QCOMPARE(labClass->GetVarName(), QStringLiteral("CREAT"));
        QCOMPARE(labClass->GetUnitStr(), QStringLiteral("mmol/L"));
        QVERIFY(!mapper->TryGetClass(50, labClass));
        QVERIFY(labClass);
        QCOMPARE(labClass->GetVarName(), QStringLiteral("UNCLASSIFIED"));
        QCOMPARE(labClass->GetLabTest(), TLabTest::ltUnclassified);

        // The duplicate class row is dropped and logged at info level.
        QVERIFY2(log.Contains(QStringLiteral("Duplicate LabClassId 45"), QStringLiteral("Add")),
                 qPrintable(log.Lines().join('\n')));
        QVERIFY(log.Contains(QStringLiteral("TLabMapper.LoadClasses: Loaded 2 instances of TLabClass"),
                             QStringLiteral("SilentSuccess")));
    }

    void classesOutliveAReload()
    {
        TRecordingLog log;
        auto mapper = MakeOwned<TLabMapper>(&log);
        TCannedSql sql;
        Serve(sql);
        mapper->Load(&sql);
        const std::shared_ptr<ILabClass> held = mapper->MapLabCodeIdToClass(2);
        mapper->Clear();
        QCOMPARE(mapper->Count(), 0);
        QCOMPARE(held->GetVarName(), QStringLiteral("CREAT"));
        QCOMPARE(mapper->MapLabCodeIdToClass(2)->GetLabClassId(), 0);
    }

    void duplicateCodeEndsTheLoad()
    {
        TRecordingLog log;
        auto mapper = MakeOwned<TLabMapper>(&log);
        TCannedSql sql;
        Serve(sql, {{2, 45}, {5, 49}});
        QVERIFY_THROWS_EXCEPTION(EListError, mapper->Load(&sql));
        // The rows before it stay; the first mapping of code 2 is kept.
        QCOMPARE(mapper->CodeCount(), 4);
        QCOMPARE(mapper->MapLabCodeIdToClass(2)->GetVarName(), QStringLiteral("CREAT"));
        QCOMPARE(mapper->MapLabCodeIdToClass(5)->GetLabClassId(), 0);
        // The trace closes also when the load fails.
        QCOMPARE(log.CountOf(QStringLiteral("Load"), QStringLiteral("Enter")), 1);
        QCOMPARE(log.CountOf(QStringLiteral("Load"), QStringLiteral("Leave")), 1);

        // Through a login the failure is a silent error.
        log.Clear();
        mapper->AfterLogin(&sql);
        QVERIFY2(log.Contains(QStringLiteral("TLabMapper.AfterLogin: Duplicate LabCodeId 2"),
                              QStringLiteral("SilentError")),
                 qPrintable(log.Lines().join('\n')));
        QCOMPARE(mapper->Count(), 2);
    }

    void loginObserver()
    {
        TRecordingLog log;
        auto mapper = MakeOwned<TLabMapper>(&log);
        TBareConnection bare;
        mapper->AfterLogin(&bare);
        QCOMPARE(mapper->Count(), 0);

        TCannedSql failing;
        failing.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseCommandFailed(QStringLiteral("permission denied for table labclass"));
        };
        mapper->AfterLogin(&failing);
        QVERIFY(log.Contains(QStringLiteral("TLabMapper.AfterLogin: permission denied for table labclass"),
                             QStringLiteral("SilentError")));

        TCannedSql sql;
        Serve(sql);
        mapper->AfterLogin(&sql);
        QCOMPARE(mapper->Count(), 2);
        QCOMPARE(mapper->property("Count").toInt(), 2);
    }

    // Each login reads the class table once; the classifier gets those
    // classes. A failed read leaves the classifier as it was; the next
    // login's read brings the table's classes again.
    void oneClassReadServesTheClassifier()
    {
        TRecordingLog log;
        auto mapper = MakeOwned<TLabMapper>(&log);
        auto classifier = MakeOwned<TRegExLabClassifier>(&log);
        mapper->OnClassesLoaded = [&](const TLabClassDictionary& AClasses) { classifier->Load(AClasses); };
        TCannedSql sql;
        Serve(sql);
        mapper->AfterLogin(&sql);
        QCOMPARE(sql.Statements.filter(QStringLiteral("dbo.LabClass")).size(), 1);
        QVERIFY(classifier->GetLoaded());
        QCOMPARE(classifier->Count(), 2);
        QCOMPARE(classifier->MaxClassId(), 49);
        QCOMPARE(classifier->MapToClass(QStringLiteral("B-Hba1c"))->GetLabClassId(), 45);
        QCOMPARE(classifier->MapToClass(QStringLiteral("S-Creat"))->GetLabClassId(), 49);
        QCOMPARE(classifier->MapToClass(QStringLiteral("P-Natrium"))->GetVarName(), QStringLiteral("UNCLASSIFIED"));
        QCOMPARE(classifier->Get_VarName(TLabTest::ltHBA1C), QStringLiteral("HBA1C"));
        QVERIFY(log.Contains(QStringLiteral("TRegExLabClassifier.Load: Loaded 2 instances of TLabClass"),
                             QStringLiteral("SilentSuccess")));

        TCannedSql failing;
        failing.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet&) {
            throw EDatabaseCommandFailed(QStringLiteral("no server"));
        };
        mapper->AfterLogin(&failing);
        QCOMPARE(log.CountOf(QStringLiteral("TLabMapper.AfterLogin: no server"), QStringLiteral("SilentError")), 1);
        QCOMPARE(classifier->Count(), 2);

        // The next login reads again: a class gone from the table is gone
        // from the classifier, and its cached names with it.
        sql.Statements.clear();
        sql.OnQuery = [](const QString& AText, const QVariantList&, TMemoryDataSet& AData) {
            if (AText == QLatin1String("SELECT * FROM dbo.LabClass"))
                Rows(AData, kClassColumns, {ClassRow(49, QStringLiteral("CREAT"))});
            else
                Rows(AData,
                     {{QStringLiteral("LabCodeId"), TFieldType::ftInteger},
                      {QStringLiteral("LabClassId"), TFieldType::ftInteger}},
                     {});
        };
        mapper->AfterLogin(&sql);
        QCOMPARE(sql.Statements.filter(QStringLiteral("dbo.LabClass")).size(), 1);
        QCOMPARE(classifier->Count(), 1);
        QCOMPARE(classifier->MapToClass(QStringLiteral("B-Hba1c"))->GetVarName(), QStringLiteral("UNCLASSIFIED"));
        QCOMPARE(classifier->MapToClass(QStringLiteral("S-Creat"))->GetLabClassId(), 49);
    }
};

QTEST_GUILESS_MAIN(TestLabMapper)
#include "tst_lab_mapper.moc"
