// Configuration profiles: the profile table and the overrides.

#include "EPR/Quenlar.Config.h"
#include "LIB/Service/Ovrane.Application.h"
#include "common/FakeSettings.h"
#include "common/RecordingLog.h"

#include <QtTest>

namespace {
const auto Install = TSettingsScope::ssInstall;
}

class TestConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The switches of every profile before overrides, as one string of
    // 0/1 in the order: HtmlReports Export DrugModule Prescriptions
    // DrugReactions LabModule ProblemModule CaveModule AlertModule
    // PrintHandler Detector QaGrid.
    void profiles_data()
    {
        QTest::addColumn<QString>("configName");
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("study");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("warnings"); // a name that is no profile is logged
        QTest::newRow("Skorm") << "Skorm" << "111001101111" << "Skorm" << "Skorm Diabetes" << 0;
        QTest::newRow("Pelvar, any case") << "pelvar" << "111001101111" << "Pelvar" << "PelvarJournal" << 0;
        QTest::newRow("Dunrik") << "Dunrik" << "101001100100" << "Dunrik" << "Dunrik" << 0;
        QTest::newRow("Hulpo") << "HULPO" << "110001000010" << "Hulpo" << "Hulpostudien" << 0;
        QTest::newRow("Tirel") << "Tirel" << "111111111000" << "Tirel" << "Tirel Eldreregister" << 0;
        QTest::newRow("Vannor") << "Vannor" << "110001100110" << "Vannor" << "Tesk Vannorbrudd" << 0;
        QTest::newRow("Ulbek") << "Ulbek" << "110001100110" << "Ulbek" << "Ulbek Register" << 0;
        QTest::newRow("Corrin") << "Corrin" << "110000000010" << "Corrin" << "Corrin Register" << 0;
        QTest::newRow("Jastel") << "Jastel" << "100000000000" << "Jastel" << "Jastel Studien" << 0;
        QTest::newRow("unknown name") << "Nowhere" << "111001101111" << "Skorm" << "Skorm Diabetes" << 1;
        QTest::newRow("empty name") << "" << "111001101111" << "Skorm" << "Skorm Diabetes" << 0;
    }
    void profiles()
    {
        QFETCH(QString, configName);
        QFETCH(QString, switches);
        QFETCH(QString, study);
        QFETCH(QString, title);
        QFETCH(int, warnings);
        auto settings = std::make_shared<TFakeSettings>();
        settings->Set(Install, "Application", "ConfigName", configName);
        TRecordingLog log;
        TQuenlarConfig config(nullptr, settings, &log);
        config.Prepare();
        QCOMPARE(log.CountOf(QStringLiteral("ConfigName \"%1\" names no profile").arg(configName),
                             QStringLiteral("SilentWarning")),
                 warnings);
        QCOMPARE(log.GetCount(), warnings);
        QString actual;
        for (bool b : {config.IncludeHtmlReports(), config.IncludeExport(), config.IncludeDrugModule(),
                       config.IncludePrescriptions(), config.IncludeDrugReactions(), config.IncludeLabModule(),
                       config.IncludeProblemModule(), config.IncludeCaveModule(), config.IncludeAlertModule(),
                       config.IncludePrintHandler(), config.IncludeDetector(), config.IncludeQaGrid()})
            actual += b ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(actual, switches);
        QVERIFY(config.IncludeMainMenu() && config.IncludeHeader() && config.IncludeFastReports());
        QVERIFY(config.IncludeClinForms() && config.IncludeCaseList());
        QCOMPARE(config.DefaultStudyName(), study);
        QCOMPARE(config.ApplicationTitle(), title);
        QCOMPARE(ApplicationTitle(), title);
    }

    void missingConfigNameIsSkorm()
    {
        TQuenlarConfig config(nullptr, std::make_shared<TFakeSettings>());
        QCOMPARE(config.DefaultStudyName(), QStringLiteral("Skorm"));
        config.Prepare();
        QCOMPARE(config.ProfileName(), QStringLiteral("Skorm"));
    }

    void overrides_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("keys"); // "Key=Value"
        QTest::addColumn<bool>("drug");
        QTest::addColumn<bool>("prescriptions");
        QTest::addColumn<bool>("reactions");
        QTest::addColumn<bool>("qa");
        QTest::newRow("Vannor prescriptions without drug module")
            << "Vannor" << QStringList{"Prescriptions=1"} << false << false << false << false;
        QTest::newRow("Corrin drug module and prescriptions")
            << "Corrin" << QStringList{"DrugModule=1", "Prescriptions=1"} << true << true << false << false;
        QTest::newRow("Tirel drug module off takes prescriptions")
            << "Tirel" << QStringList{"DrugModule=0"} << false << false << true << false;
        QTest::newRow("Skorm QA off") << "Skorm" << QStringList{"QA=0"} << true << false << false << false;
        QTest::newRow("unreadable value keeps profile")
            << "Skorm" << QStringList{"QA=maybe"} << true << false << false << true;
    }
    void overrides()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, keys);
        QFETCH(bool, drug);
        QFETCH(bool, prescriptions);
        QFETCH(bool, reactions);
        QFETCH(bool, qa);
        auto settings = std::make_shared<TFakeSettings>();
        settings->Set(Install, "Application", "ConfigName", profile);
        for (const QString& kv : keys)
            settings->Set(Install, "Application", kv.section('=', 0, 0), kv.section('=', 1));
        TQuenlarConfig config(nullptr, settings);
        config.Prepare();
        QCOMPARE(config.IncludeDrugModule(), drug);
        QCOMPARE(config.IncludePrescriptions(), prescriptions);
        QCOMPARE(config.IncludeDrugReactions(), reactions);
        QCOMPARE(config.IncludeQaGrid(), qa);
    }

    void otherOverrideKeys()
    {
        auto settings = std::make_shared<TFakeSettings>();
        settings->Set(Install, "Application", "ConfigName", "Jastel");
        settings->Set(Install, "Application", "ProblemList", "1");
        settings->Set(Install, "Application", "CAVE", "1");
        settings->Set(Install, "Application", "LabModule", "1");
        TQuenlarConfig config(nullptr, settings);
        config.Prepare();
        QVERIFY(config.IncludeProblemModule());
        QVERIFY(config.IncludeCaveModule());
        QVERIFY(config.IncludeLabModule());
        QVERIFY(!config.IncludeAlertModule());
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
