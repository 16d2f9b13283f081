// The study session without a database: the study folder and its web
// addresses, study names that cannot be folder names, the root's
// fall-backs, and which study changes observers are told of.

#include "CRF/CRF.Context.Session.h"
#include "LIB/Service/Ovrane.Utils.ExeParams.h"

#include "common/FakeSettings.h"
#include "common/RecordingLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Keeps what each notification showed: "name/id".
class TStudyWatcher : public IStudyObserver
{
public:
    QStringList Seen;
    QString GetNamePath() const override { return QStringLiteral("StudyWatcher"); }
    void AfterStudyChange(IStudyId* Sender) override
    {
        Seen.append(QStringLiteral("%1/%2").arg(Sender->StudyName()).arg(Sender->StudyId()));
    }
};

void Touch(const QString& AFile)
{
    QFile file(AFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
} // namespace

class TestStudyFolder : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;
    std::unique_ptr<QTemporaryDir> FTemp;

    TOwned<TCRFStudyContextFileSystem> MakeSession(const QString& AStudy)
    {
        auto session = MakeOwned<TCRFStudyContextFileSystem>(FTemp->path(), &FLog);
        session->SetStudyName(AStudy);
        return session;
    }

private Q_SLOTS:
    void init()
    {
        FLog.Clear();
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
    }
    void cleanup() { ReplaceGlobalExeParams(QCoreApplication::arguments()); }

    void layout_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected"); // "<root>/" and "<web>/" stand for the bases
        QTest::newRow("root") << "Root"
                              << "<root>/";
        QTest::newRow("protocol folder") << "Path"
                                         << "<root>/Skorm/";
        QTest::newRow("connection file") << "UDL"
                                         << "<root>/Skorm/Skorm.UDL";
        QTest::newRow("settings file") << "IniFile"
                                       << "<root>/Skorm/Skorm.Config.TXT";
        QTest::newRow("protocol") << "VisitsFile"
                                  << "<root>/Skorm/visits.xml";
        QTest::newRow("form file") << "FormFile"
                                   << "<root>/Skorm/form-12.xml";
        QTest::newRow("logo") << "LogoFile"
                              << "<root>/Skorm/logo.bmp";
        QTest::newRow("patient pages") << "PatientDir"
                                       << "<root>/Skorm/Patient/";
        QTest::newRow("shared patient pages") << "PatientDirShared"
                                              << "<root>/Patient/";
        QTest::newRow("patient pages on the web") << "PatientDirWeb"
                                                  << "<web>/protocols/Skorm/Patient/";
        QTest::newRow("shared patient pages on the web") << "PatientDirSharedWeb"
                                                         << "<web>/protocols/Patient/";
        QTest::newRow("population pages") << "PopulationDir"
                                          << "<root>/Skorm/Population/";
        QTest::newRow("shared population pages on the web") << "PopulationDirSharedWeb"
                                                            << "<web>/protocols/Population/";
        QTest::newRow("protocol folder on the web") << "ProtocolDirWeb"
                                                    << "<web>/protocols/Skorm/";
        QTest::newRow("patient home page") << "PatientHomePage"
                                           << "<root>/Skorm/Patient/SkormPatient.html";
        QTest::newRow("protocol address") << "VisitsURL"
                                          << "<web>/CRFGetVisits.asp?StudyName=Skorm";
        QTest::newRow("form address") << "FormURL"
                                      << "<web>/CRFGetForm.asp?FormName=12";
    }
    void layout()
    {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        auto s = MakeSession(QStringLiteral("Skorm"));
        const QHash<QString, QString> values{
            {"Root", s->Root()},
            {"Path", s->Path()},
            {"UDL", s->UDL()},
            {"IniFile", s->IniFile()},
            {"VisitsFile", s->VisitsFile()},
            {"FormFile", s->FormFile(12)},
            {"LogoFile", s->LogoFile()},
            {"PatientDir", s->PatientDir(false, false)},
            {"PatientDirShared", s->PatientDir(true, false)},
            {"PatientDirWeb", s->PatientDir(false, true)},
            {"PatientDirSharedWeb", s->PatientDir(true, true)},
            {"PopulationDir", s->PopulationDir(false, false)},
            {"PopulationDirSharedWeb", s->PopulationDir(true, true)},
            {"ProtocolDirWeb", s->ProtocolDir(true)},
            {"PatientHomePage", s->PatientHomePage()},
            {"VisitsURL", s->VisitsURL()},
            {"FormURL", s->FormURL(12)},
        };
        QString value = values.value(item);
        value.replace(FTemp->path() + "/", "<root>/").replace("https://localhost/crf/", "<web>/");
        QCOMPARE(value, expected);
        QCOMPARE(s->RootDir(), s->Root());
        QCOMPARE(s->ProtocolDir(false), s->Path());
    }

    // The protocol folder on disk is the root's sub-folder of that name in
    // any letter case; the web keeps the name and encodes it.
    void folderMatchedWithoutRegardToCase()
    {
        QVERIFY(QDir(FTemp->path()).mkpath("SKORM"));
        auto s = MakeSession(QStringLiteral("Skorm"));
        QCOMPARE(s->Path(), FTemp->path() + "/SKORM/");
        QCOMPARE(s->UDL(), FTemp->path() + "/SKORM/Skorm.UDL");
        QCOMPARE(s->PatientDir(false, false), FTemp->path() + "/SKORM/Patient/");
        QCOMPARE(s->ProtocolDir(true), QStringLiteral("https://localhost/crf/protocols/Skorm/"));

        auto other = MakeSession(QStringLiteral("Hjerte & kar"));
        QCOMPARE(other->VisitsURL(),
                 QStringLiteral("https://localhost/crf/CRFGetVisits.asp?StudyName=Hjerte%20%26%20kar"));
        QCOMPARE(other->PatientDir(false, true),
                 QStringLiteral("https://localhost/crf/protocols/Hjerte%20%26%20kar/Patient/"));
        QCOMPARE(other->Path(), FTemp->path() + "/Hjerte & kar/");
    }

    void protocolList()
    {
        const QDir root(FTemp->path());
        for (const char* folder : {"Skorm", "diabetes", "Tom", "gammel.bak", ".skjult"})
            QVERIFY(root.mkpath(folder));
        for (const char* folder : {"Skorm", "diabetes", "gammel.bak", ".skjult"})
            Touch(root.filePath(QString::fromLatin1(folder) + "/visits.xml"));
        Touch(root.filePath("fil-uten-mappe"));
        auto s = MakeSession(QString());
        QStringList list{QStringLiteral("FRA FØR")};
        s->BuildProtocolList(list);
        std::sort(list.begin() + 1, list.end());
        QCOMPARE(list, QStringList({"FRA FØR", "DIABETES", "SKORM"}));
    }

    void studyNamesThatAreNoFolderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../Skorm";
        QTest::newRow("two dots") << "..";
        QTest::newRow("one dot") << ".";
        QTest::newRow("dots inside") << "Skorm..bak";
        QTest::newRow("slash") << "Skorm/Patient";
        QTest::newRow("absolute") << "/etc";
        QTest::newRow("backslash") << "Skorm\\Patient";
        QTest::newRow("tab") << "Sk\torm";
        QTest::newRow("line break") << "Skorm\n";
    }
    void studyNamesThatAreNoFolderNames()
    {
        QFETCH(QString, name);
        auto s = MakeSession(QStringLiteral("Skorm"));
        TStudyWatcher watcher;
        s->AddStudyObserver(&watcher);
        FLog.Clear();
        s->SetStudyName(name);
        QCOMPARE(s->StudyName(), QStringLiteral("Skorm"));
        QVERIFY(watcher.Seen.isEmpty());
        QCOMPARE(FLog.CountOf("kan ikke brukes"), 1);
        QVERIFY(!TCRFStudyContext::ValidStudyName(name));
        for (const auto& entry : FLog.Entries)
            if (entry.Text.contains("kan ikke brukes"))
                QCOMPARE(entry.Level, TLogLevel::ltError);
        s->SwitchStudy(name);
        QCOMPARE(s->StudyName(), QStringLiteral("Skorm"));
    }

    // Without a database the study is named but not loaded; observers are
    // still told.
    void observersTold()
    {
        auto s = MakeSession(QString());
        TStudyWatcher first, second;
        s->AddStudyObserver(&first);
        s->AddStudyObserver(&second);
        s->SetStudyName(QStringLiteral("Skorm"));
        QCOMPARE(first.Seen, QStringList({"Skorm/0"}));
        QVERIFY(FLog.Contains("SQL is unassigned, no settings loaded."));
        s->SetStudyName(QStringLiteral("Skorm"));
        s->SetStudyName(QString());
        QCOMPARE(first.Seen, QStringList({"Skorm/0"}));
        s->SetStudyName(QStringLiteral("SKORM"));
        QCOMPARE(first.Seen, QStringList({"Skorm/0", "/0", "SKORM/0"}));
        QCOMPARE(second.Seen, first.Seen);
        QVERIFY(FLog.Contains("TCRFStudyContextFileSystem.AddObserver( 1 ): StudyWatcher", "Enter"));
        s->RemoveAllStudyObservers();
        s->SetStudyName(QStringLiteral("Annen"));
        QCOMPARE(first.Seen.size(), 3);
    }

    // The first observer's failure stops the notification and reaches the
    // caller.
    void failingObserverStopsTheNotification()
    {
        class TFailing : public TStudyWatcher
        {
        public:
            void AfterStudyChange(IStudyId*) override { throw Exception(QStringLiteral("observer failed")); }
        } failing;
        TStudyWatcher later;
        auto s = MakeSession(QString());
        s->AddStudyObserver(&failing);
        s->AddStudyObserver(&later);
        QVERIFY_THROWS_EXCEPTION(Exception, s->SetStudyName(QStringLiteral("Skorm")));
        QVERIFY(later.Seen.isEmpty());
        QCOMPARE(s->StudyName(), QStringLiteral("Skorm"));
    }

    void rootFallbacks()
    {
        ReplaceGlobalExeParams({QStringLiteral("quenlar"), QStringLiteral("Title=X")});
        auto fromProgram = MakeOwned<TCRFStudyContextFileSystem>(QString(), &FLog);
        QCOMPARE(fromProgram->Root(), QCoreApplication::applicationDirPath() + "/");

        const QString fromCommandLine = FTemp->path() + "/fra/kommandolinjen";
        ReplaceGlobalExeParams({QStringLiteral("quenlar"), QStringLiteral("dir=") + fromCommandLine});
        auto byParameter = MakeOwned<TCRFStudyContextFileSystem>(QString(), &FLog);
        QCOMPARE(byParameter->Root(), fromCommandLine + "/");
        QVERIFY(QDir(fromCommandLine).exists());

        auto given = MakeOwned<TCRFStudyContextFileSystem>(FTemp->path() + "/", &FLog);
        QCOMPARE(given->Root(), FTemp->path() + "/");
    }

    void rootThatCannotBeCreated()
    {
        Touch(FTemp->filePath("en-fil"));
        auto s = MakeOwned<TCRFStudyContextFileSystem>(FTemp->filePath("en-fil/under"), &FLog);
        QCOMPARE(s->Root(), FTemp->filePath("en-fil/under") + "/");
        QCOMPARE(FLog.CountOf("TCRFStudyContextFileSystem.Set_Root: ", "SilentError"), 1);
    }

    void metadataAddressFromTheInstallSettings()
    {
        auto s = MakeSession(QStringLiteral("Skorm"));
        TFakeSettings settings;
        s->ReadSettings(&settings);
        QCOMPARE(s->MetadataBaseUrl(), QStringLiteral("https://localhost/crf/"));
        settings.Set(TSettingsScope::ssInstall, "Study", "MetadataBaseUrl",
                     "https://meta.example.org/skjema");
        s->ReadSettings(&settings);
        QCOMPARE(s->FormURL(7), QStringLiteral("https://meta.example.org/skjema/CRFGetForm.asp?FormName=7"));
        QCOMPARE(s->WebProtocolsURL(), QStringLiteral("https://meta.example.org/skjema/protocols/"));
        settings.Set(TSettingsScope::ssInstall, "Study", "MetadataBaseUrl", " ");
        s->ReadSettings(&settings);
        QCOMPARE(s->MetadataBaseUrl(), QStringLiteral("https://localhost/crf/"));
    }

    void pickListMustBeAssigned()
    {
        auto s = MakeSession(QStringLiteral("Skorm"));
        SetGlobalPickList(nullptr);
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, s->SelectStudy(nullptr));
    }

    void loginObserverNames()
    {
        auto s = MakeSession(QString());
        QCOMPARE(s->GetDisplayName(), QStringLiteral("Brukerøkt"));
        QCOMPARE(s->GetNamePath(), QStringLiteral("TCRFStudyContextFileSystem"));
    }
};

QTEST_GUILESS_MAIN(TestStudyFolder)
#include "tst_study_folder.moc"
