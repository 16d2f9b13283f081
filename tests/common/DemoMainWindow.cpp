#include "common/DemoMainWindow.h"

#include "CRF/CRF.Context.ActiveCase.h"
#include "CRF/CRF.Context.Facade.h"
#include "common/ProgramFolder.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"

namespace {
const QString kPersonTag = QStringLiteral("demo-person|");
}

TDemoMainWindow::TDemoMainWindow(const QString& ADatabase) : FDatabase(ADatabase) {}

TDemoMainWindow::~TDemoMainWindow()
{
    try {
        Stop();
    } catch (const std::exception&) {
        // The cluster is gone already: nothing left to drop.
    }
}

QString TDemoMainWindow::Load(const QStringList& ANationalIds, const QString& AChecks)
{
    FPersons.clear();
    FLines.clear();
    TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FDatabase));
    QStringList ids;
    for (QString id : ANationalIds)
        ids << QLatin1Char('\'') + id.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    QString checks = AChecks;
    if (!ids.isEmpty())
        checks.prepend(QStringLiteral("SELECT '%1' || NationalId || '|' || PersonId FROM dbo.Person WHERE "
                                      "NationalId IN (%2);\n")
                           .arg(kPersonTag, ids.join(QStringLiteral(", "))));
    const TDemoCheck demo = LoadDemoDatabase(FDatabase, checks);
    if (demo.ExitCode != 0)
        return QStringLiteral("The demo did not load (%1): %2").arg(demo.ExitCode).arg(demo.Errors);
    for (const QString& line : demo.Output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(kPersonTag)) {
            const QString person = line.mid(kPersonTag.size());
            FPersons.insert(person.section(QLatin1Char('|'), 0, 0),
                            person.section(QLatin1Char('|'), 1, 1).toInt());
        } else {
            FLines << line;
        }
    }
    QStringList missing;
    for (const QString& id : ANationalIds)
        if (FPersons.value(id) <= 0)
            missing << id;
    if (!missing.isEmpty())
        return QStringLiteral("No person in the demo with the national id %1")
            .arg(missing.join(QStringLiteral(", ")));
    return QString();
}

TfrmMainQuenlar::TEnvironment TDemoMainWindow::Environment(ILog* ALog)
{
    if (!FFolder) {
        FFolder = std::make_unique<TProgramFolder>();
        const TTestDatabaseParams params = TestDatabaseParams();
        WriteUdl(FFolder->UdlFile(),
                 TestConnectionString().replace(QStringLiteral("Initial Catalog=") + params.Database,
                                                QStringLiteral("Initial Catalog=") + FDatabase));
        CopyFolder(SourceDir() + QStringLiteral("/db/demo/study"), FFolder->Dir.path());
    }
    TfrmMainQuenlar::TEnvironment env = FFolder->Environment();
    env.Dir = FFolder->Dir.path();
    env.Log = ALog;
    return env;
}

QString TDemoMainWindow::Folder() const
{
    return FFolder ? FFolder->Dir.path() : QString();
}

TfrmMainQuenlar* TDemoMainWindow::Start(const TfrmMainQuenlar::TEnvironment& AEnvironment)
{
    FForm.reset(TfrmMainQuenlar::Create(AEnvironment));
    ShowAndWait(FForm.get());
    return FForm.get();
}

bool TDemoMainWindow::Open(const QString& ANationalId)
{
    const int person = PersonId(ANationalId);
    return person > 0 && FForm && FForm->Context()->ActiveCase()->Select(person);
}

void TDemoMainWindow::Stop()
{
    if (FForm)
        FForm->close();
    FForm.reset();
    FFolder.reset();
    TestDatabaseExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(FDatabase));
}
