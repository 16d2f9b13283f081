#include "common/PatientAccessFixture.h"

#include "common/TestDatabase.h"

#include <QStringList>

namespace {
// A text literal for the fixture's own names.
QString Literal(const QString& AText)
{
    QString quoted = AText;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

TPatientAccessFixture::TPatientAccessFixture(const QString& AName, const QString& ADoctor,
                                             const QString& AOutsider, const QString& APassword)
    : FName(AName), FDoctor(ADoctor), FOutsider(AOutsider), FPassword(APassword)
{
}

void TPatientAccessFixture::Create()
{
    Remove();
    const QString name = Literal(FName);
    const QString study = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = %1)").arg(name);
    const QString publicRole = TestDatabaseParams().Database + QStringLiteral("_public");
    for (const QString& s : QStringList{
             QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES (%1)").arg(name),
             QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES (%1 || ' A'), (%1 || ' B')")
                 .arg(name),
             QStringLiteral(
                 "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT %1, CenterId, 'A1' "
                 "FROM dbo.StudyCenter WHERE CenterName = %2 || ' A'")
                 .arg(study, name),
             QStringLiteral("INSERT INTO dbo.RelationType (RelName) VALUES (%1 || '-lege')").arg(name),
             QStringLiteral("INSERT INTO dbo.Person (FstName, LstName) VALUES ('Anne', %1)").arg(name),
             QStringLiteral(
                 "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT g.StudyId, p.PersonId, "
                 "g.GroupId FROM dbo.StudyGroup g, dbo.Person p WHERE g.StudyId = %1 AND p.LstName = %2")
                 .arg(study, name),
         })
        TestDatabaseExec(s);
    for (const QString& role : {FDoctor, FOutsider})
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3")
                             .arg(role, Literal(FPassword), publicRole));
    TestDatabaseExec(
        QStringLiteral("INSERT INTO dbo.UserList (UserName, CenterId) SELECT v.u, c.CenterId "
                       "FROM dbo.StudyCenter c, (VALUES (%1, %3 || ' A'), (%2, %3 || ' B')) AS v(u, c) "
                       "WHERE c.CenterName = v.c")
            .arg(Literal(FDoctor), Literal(FOutsider), name));
    TestDatabaseExec(
        QStringLiteral(
            "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) SELECT p.PersonId, u.UserId, "
            "r.RelId, localtimestamp - interval '1 day' FROM dbo.Person p, dbo.UserList u, "
            "dbo.RelationType r WHERE p.LstName = %1 AND u.UserName IN (%2, %3) AND r.RelName = %1 || "
            "'-lege'")
            .arg(name, Literal(FDoctor), Literal(FOutsider)));
    FStudyId =
        TestDatabaseValue(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = %1").arg(name))
            .toInt();
    FPersonId =
        TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = %1").arg(name))
            .toInt();
}

void TPatientAccessFixture::Remove()
{
    const QString name = Literal(FName);
    const QString study = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = %1)").arg(name);
    for (const QString& s : QStringList{
             QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                            "WHERE LstName = %1)")
                 .arg(name),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN %1").arg(study),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName IN (%1, %2)")
                 .arg(Literal(FDoctor), Literal(FOutsider)),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN %1").arg(study),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = %1").arg(name),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = %1").arg(name),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = %1 || '-lege'").arg(name),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName IN (%1 || ' A', %1 || ' B')")
                 .arg(name),
         })
        TestDatabaseExec(s);
    for (const QString& role : {FDoctor, FOutsider})
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    FStudyId = 0;
    FPersonId = 0;
}
