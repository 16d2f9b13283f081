// Reminders, their level order, the content rule, visibility, the rule
// filter and the rule groups that classify reminders by their class text.

#include "EPR/CDSS/EPR.CDSS.Alert.h"
#include "EPR/CDSS/EPR.CDSS.Filter.h"
#include "EPR/CDSS/EPR.CDSS.Groups.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "common/CannedSql.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"

#include <QtTest>
#include <algorithm>
#include <memory>
#include <vector>

using TIdLevels = QList<QPair<int, int>>;

namespace {
std::unique_ptr<TAlert> MakeAlert(int AId, int ALevel, TDateTime AHideUntil = TDateTime())
{
    auto alert = std::make_unique<TAlert>(Now());
    alert->SetAlertId(AId);
    alert->SetLevel(ALevel);
    alert->SetHideUntil(AHideUntil);
    return alert;
}

// Ids in the order the comparer puts them.
QList<int> Ordered(const TIdLevels& AIdAndLevel)
{
    std::vector<std::unique_ptr<TAlert>> alerts;
    for (const auto& [id, level] : AIdAndLevel)
        alerts.push_back(MakeAlert(id, level));
    TAlertLevelComparer comparer;
    std::sort(alerts.begin(), alerts.end(),
              [&comparer](const auto& A, const auto& B) { return comparer.Compare(A.get(), B.get()) < 0; });
    QList<int> ids;
    for (const auto& alert : alerts)
        ids << alert->AlertId();
    return ids;
}

struct TClockAt
{
    explicit TClockAt(TDateTime ANow) { SetClock([ANow] { return ANow; }); }
    ~TClockAt() { ResetClock(); }
};
} // namespace

class TestAlerts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordering_data()
    {
        QTest::addColumn<TIdLevels>("alerts");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("higher level first") << TIdLevels{{2, 1}, {9, 3}} << QList<int>{9, 2};
        QTest::newRow("equal level: lower id first") << TIdLevels{{7, 2}, {5, 2}} << QList<int>{5, 7};
        QTest::newRow("mixed") << TIdLevels{{3, 0}, {8, 4}, {1, 2}, {4, 4}, {2, 2}}
                               << QList<int>{4, 8, 1, 2, 3};
    }
    void ordering()
    {
        QFETCH(TIdLevels, alerts);
        QFETCH(QList<int>, expected);
        QCOMPARE(Ordered(alerts), expected);
    }

    void contentRule_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("stored");
        QTest::newRow("after a quote") << QStringLiteral("Se <a href=\"AddForm=KONTROLL\">skjema</a>")
                                       << QStringLiteral("Se <a href=\"about://AddForm?FormName=KONTROLL\">skjema</a>");
        QTest::newRow("twice") << QStringLiteral("\"AddForm=A\" \"AddForm=B\"")
                               << QStringLiteral("\"about://AddForm?FormName=A\" \"about://AddForm?FormName=B\"");
        QTest::newRow("without the quote") << QStringLiteral("Bruk AddForm=KONTROLL")
                                           << QStringLiteral("Bruk AddForm=KONTROLL");
        QTest::newRow("other case") << QStringLiteral("<a href=\"addform=X\">") << QStringLiteral("<a href=\"addform=X\">");
    }
    void contentRule()
    {
        QFETCH(QString, written);
        QFETCH(QString, stored);
        TAlert alert(Now());
        alert.SetContent(written);
        QCOMPARE(alert.Content(), stored);
    }

    // Level 4 ignores snooze and filter; a reminder hidden until today 00:00
    // shows now, one hidden until tomorrow does not, nor a filtered one.
    void visibility()
    {
        const TDateTime now = EncodeDateTime(2026, 5, 20, 15, 0, 0);
        TClockAt clock(now);
        auto bomb = MakeAlert(1, 4, now + 7);
        bomb->SetFiltered(true);
        QVERIFY(bomb->Visible());
        QVERIFY(!bomb->Hidden());
        auto today = MakeAlert(2, 2, DateOf(now));
        QVERIFY(today->Visible());
        auto tomorrow = MakeAlert(3, 2, DateOf(now) + 1);
        QVERIFY(!tomorrow->Visible());
        QVERIFY(tomorrow->Hidden());
        auto filtered = MakeAlert(4, 3, DateOf(now));
        filtered->SetFiltered(true);
        QVERIFY(!filtered->Visible());
        QCOMPARE(tomorrow->property("Hidden").toBool(), true);
    }

    void levelsAndListLines()
    {
        const QStringList bitmaps{QStringLiteral("debug.png"), QStringLiteral("information.png"),
                                  QStringLiteral("warning.png"), QStringLiteral("stop.png"),
                                  QStringLiteral("bomb.png")};
        const QList<TColor> colours{clInfoBk, clBlue, clYellow, clRed, clMaroon};
        for (int level = 0; level < 5; ++level) {
            QCOMPARE(AlertLevelBitmapName(level), bitmaps[level]);
            QCOMPARE(AlertLevelColor(level), colours[level]);
        }
        QCOMPARE(AlertLevelBitmapName(5), QString());
        QCOMPARE(AlertLevelColor(-1), clWhite);
        auto alert = MakeAlert(12, 0);
        alert->SetHeader(QStringLiteral("Sjekk"));
        alert->SetContent(QStringLiteral("Innhold"));
        alert->SetAlertClass(QStringLiteral("BT.X"));
        alert->SetAlertFacet(QStringLiteral("SYS"));
        QCOMPARE(alert->AsListbox(true), QStringLiteral("12\tSjekk\t\t0"));
        QCOMPARE(alert->AsListbox(false), QStringLiteral("12\tSjekk\tInnhold\t0"));
        QCOMPARE(alert->ClassAndFacet(), QStringLiteral("BT.X (SYS)"));
        QVERIFY(!alert->IsCurrent());
        QVERIFY(alert->Match(QStringLiteral("SJEKK")));
        QVERIFY(alert->Match(QStringLiteral("k nhold")) == false);
        QVERIFY(alert->Match(QStringLiteral("k Innh")) == false);
        QVERIFY(alert->Match(QStringLiteral("nhold")));
        QVERIFY(!alert->Match(QStringLiteral("annet")));
    }

    // Load reads the row's columns; the message through the content rule.
    void load()
    {
        TMemoryDataSet data;
        Rows(data,
             {{QStringLiteral("AlertId"), TFieldType::ftInteger}, {QStringLiteral("AlertHeader"), TFieldType::ftString},
              {QStringLiteral("AlertMessage"), TFieldType::ftString}, {QStringLiteral("AlertLevel"), TFieldType::ftInteger},
              {QStringLiteral("AlertClass"), TFieldType::ftString}, {QStringLiteral("AlertFacet"), TFieldType::ftString},
              {QStringLiteral("HideUntil"), TFieldType::ftDateTime}, {QStringLiteral("AlertButtons"), TFieldType::ftString}},
             {{5, QStringLiteral("H"), QStringLiteral("<a href=\"AddForm=K\">"), 3, QStringLiteral("BT.S"),
               QStringLiteral("S"), QDateTime(QDate(2026, 1, 2), QTime(0, 0)), QStringLiteral("OK")}});
        TAlert alert(Now());
        alert.Load(&data);
        QCOMPARE(alert.AlertId(), 5);
        QCOMPARE(alert.Header(), QStringLiteral("H"));
        QCOMPARE(alert.Content(), QStringLiteral("<a href=\"about://AddForm?FormName=K\">"));
        QCOMPARE(alert.Level(), 3);
        QCOMPARE(alert.AlertClass(), QStringLiteral("BT.S"));
        QCOMPARE(alert.AlertFacet(), QStringLiteral("S"));
        QCOMPARE(alert.HideUntil(), EncodeDate(2026, 1, 2));
        QCOMPARE(alert.AlertButtons(), QStringLiteral("OK"));
        QCOMPARE(alert.Source(), TVmrDataSource::vmrReminders);
    }

    void filterTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("excluded");
        QTest::addColumn<QList<int>>("hidden");
        QTest::newRow("numbers and a word") << QStringLiteral("3,x,12") << QStringLiteral("0,3,12") << QList<int>{0, 3, 12};
        QTest::newRow("empty") << QString() << QString() << QList<int>{};
        QTest::newRow("blanks") << QStringLiteral(" 7 , 9") << QStringLiteral("7,9") << QList<int>{7, 9};
    }
    void filterTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, excluded);
        QFETCH(QList<int>, hidden);
        TRuleFilter filter;
        filter.Parse(text);
        QCOMPARE(filter.ExcludeList(), excluded);
        for (int id : {0, 3, 7, 9, 12, 100})
            QCOMPARE(filter.ShowRule(id), !hidden.contains(id));
        // Shown again: no longer stored as hidden.
        filter.SetRule(12, true);
        QVERIFY(!filter.ExcludeList().contains(QStringLiteral("12")));
    }

    // The study's groups and "Manuell"; a class no group matches gets 0 and
    // a silent warning; a group whose expression does not compile is
    // skipped with a warning naming it, the others still load.
    void classification()
    {
        TRecordingLog log;
        TCannedSql sql;
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData,
                 {{QStringLiteral("RuleId"), TFieldType::ftInteger}, {QStringLiteral("Title"), TFieldType::ftString},
                  {QStringLiteral("RuleClass"), TFieldType::ftString}},
                 {{501, QStringLiteral("Årskontroll"), QStringLiteral("^KONTROLL\\.")},
                  {502, QStringLiteral("Ødelagt"), QStringLiteral("BT(")},
                  {503, QStringLiteral("Røyking"), QStringLiteral("^ROYK\\.")}});
        };
        TAlertClasses groups(&log);
        groups.AfterLogin(&sql);
        TFakeStudyContext study;
        study.FStudyId = 7;
        groups.AfterStudyChange(&study);
        QCOMPARE(sql.Statements, QStringList{QStringLiteral("EXEC dbo.GetStudyRules :StudyId [7]")});
        QCOMPARE(groups.Classes().keys(), (QList<int>{100, 501, 503}));
        QVERIFY2(log.Contains(QStringLiteral("rule 502 (Ødelagt) skipped"), QStringLiteral("SilentWarning")),
                 qPrintable(log.Lines().join(QLatin1Char('\n'))));
        QCOMPARE(groups.Classify(QStringLiteral("KONTROLL.MANGLER")), 501);
        QCOMPARE(groups.Classify(QStringLiteral("ROYK.DAGLIG")), 503);
        QCOMPARE(groups.Classify(QStringLiteral("MAN#00001234")), 100);
        // Case sensitive, not anchored by itself.
        QCOMPARE(groups.Classify(QStringLiteral("kontroll.mangler")), 0);
        QVERIFY(log.Contains(QStringLiteral("TAlertClasses.Classify(\"kontroll.mangler\"): Not classified"),
                             QStringLiteral("SilentWarning")));
        TAlertClass* manual = groups.Classes().value(100);
        QCOMPARE(manual->Name(), QStringLiteral("Manuell"));
        QCOMPARE(manual->GetCode(), QStringLiteral("0100"));
        QCOMPARE(manual->AsListbox(false), QStringLiteral("0100\tManuell\t"));
        QCOMPARE(manual->GetValue(), QStringLiteral("MAN#\\d"));
        QVERIFY(manual->Checked());
        QVERIFY_THROWS_EXCEPTION(std::exception, groups.AddGroup(501, QStringLiteral("x"), QStringLiteral("x")));

        // A new study starts from nothing; a connection without ISQL is a
        // programming error.
        sql.OnQuery = [](const QString&, const QVariantList&, TMemoryDataSet& AData) {
            Rows(AData,
                 {{QStringLiteral("RuleId"), TFieldType::ftInteger}, {QStringLiteral("Title"), TFieldType::ftString},
                  {QStringLiteral("RuleClass"), TFieldType::ftString}},
                 {});
        };
        groups.AfterStudyChange(&study);
        QCOMPARE(groups.Classes().keys(), QList<int>{100});
        TBareConnection bare;
        QVERIFY_THROWS_EXCEPTION(std::exception, groups.AfterLogin(&bare));
    }
};

QTEST_GUILESS_MAIN(TestAlerts)
#include "tst_alerts.moc"
