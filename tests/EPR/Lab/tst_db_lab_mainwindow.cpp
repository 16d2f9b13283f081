// The lab module in the main window against the real database: at login
// both class loads (the mapper's and the classifier's) are logged and the
// form reader loads its item map; "LabData" is the container; the tree
// hands out the hospital and GP import readers, the own-database reader,
// then the form reader; the shutdown
// frees them with nothing left pointing at a freed object.

#include "CRF/CRF.Context.Facade.h"
#include "EPR/Lab/EPR.Lab.Wiring.Records.h"
#include "EPR/Lab/EPR.Lab.Wiring.h"
#include "EPR/MainQuenlar.h"
#include "EPR/Quenlar.Startup.h"
#include "common/MainWindowSeed.h"
#include "common/ProgramFolder.h"
#include "common/RecordingLog.h"
#include "common/TestDatabase.h"

#include <QtTest>

namespace {
// The profile's study and a work place and person for the login's user, so
// that the login asks nothing.
const TMainWindowSeed kSeed{
    QStringLiteral("Labkobling"),
    QString(),
    QString(),
    QString(),
    {QStringLiteral("INSERT INTO dbo.LabClass (LabClassId, FriendlyName, IncludeRegEx, VarName) VALUES (171, "
                    "'Labkobling', 'LABKOBLING', 'LABKOBLING_X')")},
    {QStringLiteral("DELETE FROM dbo.LabClass WHERE LabClassId = 171")},
};
} // namespace

class TestDbLabMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        kSeed.Seed();
    }
    void cleanupTestCase()
    {
        kSeed.Unseed();
    }

    void classesLoadAtLoginAndReadersInOrder()
    {
        const int classes = TestDatabaseValue(QStringLiteral("SELECT count(*) FROM dbo.LabClass")).toInt();
        QVERIFY(classes >= 1);
        TRecordingLog log;
        TProgramFolder folder;
        WriteUdl(folder.UdlFile(), TestConnectionString());
        auto env = folder.Environment();
        env.Log = &log;
        std::unique_ptr<TfrmMainQuenlar> form(TfrmMainQuenlar::Create(env));
        TLabModule* lab = form->LabModule();
        QVERIFY(lab);
        ShowAndWait(form.get());
        QCOMPARE(form->StartupSequence()->CurrentStage(), TApplicationStage::asRunningSmoothly);
        // Both class loads at login, each with the classes of the table.
        const QString loaded = QStringLiteral("Loaded %1 instances of TLabClass").arg(classes);
        QVERIFY2(log.Contains(QStringLiteral("TLabMapper.LoadClasses: ") + loaded, QStringLiteral("SilentSuccess")),
                 qPrintable(log.Lines().join('\n')));
        QVERIFY2(log.Contains(QStringLiteral("TRegExLabClassifier.Load: ") + loaded, QStringLiteral("SilentSuccess")),
                 qPrintable(log.Lines().join('\n')));
        QCOMPARE(lab->fLabMapper->Count(), classes);
        QVERIFY(lab->fLabReaderClinData->GetUsable());
        QVERIFY(lab->fLabReader->GetUsable());
        // "LabData" is the container; macros read the lab values through it.
        QObject* object = nullptr;
        QVERIFY(form->Context()->TryGetObjectByPath(QStringLiteral("LabData"), object));
        QCOMPARE(object, static_cast<QObject*>(lab->fLabData.get()));
        QVERIFY(form->Context()->TryGetObjectByPath(QStringLiteral("LabReader"), object));
        QCOMPARE(object, static_cast<QObject*>(lab->fLabReader.get()));
        QVERIFY(form->Context()->TryGetObjectByPath(QStringLiteral("KessomLabReader"), object));
        QCOMPARE(object, static_cast<QObject*>(lab->FLabReaderLunmara.get()));
        QVERIFY(lab->fLabServiceLunmara->URL().isEmpty());
        // The readers in the order of registration: the import readers of
        // the hospital and the GP record systems and of the regional web
        // service first, then the own database's reader, which reads what
        // they stored in the same reload, then the form reader.
        TLabRecordReaders* records = form->LabRecordReaders();
        QVERIFY(records);
        const QList<IEPRLabReader*> readers = form->Context()->GetAllImplementors<IEPRLabReader>();
        QCOMPARE(readers.size(), 5);
        QCOMPARE(readers[0], static_cast<IEPRLabReader*>(records->fLabReaderYarv.get()));
        QCOMPARE(readers[1], static_cast<IEPRLabReader*>(records->fLabReaderWinmed3.get()));
        QCOMPARE(readers[2], static_cast<IEPRLabReader*>(lab->FLabReaderLunmara.get()));
        QCOMPARE(readers[3], static_cast<IEPRLabReader*>(lab->fLabReader.get()));
        QCOMPARE(readers[4], static_cast<IEPRLabReader*>(lab->fLabReaderClinData.get()));
        // Without their settings no outside system is read, and there is no
        // GP patient list.
        QVERIFY(!records->fLabReaderYarv->GetUsable());
        QVERIFY(!records->fLabReaderWinmed3->GetUsable());
        QVERIFY(!lab->FLabReaderLunmara->GetUsable());
        QVERIFY(!form->GpPatientList());
        form->close();
        form.reset();
    }
};

QTEST_MAIN(TestDbLabMainWindow)
#include "tst_db_lab_mainwindow.moc"
