// Following the partner record system: the identity read out of a caption
// (both systems, the century rule, D- and H-numbers, dates that cannot be),
// the detector over canned captions (names, a caption seen twice, captions
// of no partner, a scan), and the integrator over a fake open case (a known
// person is offered and never changed, an unknown one is added and opened).

#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "EPR/Partner/Partner.CaptionParser.h"
#include "EPR/Partner/Partner.Detector.h"
#include "EPR/Partner/Partner.Integrator.h"

#include "common/CannedSql.h"
#include "common/FakeActiveCase.h"
#include "common/FakeStudy.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QDate>
#include <QtTest>

Q_DECLARE_METATYPE(TSupportedEPR)

namespace {
class TCannedCaptions : public IWindowCaptions
{
public:
    QString Foreground;
    QStringList All;
    QString ForegroundCaption() override { return Foreground; }
    QStringList AllCaptions() override { return All; }
};

class TCountingListener : public IListener
{
public:
    int Count = 0;
    void AfterUpdate(QObject*) override { ++Count; }
};

// Remembers what the partner was last said to show.
class TRecordingNoteClipboard : public INoteClipboard
{
public:
    QStringList Calls;
    void ClearClipboardData() override {}
    void SetExternalPerson(IPersonIdentity* APerson, const QString& ASystem) override
    {
        Calls << (APerson ? APerson->NationalId() : QStringLiteral("nil")) + QLatin1Char('@') + ASystem;
    }
    void SetClipboardData(IPersonIdentity*, const QString&) override {}
    void SetClipboardRtf(IPersonIdentity*, const QByteArray&) override {}
};

// The open case, whose person lookup, adding and saving the test answers
// and records.
class TPartnerCase : public TFakeActiveCase
{
public:
    using TFakeActiveCase::TFakeActiveCase;
    int Mapped = 0;
    int NewId = 0;
    QStringList Writes;
    int MapNationalId(const QString&) override { return Mapped; }
    int AddPerson(TDateTime ADOB, int AGenderId, const QString& AFirstName, const QString& ALastName,
                  const QString& ANationalId) override
    {
        Writes << QStringLiteral("AddPerson %1 %2 %3 %4 %5")
                      .arg(ADOB.ToQDate().toString(Qt::ISODate))
                      .arg(AGenderId)
                      .arg(AFirstName, ALastName, ANationalId);
        return NewId;
    }
    void Update(IPersonReadOnly*, int APersonId) override
    {
        Writes << QStringLiteral("Update %1").arg(APersonId);
    }
    void UpdateNationalId(const QString&, int APersonId) override
    {
        Writes << QStringLiteral("UpdateNationalId %1").arg(APersonId);
    }
};

const QString kKariYarv = QStringLiteral("Yarv - 140351 20085 Nordmann, Kari - Yarv");
} // namespace

class TestPartner : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private Q_SLOTS:
    void init() { FLog.Entries.clear(); }

    void parsePersonNo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TSupportedEPR>("epr");
        QTest::addColumn<QString>("nationalId");
        QTest::addColumn<QDate>("dob");
        QTest::addColumn<int>("sex");
        const QString none;
        const auto p = TSupportedEPR::sePlenario;
        const auto y = TSupportedEPR::seYarv;
        // Sex from the third digit of the five: odd male, even female.
        QTest::newRow("Plenario") << "14.03.1951 20085" << p << "14035120085" << QDate(1951, 3, 14) << 2;
        QTest::newRow("Plenario odd") << "02.11.1967 20119" << p << "02116720119" << QDate(1967, 11, 2) << 1;
        QTest::newRow("Yarv 19xx") << "021167 20119" << y << "02116720119" << QDate(1967, 11, 2) << 1;
        QTest::newRow("Yarv 20xx") << "090110-51234" << y << "09011051234" << QDate(2010, 1, 9) << 2;
        QTest::newRow("Yarv 1950 with 9xx") << "010150 91234" << y << "01015091234" << QDate(1950, 1, 1) << 2;
        QTest::newRow("Yarv 1899 with 5xx")
            << "311299 50012" << y << "31129950012" << QDate(1899, 12, 31) << 2;
        QTest::newRow("D-number") << "431281 12345" << y << "43128112345" << QDate(1981, 12, 3) << 1;
        QTest::newRow("H-number") << "034581 12345" << y << "03458112345" << QDate(1981, 5, 3) << 1;
        QTest::newRow("H-number December") << "035281 12345" << y << "03528112345" << QDate(1981, 12, 3) << 1;
        QTest::newRow("future Yarv") << "311239 51234" << y << none << QDate() << 0;
        QTest::newRow("future Plenario") << "01.01.2099 12345" << p << none << QDate() << 0;
        QTest::newRow("day 32") << "320199 12345" << y << none << QDate() << 0;
        QTest::newRow("day digit 8") << "810199 12345" << y << none << QDate() << 0;
        QTest::newRow("month 13") << "011399 12345" << y << none << QDate() << 0;
        QTest::newRow("month digit 2") << "012599 12345" << y << none << QDate() << 0;
        QTest::newRow("29 February 1999") << "290299 12345" << y << none << QDate() << 0;
        QTest::newRow("no century for 45/760") << "010145 76012" << y << none << QDate() << 0;
        QTest::newRow("six digits") << "010190 123456" << y << none << QDate() << 0;
        QTest::newRow("letters") << "0101x0 12345" << y << none << QDate() << 0;
        QTest::newRow("number 00000") << "010190 00000" << y << none << QDate() << 0;
        QTest::newRow("no system") << "010190 12345" << TSupportedEPR::seNone << none << QDate() << 0;
    }

    void parsePersonNo()
    {
        QFETCH(QString, text);
        QFETCH(TSupportedEPR, epr);
        QFETCH(QString, nationalId);
        QFETCH(QDate, dob);
        QFETCH(int, sex);
        TPartnerIdentityParser parser(&FLog);
        QString id = QStringLiteral("stale");
        TSex gotSex = TSex::sexMale;
        int five = -1;
        TDateTime gotDob(1);
        QCOMPARE(parser.ParsePersonNo(text, epr, id, gotSex, five, gotDob), !nationalId.isEmpty());
        QCOMPARE(id, nationalId);
        QCOMPARE(parser.GetNationalId(), nationalId);
        QCOMPARE(gotDob.Value == 0 ? QDate() : gotDob.ToQDate(), dob);
        QCOMPARE(int(gotSex), sex);
        QCOMPARE(five, nationalId.isEmpty() ? 0 : nationalId.right(5).toInt());
    }

    // A date that cannot be is named in the log; so is a failure.
    void invalidDateIsLogged()
    {
        TPartnerIdentityParser parser(&FLog);
        QString id;
        TSex sex;
        int five;
        TDateTime dob;
        parser.ParsePersonNo(QStringLiteral("810199 12345"), TSupportedEPR::seYarv, id, sex, five, dob);
        QCOMPARE(FLog.CountOf(QStringLiteral("Unsuccessful: Invalid Date string: 81.01.1999"),
                              QStringLiteral("SilentWarning")),
                 1);
    }

    void names_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::newRow("last, first") << kKariYarv << "Nordmann"
                                     << "Kari";
        QTest::newRow("last, first second") << "140351 20085 Nordmann,Kari Marie - Yarv"
                                            << "Nordmann"
                                            << "Kari Marie";
        QTest::newRow("words") << "140351 20085 Kari Marie Nordmann - Yarv"
                               << "Nordmann"
                               << "Kari Marie";
        QTest::newRow("Plenario") << "Journal 14.03.1951 20085 Åsland, Per - Infodoc Plenario Journal"
                                  << "Åsland"
                                  << "Per";
    }

    void names()
    {
        QFETCH(QString, caption);
        QFETCH(QString, last);
        QFETCH(QString, first);
        TPartnerIdentityParser parser(&FLog);
        auto detector = MakeOwned<TPartnerDetector>(&parser, nullptr, &FLog);
        detector->AnalyzeCaption(caption);
        QVERIFY(detector->Valid());
        QCOMPARE(detector->LastName(), last);
        QCOMPARE(detector->FirstName(), first);
        QCOMPARE(detector->FullName(), last + QStringLiteral(", ") + first);
    }

    // The foreground caption is analysed once while it stays the same;
    // captions of no partner and identities that do not parse change
    // nothing and tell nobody.
    void foregroundCaptions()
    {
        TPartnerIdentityParser parser(&FLog);
        TCannedCaptions captions;
        auto detector = MakeOwned<TPartnerDetector>(&parser, &captions, &FLog);
        TCountingListener listener;
        detector->Attach(&listener);
        captions.Foreground = kKariYarv;
        detector->HandleTimerEvent();
        detector->HandleTimerEvent();
        QCOMPARE(FLog.CountOf(QStringLiteral("TPartnerDetector.AnalyzeCaption: ") + kKariYarv), 1);
        QCOMPARE(listener.Count, 1);
        QCOMPARE(detector->EPRDisplayName(), QStringLiteral("Yarv"));
        QCOMPARE(detector->NationalId(), QStringLiteral("14035120085"));
        QCOMPARE(detector->VisualId(), QStringLiteral("14035120085 - Nordmann, Kari"));
        QVERIFY(detector->Running());

        for (const QString& other :
             {QStringLiteral("Dokument1 - Skriveprogram"), QStringLiteral("990199 12345 Feil, Dato - Yarv"),
              QStringLiteral("14.03.1951 200851 Lang, Nummer - Infodoc Plenario Journal")}) {
            captions.Foreground = other;
            detector->HandleTimerEvent();
        }
        QCOMPARE(listener.Count, 1);
        QCOMPARE(detector->NationalId(), QStringLiteral("14035120085"));
        QCOMPARE(detector->LastName(), QStringLiteral("Nordmann"));
        detector->Detach(&listener);
        detector->Stop();
    }

    // Start scans every window until one shows a valid identity.
    void scanStopsAtTheFirstIdentity()
    {
        TPartnerIdentityParser parser(&FLog);
        TCannedCaptions captions;
        captions.All = {QStringLiteral("Terminal"), kKariYarv,
                        QStringLiteral("021167 20119 Skogvik, Ola - Yarv")};
        auto detector = MakeOwned<TPartnerDetector>(&parser, &captions, &FLog);
        detector->Start();
        QCOMPARE(detector->LastName(), QStringLiteral("Nordmann"));
        QCOMPARE(FLog.CountOf(QStringLiteral("TPartnerDetector.Scan: Scanned 2 windows")), 1);
        // Captions seen during the scan are not logged one by one.
        QCOMPARE(FLog.CountOf(QStringLiteral("AnalyzeCaption: Terminal")), 0);
        detector->Stop();
    }

    // A person known here: offered under its id, "last, first", the
    // national id as hint; nothing is written, and fields that differ are
    // named without their values.
    void integratorKnownPerson()
    {
        TCannedSql sql;
        TFakeStudyContext study;
        auto openCase = MakeOwned<TPartnerCase>(&study, &sql, &FLog);
        openCase->Mapped = 17;
        openCase->FPersonId = 17;
        openCase->SetFirstName(QStringLiteral("Karin"));
        openCase->SetLastName(QStringLiteral("Nordmann"));
        openCase->SetDOB(TDateTime::FromQDate(QDate(1951, 3, 14)));
        openCase->SetGenderId(2);
        TPartnerIdentityParser parser(&FLog);
        auto detector = MakeOwned<TPartnerDetector>(&parser, nullptr, &FLog);
        TRecordingNoteClipboard clipboard;
        auto integrator = MakeOwned<TPartnerIntegrator>(openCase.get(), &FLog, &clipboard, detector.get());
        QAction action;
        action.setVisible(false);
        integrator->SetAction(&action);

        detector->AnalyzeCaption(kKariYarv);
        QCOMPARE(clipboard.Calls, QStringList{QStringLiteral("14035120085@Yarv")});
        QVERIFY(openCase->Writes.isEmpty());
        QCOMPARE(action.text(), QStringLiteral("Nordmann, Kari"));
        QCOMPARE(action.toolTip(), QStringLiteral("14035120085"));
        QCOMPARE(action.data().toInt(), 17);
        QVERIFY(action.isVisible() && action.isEnabled());
        QCOMPARE(integrator->PersonId(), 17);
        QCOMPARE(FLog.CountOf(QStringLiteral("differs from Yarv in FirstName (not changed)")), 1);
        QCOMPARE(FLog.CountOf(QStringLiteral("Karin")), 0);

        action.trigger();
        QCOMPARE(openCase->Selected, QList<int>{17});
        QVERIFY(openCase->Writes.isEmpty());
    }

    // A person not known here: offered with id 0; the action adds it, then
    // opens the new id. A failed add opens nothing.
    void integratorUnknownPerson_data()
    {
        QTest::addColumn<int>("newId");
        QTest::newRow("added") << 42;
        QTest::newRow("add failed") << 0;
    }

    void integratorUnknownPerson()
    {
        QFETCH(int, newId);
        TCannedSql sql;
        TFakeStudyContext study;
        auto openCase = MakeOwned<TPartnerCase>(&study, &sql, &FLog);
        openCase->NewId = newId;
        TPartnerIdentityParser parser(&FLog);
        auto detector = MakeOwned<TPartnerDetector>(&parser, nullptr, &FLog);
        auto integrator = MakeOwned<TPartnerIntegrator>(openCase.get(), &FLog, nullptr, detector.get());
        QAction action;
        integrator->SetAction(&action);
        detector->AnalyzeCaption(kKariYarv);
        QCOMPARE(action.data().toInt(), 0);
        QVERIFY(action.isVisible());
        QCOMPARE(FLog.CountOf(QStringLiteral("NationalId=\"14035120085\" not found. Result=0")), 1);

        action.trigger();
        QCOMPARE(openCase->Writes,
                 QStringList{QStringLiteral("AddPerson 1951-03-14 2 Kari Nordmann 14035120085")});
        QCOMPARE(openCase->Selected, newId ? QList<int>{newId} : QList<int>());
        QCOMPARE(FLog.CountOf(QStringLiteral("AddPerson:Failed to add 14035120085: Nordmann, Kari")),
                 newId ? 0 : 1);

        // Another action takes over; the old one no longer adds anyone.
        QAction other;
        integrator->SetAction(&other);
        action.trigger();
        QCOMPARE(openCase->Writes.size(), 1);
    }
};

QTEST_MAIN(TestPartner)
#include "tst_partner.moc"
