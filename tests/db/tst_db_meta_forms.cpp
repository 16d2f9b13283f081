// The form definition tables and their functions against the test cluster,
// through the statements the client sends: what each function answers and
// in which order, and who may read and write the definitions.

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/MetaFormFixture.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
const QString kPassword = QStringLiteral("Meta-Test.42");
const QString kReader = QStringLiteral("qt_meta_reader");
const QString kEditor = QStringLiteral("qt_meta_editor");
const QString kStranger = QStringLiteral("qt_meta_stranger");

QString Mapped(const QString& ALogical)
{
    return TestDatabaseParams().Database + QLatin1Char('_') + ALogical;
}

void DropLogins()
{
    if (TestDatabaseValue(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1'").arg(kStranger)) ==
        "1") {
        TestDatabaseExec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM %2")
                             .arg(TestDatabaseParams().Database, kStranger));
        TestDatabaseExec(
            QStringLiteral("REVOKE USAGE ON SCHEMA dbo, crf, compat, public FROM %1").arg(kStranger));
    }
    for (const QString& login : {kReader, kEditor, kStranger})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
}

// Every row of a query, the named columns joined by "|", rows by ";".
QString Rows(ISQL* ADb, const QString& ASql, const QVariantList& AParams, const QStringList& AColumns)
{
    TDataSet* ds = ADb->FastQuery(ASql, AParams);
    QStringList rows;
    for (; !ds->Eof(); ds->Next()) {
        QStringList cols;
        for (const QString& c : AColumns)
            cols.append(ds->FieldByName(c).IsNull() ? QStringLiteral("<null>")
                                                    : ds->FieldByName(c).AsString());
        rows.append(cols.join(QLatin1Char('|')));
    }
    ds->Close();
    return rows.join(QLatin1Char(';'));
}

// "ok" when the command ran, else the server's message.
QString Outcome(ISQL* ADb, const QString& ASql)
{
    try {
        ADb->ExecuteCommand(ASql);
        return QStringLiteral("ok");
    } catch (const Exception& e) {
        return e.Message();
    }
}
} // namespace

class TestDbMetaForms : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<TSimpleDatabase> FReader;
    std::unique_ptr<TSimpleDatabase> FEditor;

private Q_SLOTS:
    void initTestCase()
    {
        DropLogins();
        MetaFormFixture::Install();
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                             .arg(kReader, kPassword, Mapped("public")));
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3, %4")
                             .arg(kEditor, kPassword, Mapped("public"), Mapped("superuser")));
        // Reaches the database and its schemas without being one of its
        // users: only the grants on the tables and functions stop it.
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(kStranger, kPassword));
        TestDatabaseExec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                             .arg(TestDatabaseParams().Database, kStranger));
        TestDatabaseExec(
            QStringLiteral("GRANT USAGE ON SCHEMA dbo, crf, compat, public TO %1").arg(kStranger));
        FReader = TestConnectAs(&FLog, kReader, kPassword);
        FEditor = TestConnectAs(&FLog, kEditor, kPassword);
    }
    void cleanupTestCase()
    {
        FReader.reset();
        FEditor.reset();
        MetaFormFixture::Remove();
        DropLogins();
    }

    // What a plain user of the database reads, with the client's texts.
    void reads_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("expected");
        const int a = MetaFormFixture::StudyA();
        const int b = MetaFormFixture::StudyB();
        const QString header = QStringLiteral("EXEC CRF.GetStudyForm :StudyId,:FormId");
        const QStringList headerColumns{"FormName",   "FormId",       "FormTitle",    "SurveyStatus",
                                        "Repeatable", "ThreadTypeId", "Instructions", "HideComment"};
        QTest::newRow("header of a form of the study")
            << header << QVariantList{a, MetaFormFixture::kVisit} << headerColumns
            << "QtMetaVisit|9401|Kontroll|Open|True|3|Fylles ut ved hver kontroll|0";
        QTest::newRow("header of a form of every study")
            << header << QVariantList{b, MetaFormFixture::kCommon} << QStringList{"FormId", "Subtitle"}
            << "9406|";
        QTest::newRow("no header of another study's form")
            << header << QVariantList{b, MetaFormFixture::kVisit} << QStringList{"FormId"} << "";
        QTest::newRow("no header of an unknown form")
            << header << QVariantList{a, 0} << QStringList{"FormId"} << "";
        QTest::newRow("forms of a study by id, common ones included")
            << "EXEC dbo.GetMetaForms :StudyId" << QVariantList{a} << QStringList{"FormId", "SurveyStatus"}
            << "9401|Open;9402|Open;9403|Open;9404|Open;9406|Open;9407|Closed";
        QTest::newRow("forms of the other study")
            << "EXEC dbo.GetMetaForms :StudyId" << QVariantList{b} << QStringList{"FormId"} << "9405;9406";
        QTest::newRow("pages by number, whatever the stored order")
            << "EXEC CRF.GetFormPages :FormId" << QVariantList{MetaFormFixture::kVisit}
            << QStringList{"PageNumber", "PageId", "PageTitle", "PageIntroduction"}
            << "1|94101|Målinger|;2|94102|Notater|Fritekst";
        QTest::newRow("items in form order, with the item's own columns")
            << "EXEC CRF.GetFormItems :FormId" << QVariantList{MetaFormFixture::kVisit}
            << QStringList{"VarName",  "ItemId",     "ItemType",     "UnitStr",   "ThreadTypeId",
                           "ItemText", "PageNumber", "CarryForward", "Visibility"}
            << "QtM_Weight|94001|1| kg |0|Vekt|1|0|1;QtM_Temp|94002|1|&deg;C|3|Temperatur|1|0|1;"
               "QtM_Smoker|94003|2||0|Røyker du?|1|1|1;QtM_Date|94004|5||0|Dato|2|0|1;"
               "QtM_Note|94005|4||0|Notat|2|0|1";
        QTest::newRow("rules in stored order")
            << "EXEC CRF.GetFormActions :FormId" << QVariantList{MetaFormFixture::kVisit}
            << QStringList{"MasterId", "DetailId", "MasterEnumVal", "ComparisonType"}
            << "94003|94005|1|1;94099|94005|1|1;94004|94005|0|1";
        QTest::newRow("carry-forward exceptions of the fixture")
            << "EXEC CRF.GetFormCarryExceptions" << QVariantList{}
            << QStringList{"FormId", "ItemId", "EnumVal"} << "9401|94003|2";
        QTest::newRow("items of the study's forms only, by id")
            << "EXEC dbo.GetStudyItems :StudyId" << QVariantList{b}
            << QStringList{"ItemId", "VarName", "ItemType", "UnitStr", "ThreadTypeId"}
            << "94041|QtM_OtherOrd|2||0;94051|QtM_Common|1||0";
        QTest::newRow("answers by item, then by value")
            << "EXEC dbo.GetStudyAnswers :StudyId" << QVariantList{a}
            << QStringList{"ItemId", "OrderNumber", "AnswerId", "OptionText", "Score"}
            << "94003|0|940030|Nei|<null>;94003|1|940031|Av og til|<null>;94003|2|940032|Daglig|5;"
               "94031|0|940310|Bare ett|<null>";
        QTest::newRow("one answer list")
            << "SELECT * FROM dbo.MetaItemAnswer WHERE ItemId=:ItemId ORDER BY OrderNumber"
            << QVariantList{94041} << QStringList{"OrderNumber", "OptionText", "ICD10"} << "0|Nei|;1|Ja|";
    }
    void reads()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, columns);
        QFETCH(QString, expected);
        QString rows = Rows(FReader.get(), sql, params, columns);
        // Other tests and the demo may hold exceptions of their own.
        if (sql.contains(QLatin1String("CarryExceptions")))
            rows = rows.split(';').filter(QRegularExpression("^94\\d\\d\\|")).join(';');
        QCOMPARE(rows, expected);
    }

    // Only the superuser role writes definitions; a login that is no user
    // of the database reads none.
    void rights_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        const QStringList writes{
            "INSERT INTO dbo.MetaForm (FormId, FormName) VALUES (9408, 'QtMetaNew')",
            "UPDATE dbo.MetaItem SET UnitStr = 'g' WHERE ItemId = 94099",
            "INSERT INTO dbo.MetaItemAnswer (AnswerId, ItemId, OrderNumber) VALUES (940991, 94099, 1)",
            "UPDATE dbo.MetaFormPage SET PageTitle = 'Ny' WHERE PageId = 94301",
            "DELETE FROM dbo.MetaFormAction WHERE FormId = 9408",
            "DELETE FROM dbo.MetaItemAnswer WHERE ItemId IN (SELECT ItemId FROM dbo.MetaFormItem WHERE "
            "FormId = 9408)",
            "INSERT INTO dbo.MetaFormCarryException (FormId, ItemId, EnumVal) VALUES (9401, 94003, 0)",
            "DELETE FROM dbo.MetaFormItem WHERE FormId = 9408",
        };
        for (const QString& sql : writes) {
            QTest::newRow(qPrintable("reader: " + sql)) << kReader << sql << false;
            QTest::newRow(qPrintable("editor: " + sql)) << kEditor << sql << true;
        }
        QTest::newRow("stranger reads no form") << kStranger << "SELECT * FROM dbo.MetaForm" << false;
        QTest::newRow("stranger runs no function")
            << kStranger << "SELECT * FROM crf.GetFormItems(9401)" << false;
    }
    void rights()
    {
        QFETCH(QString, login);
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        std::unique_ptr<TSimpleDatabase> own;
        ISQL* db = login == kReader ? FReader.get() : login == kEditor ? FEditor.get() : nullptr;
        if (!db) {
            own = TestConnectAs(&FLog, login, kPassword);
            db = own.get();
        }
        const QString outcome = Outcome(db, sql);
        if (allowed)
            QCOMPARE(outcome, QStringLiteral("ok"));
        else
            QVERIFY2(outcome.contains(QLatin1String("permission denied")), qPrintable(outcome));
    }

    // The refresh rewrites a row only when the server's LastUpdate differs
    // from the stored one, so a change must keep the LastUpdate it was given.
    void lastUpdateIsKeptAsWritten()
    {
        FEditor->ExecuteCommand(
            QStringLiteral("UPDATE dbo.MetaForm SET FormTitle = 'Kontroll 2', LastUpdate = "
                           "'2026-02-03 04:05:06' WHERE FormId = 9401"));
        FEditor->ExecuteCommand(
            QStringLiteral("UPDATE dbo.MetaForm SET FormTitle = 'Kontroll' WHERE FormId = 9401"));
        QCOMPARE(TestDatabaseValue(QStringLiteral("SELECT LastUpdate FROM dbo.MetaForm WHERE FormId = 9401")),
                 QStringLiteral("2026-02-03 04:05:06"));
    }

    // A refresh inserts a form's answers after deleting the old ones; a
    // renumbering inside one transaction is allowed, a duplicate value is
    // refused when it commits.
    void answerValuesAreUniquePerItem()
    {
        TestDatabaseExec(QStringLiteral("BEGIN; UPDATE dbo.MetaItemAnswer SET OrderNumber = 1 - OrderNumber "
                                        "WHERE ItemId = 94041; COMMIT"));
        QCOMPARE(TestDatabaseValue(
                     QStringLiteral("SELECT OrderNumber FROM dbo.MetaItemAnswer WHERE AnswerId = 940411")),
                 QStringLiteral("0"));
        QCOMPARE(Outcome(FEditor.get(),
                         "INSERT INTO dbo.MetaItemAnswer (AnswerId, ItemId, OrderNumber) VALUES "
                         "(940412, 94041, 1)")
                     .contains(QLatin1String("metaitemanswer_value_key")),
                 true);
        TestDatabaseExec(QStringLiteral("UPDATE dbo.MetaItemAnswer SET OrderNumber = 1 - OrderNumber WHERE "
                                        "ItemId = 94041"));
    }

    // The demo study loads twice into a database of its own: two current
    // forms, a closed one and the registry form, the items and answers of
    // the study, the rule and the carry-forward exception.
    void demoForms()
    {
        const QString checks = QStringLiteral(R"SQL(
SELECT string_agg("FormName" || ':' || "SurveyStatus", '|' ORDER BY "FormId")
  FROM dbo.GetMetaForms((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'));
SELECT concat_ws('|',
  (SELECT count(*) FROM dbo.GetStudyItems((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))),
  (SELECT count(*) FROM dbo.GetStudyAnswers((SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm'))),
  (SELECT string_agg("PageTitle", '/' ORDER BY "PageNumber") FROM crf.GetFormPages(101)),
  (SELECT string_agg("VarName", ',') FROM crf.GetFormItems(101)),
  (SELECT string_agg("MasterId" || '>' || "DetailId", ',') FROM crf.GetFormActions(101)),
  (SELECT string_agg("FormId" || '/' || "ItemId" || '/' || "EnumVal", ',') FROM crf.GetFormCarryExceptions()));
)SQL");
        const TDemoCheck demo = CheckDemoDatabase(QStringLiteral("quenlar_demometaforms"), checks);
        QVERIFY2(demo.ExitCode == 0, qPrintable(demo.Errors));
        QCOMPARE(demo.Output,
                 QStringLiteral("KONTROLL:Open|BLODTRYKK:Open|GAMMELKONTROLL:Closed|SKORMREG:Open\n"
                                "18|17|Målinger/Livsstil og sykdom|VEKT,HOYDE,BMI,ROYK,"
                                "SIGARETTER,DIABETESTYPE,KONTROLLDATO,NOTAT|1004>1005|101/1008/0"));
    }
};

QTEST_GUILESS_MAIN(TestDbMetaForms)
#include "tst_db_meta_forms.moc"
