// The report folder frame: the study's population folder after a study
// change, the global folder, which files it lists, and what a double-click
// on a file does with and without an engine that shows it.

#include "CRF/CRF.Context.Session.h"
#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/Reports/EPR.Reports.GUI.Frame.ReportFolder.h"

#include "common/FakeReportEngine.h"
#include "common/RecordingLog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void Touch(const QString& AFile)
{
    QDir().mkpath(QFileInfo(AFile).absolutePath());
    QFile file(AFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList Listed(TfrmReportTree& AFrame)
{
    QStringList names;
    QFileSystemModel* model = AFrame.Model();
    const QModelIndex root = AFrame.shellReports->rootIndex();
    for (int i = 0; i < model->rowCount(root); ++i)
        names << model->index(i, 0, root).data().toString();
    names.sort();
    return names;
}
} // namespace

class TestReportFolder : public QObject
{
    Q_OBJECT

    TRecordingLog FLog;

private Q_SLOTS:
    void studyAndGlobalFolders()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString root = temp.path() + QLatin1Char('/');
        Touch(root + QStringLiteral("Skorm/Population/Befolkning.qrt"));
        Touch(root + QStringLiteral("Skorm/Population/Oversikt.XHTML"));
        Touch(root + QStringLiteral("Skorm/Population/notat.txt"));
        Touch(root + QStringLiteral("program/reports/CaseList.qrt"));
        TOwned<TCRFStudyContextFileSystem> study = MakeOwned<TCRFStudyContextFileSystem>(temp.path(), &FLog);
        TFakeReportEngine engine;
        TfrmReportTree frame(nullptr, study.get(), &engine, &FLog);
        frame.ProgramFolder = root + QStringLiteral("program");
        study->SetStudyName(QStringLiteral("Skorm"));
        frame.AfterStudyChange(study.get());
        QCOMPARE(frame.BaseDir(), root + QStringLiteral("Skorm/Population/"));
        QCOMPARE(frame.actHome->text(), QStringLiteral("Skorm"));
        QTRY_COMPARE(Listed(frame), (QStringList{"Befolkning.qrt", "Oversikt.XHTML"}));

        frame.actGlobal->trigger();
        QTRY_COMPARE(Listed(frame), QStringList{"CaseList.qrt"});
        frame.actHome->trigger();
        QTRY_COMPARE(Listed(frame), (QStringList{"Befolkning.qrt", "Oversikt.XHTML"}));
    }

    void doubleClick_data()
    {
        QTest::addColumn<bool>("withEngine");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<bool>("handled");
        QTest::newRow("engine shows the report") << true << true << true;
        QTest::newRow("engine cannot show it: the desktop opens it") << true << false << false;
        QTest::newRow("no engine: the desktop opens it") << false << false << false;
    }
    void doubleClick()
    {
        QFETCH(bool, withEngine);
        QFETCH(bool, shows);
        QFETCH(bool, handled);
        QTemporaryDir temp;
        const QString file = temp.path() + QStringLiteral("/Befolkning.qrt");
        Touch(file);
        TFakeReportEngine engine;
        engine.Shows = shows;
        TfrmReportTree frame(nullptr, nullptr, withEngine ? &engine : nullptr, &FLog);
        QStringList opened;
        frame.OnOpenFile = [&](const QString& AFile) {
            opened << AFile;
            return true;
        };
        QCOMPARE(frame.OpenFile(file), handled);
        QCOMPARE(engine.Shown, withEngine ? QStringList{file} : QStringList());
        QCOMPARE(opened, handled ? QStringList() : QStringList{file});
    }
};

QTEST_MAIN(TestReportFolder)
#include "tst_report_folder.moc"
