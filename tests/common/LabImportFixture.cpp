#include "common/LabImportFixture.h"

#include "LIB/Service/Ovrane.Database.Simple.h"
#include "common/TestDatabase.h"

TLabImportFixture::TLabImportFixture(const QString& AWorld, const QString& ADoctor, const QString& AOutsider,
                                     const QString& APassword)
    : FDoctorName(ADoctor), FWorld(AWorld, ADoctor, AOutsider, APassword)
{
    FStudy.FStudyName = AWorld;
}

TLabImportFixture::~TLabImportFixture() = default;

void TLabImportFixture::Create(const QString& ANationalId, ILog* ALog)
{
    RemoveImports();
    FWorld.Create();
    SetNationalId(ANationalId);
    FDoctor = TestConnectAs(ALog, FWorld.Doctor(), FWorld.Password());
}

void TLabImportFixture::Remove()
{
    FDoctor.reset();
    RemoveImports();
    FWorld.Remove();
}

QString TLabImportFixture::Trigger() const
{
    return FWorld.Name().toLower() + QStringLiteral("_refuse");
}

void TLabImportFixture::RemoveImports()
{
    const QString persons =
        QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = %1").arg(SqlLiteral(FWorld.Name()));
    const QString contexts =
        QStringLiteral("SELECT ContextId FROM dbo.LabImportContext WHERE PersonId IN (%1)").arg(persons);
    RefuseNothing();
    for (const QString& s : {
             QStringLiteral("DELETE FROM dbo.LabData WHERE PersonId IN (%1)").arg(persons),
             QStringLiteral("DELETE FROM dbo.LabImportBatch WHERE ContextId IN (%1)").arg(contexts),
             QStringLiteral("DELETE FROM dbo.LabImportContext WHERE ContextId IN (%1)").arg(contexts),
             // The names the doctor's imports added, so that the login can go.
             QStringLiteral("DELETE FROM dbo.LabCode c WHERE c.CreatedBy IN (SELECT UserId FROM dbo.UserList "
                            "WHERE UserName = %1) AND NOT EXISTS (SELECT 1 FROM dbo.LabData d WHERE "
                            "d.LabCodeId = c.LabCodeId)")
                 .arg(SqlLiteral(FDoctorName)),
         })
        TestDatabaseExec(s);
}

void TLabImportFixture::SetNationalId(const QString& ANationalId)
{
    TestDatabaseExec(QStringLiteral("UPDATE dbo.Person SET NationalId = %1 WHERE PersonId = %2")
                         .arg(SqlLiteral(ANationalId))
                         .arg(Anne()));
}

int TLabImportFixture::Results() const
{
    return TestDatabaseValue(
               QStringLiteral("SELECT count(*) FROM dbo.LabData WHERE PersonId = %1").arg(Anne()))
        .toInt();
}

QString TLabImportFixture::Stored(const QString& AName, const QString& ALastColumn) const
{
    return TestDatabaseValue(
        QStringLiteral(
            "SELECT coalesce(CAST(NumResult AS text), 'null') || '|' || TxtResult || '|' || DevResult "
            "|| '|' || ArithmeticComp || '|' || %1 FROM dbo.LabData WHERE PersonId = %2 AND "
            "LabName = %3")
            .arg(ALastColumn)
            .arg(Anne())
            .arg(SqlLiteral(AName)));
}

QString TLabImportFixture::LastUpdate(const QString& AContext, const QString& AFormat) const
{
    return TestDatabaseValue(
        QStringLiteral("SELECT coalesce(to_char(LastUpdate, %1), 'none') FROM "
                       "dbo.LabImportContext WHERE ContextName = %2")
            .arg(SqlLiteral(AFormat), SqlLiteral(AContext + QLatin1Char('.') + QString::number(Anne()))));
}

void TLabImportFixture::RefuseResultsNamed(const QString& AName, const QString& AMessage)
{
    TestDatabaseExec(
        QStringLiteral("CREATE OR REPLACE FUNCTION public.%1() RETURNS trigger LANGUAGE plpgsql AS $$ "
                       "BEGIN IF NEW.LabName = %2 THEN RAISE EXCEPTION %3; END IF; RETURN NEW; END $$")
            .arg(Trigger(), SqlLiteral(AName), SqlLiteral(AMessage)));
    TestDatabaseExec(
        QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON dbo.LabData FOR EACH ROW EXECUTE FUNCTION "
                       "public.%1()")
            .arg(Trigger()));
}

void TLabImportFixture::RefuseNothing()
{
    TestDatabaseExec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON dbo.LabData").arg(Trigger()));
    TestDatabaseExec(QStringLiteral("DROP FUNCTION IF EXISTS public.%1()").arg(Trigger()));
}
