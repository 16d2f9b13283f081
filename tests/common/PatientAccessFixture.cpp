#include "common/PatientAccessFixture.h"

#include "common/TestDatabase.h"

#include <QStringList>

namespace {
// The texts as a list of literals for "IN (...)".
QString Literals(const QStringList& ATexts)
{
    QStringList literals;
    for (const QString& text : ATexts)
        literals << SqlLiteral(text);
    return literals.join(QStringLiteral(", "));
}
} // namespace

TPatientAccessFixture::TPatientAccessFixture(const QString& AName, const QString& ADoctor,
                                             const QString& AOutsider, const QString& APassword,
                                             const QStringList& AColleagues)
    : FName(AName), FDoctor(ADoctor), FOutsider(AOutsider), FPassword(APassword), FColleagues(AColleagues)
{
}

QStringList TPatientAccessFixture::Logins() const
{
    return QStringList{FDoctor, FOutsider} + FColleagues;
}

void TPatientAccessFixture::Create()
{
    Remove();
    const QString name = SqlLiteral(FName);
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
    for (const QString& role : Logins())
        TestDatabaseExec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3")
                             .arg(role, SqlLiteral(FPassword), publicRole));
    QStringList places{QStringLiteral("(%1, %2 || ' A')").arg(SqlLiteral(FDoctor), name),
                       QStringLiteral("(%1, %2 || ' B')").arg(SqlLiteral(FOutsider), name)};
    for (const QString& colleague : FColleagues)
        places << QStringLiteral("(%1, %2 || ' A')").arg(SqlLiteral(colleague), name);
    TestDatabaseExec(QStringLiteral("INSERT INTO dbo.UserList (UserName, CenterId) SELECT v.u, c.CenterId "
                                    "FROM dbo.StudyCenter c, (VALUES %1) AS v(u, c) WHERE c.CenterName = v.c")
                         .arg(places.join(QStringLiteral(", "))));
    TestDatabaseExec(
        QStringLiteral(
            "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId, StartAt) SELECT p.PersonId, u.UserId, "
            "r.RelId, localtimestamp - interval '1 day' FROM dbo.Person p, dbo.UserList u, "
            "dbo.RelationType r WHERE p.LstName = %1 AND u.UserName IN (%2) AND r.RelName = %1 || "
            "'-lege'")
            .arg(name, Literals(Logins())));
    FStudyId =
        TestDatabaseValue(QStringLiteral("SELECT StudyId FROM dbo.Study WHERE StudName = %1").arg(name))
            .toInt();
    FPersonId =
        TestDatabaseValue(QStringLiteral("SELECT PersonId FROM dbo.Person WHERE LstName = %1").arg(name))
            .toInt();
}

void TPatientAccessFixture::Remove()
{
    const QString name = SqlLiteral(FName);
    const QString study = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = %1)").arg(name);
    for (const QString& s : QStringList{
             QStringLiteral(
                 "DELETE FROM dbo.ClinRelation WHERE PersonId IN (SELECT PersonId FROM dbo.Person "
                 "WHERE LstName = %1) OR UserId IN (SELECT UserId FROM dbo.UserList WHERE UserName "
                 "IN (%2))")
                 .arg(name, Literals(Logins())),
             QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN %1").arg(study),
             QStringLiteral("DELETE FROM dbo.UserList WHERE UserName IN (%1)").arg(Literals(Logins())),
             QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName IN (%1 || '-lege', %1 || '-pleier')")
                 .arg(name),
             QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN %1").arg(study),
             QStringLiteral("DELETE FROM dbo.Study WHERE StudName = %1").arg(name),
             QStringLiteral("DELETE FROM dbo.Person WHERE LstName = %1").arg(name),
             QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = %1 || '-lege'").arg(name),
             QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName IN (%1 || ' A', %1 || ' B')")
                 .arg(name),
         })
        TestDatabaseExec(s);
    for (const QString& role : Logins())
        TestDatabaseExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    FStudyId = 0;
    FPersonId = 0;
}

void TPatientAccessFixture::SetProfessions(const QStringList& AWithoutDrugRight)
{
    const QString name = SqlLiteral(FName);
    TestDatabaseExec(QStringLiteral("INSERT INTO dbo.Profession (ProfName, CanModifyDrugs) VALUES "
                                    "(%1 || '-lege', true), (%1 || '-pleier', false)")
                         .arg(name));
    TestDatabaseExec(
        QStringLiteral(
            "UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = %1 || "
            "CASE WHEN UserName IN (%2) THEN '-pleier' ELSE '-lege' END) WHERE UserName IN (%3)")
            .arg(name, AWithoutDrugRight.isEmpty() ? QStringLiteral("NULL") : Literals(AWithoutDrugRight),
                 Literals(Logins())));
}
