#include "common/MainWindowSeed.h"

#include "common/TestDatabase.h"

namespace {
const QString kStudy = QStringLiteral("(SELECT StudyId FROM dbo.Study WHERE StudName = 'Skorm')");
const QString kMe = QStringLiteral("CAST(CAST(session_user AS text) AS citext)");
} // namespace

void TMainWindowSeed::Seed() const
{
    Unseed();
    const QString name = SqlLiteral(Name);
    QStringList seed{
        QStringLiteral("INSERT INTO dbo.Study (StudName) VALUES ('Skorm')"),
        QStringLiteral("INSERT INTO dbo.Profession (ProfName) VALUES (%1)").arg(name),
        QStringLiteral("INSERT INTO dbo.StudyCenter (CenterName) VALUES (%1)").arg(name),
        QStringLiteral("INSERT INTO dbo.Person (FstName, LstName, DOB) VALUES ('Bruker', %1, '1970-01-01')")
            .arg(name),
        QStringLiteral(
            "UPDATE dbo.UserList SET ProfId = (SELECT ProfId FROM dbo.Profession WHERE ProfName = %1), "
            "CenterId = (SELECT CenterId FROM dbo.StudyCenter WHERE CenterName = %1), "
            "PersonId = (SELECT PersonId FROM dbo.Person WHERE LstName = %1) WHERE UserName = %2")
            .arg(name, kMe),
    };
    if (!Group.isEmpty()) {
        const QString group = SqlLiteral(Group + QStringLiteral(" A"));
        const QString relation = SqlLiteral(Group + QStringLiteral("-lege"));
        const QString patients = SqlLiteral(PatientName);
        seed << QStringLiteral(
                    "INSERT INTO dbo.StudyGroup (StudyId, CenterId, GroupName) SELECT s.StudyId, "
                    "c.CenterId, %1 FROM dbo.Study s, dbo.StudyCenter c WHERE s.StudName = 'Skorm' AND "
                    "c.CenterName = %2")
                    .arg(group, name)
             << QStringLiteral("INSERT INTO dbo.RelationType (RelName, RelEnabled) VALUES (%1, true)")
                    .arg(relation)
             << QStringLiteral(
                    "INSERT INTO dbo.RelationTypeProfession (RelId, ProfId) SELECT r.RelId, p.ProfId "
                    "FROM dbo.RelationType r, dbo.Profession p WHERE r.RelName = %1 AND p.ProfName = %2")
                    .arg(relation, name)
             << QStringLiteral("INSERT INTO dbo.Person ") + Patients
             << QStringLiteral(
                    "INSERT INTO dbo.StudCase (StudyId, PersonId, GroupId) SELECT g.StudyId, "
                    "p.PersonId, g.GroupId FROM dbo.StudyGroup g, dbo.Person p WHERE g.GroupName = %1 "
                    "AND p.LstName = %2")
                    .arg(group, patients)
             << QStringLiteral(
                    "INSERT INTO dbo.ClinRelation (PersonId, UserId, RelId) SELECT p.PersonId, "
                    "u.UserId, r.RelId FROM dbo.Person p, dbo.UserList u, dbo.RelationType r WHERE "
                    "p.LstName = %1 AND u.UserName = %2 AND r.RelName = %3")
                    .arg(patients, kMe, relation);
    }
    for (const QString& s : seed + Rows)
        TestDatabaseExec(s);
}

void TMainWindowSeed::Unseed() const
{
    const QString name = SqlLiteral(Name);
    QStringList names{name};
    if (!PatientName.isEmpty())
        names << SqlLiteral(PatientName);
    const QString persons = QStringLiteral("(SELECT PersonId FROM dbo.Person WHERE LstName IN (%1))")
                                .arg(names.join(QStringLiteral(", ")));
    const QString relation = SqlLiteral(Group + QStringLiteral("-lege"));
    QStringList unseed{
        QStringLiteral(
            "DELETE FROM comm.Outbox WHERE ClinFormId IN (SELECT ClinFormId FROM dbo.ClinForm WHERE "
            "StudyId IN %1)")
            .arg(kStudy),
        QStringLiteral(
            "DELETE FROM dbo.ClinObservation WHERE EventId IN (SELECT EventId FROM dbo.ClinEvent WHERE "
            "StudyId IN %1)")
            .arg(kStudy),
        QStringLiteral("DELETE FROM dbo.ClinTouch WHERE StudyId IN %1").arg(kStudy),
        QStringLiteral("DELETE FROM dbo.ClinForm WHERE StudyId IN %1").arg(kStudy),
        QStringLiteral("DELETE FROM dbo.ClinEvent WHERE StudyId IN %1").arg(kStudy),
    };
    unseed << QStringLiteral("DELETE FROM dbo.ClinRelation WHERE PersonId IN %1").arg(persons)
           << QStringLiteral("DELETE FROM dbo.CaseActivity WHERE StudyId IN %1").arg(kStudy)
           << QStringLiteral("DELETE FROM dbo.PopulationLog WHERE StudyId IN %1").arg(kStudy)
           << QStringLiteral("DELETE FROM dbo.UserStudySetting WHERE StudyId IN %1").arg(kStudy)
           << QStringLiteral("DELETE FROM dbo.StudCase WHERE StudyId IN %1").arg(kStudy);
    unseed << Unrows;
    unseed << QStringLiteral("UPDATE dbo.UserList SET ProfId = NULL, CenterId = NULL, PersonId = NULL WHERE "
                             "UserName = %1")
                  .arg(kMe)
           << QStringLiteral("DELETE FROM dbo.Person WHERE PersonId IN %1").arg(persons);
    if (!Group.isEmpty())
        unseed << QStringLiteral("DELETE FROM dbo.RelationTypeProfession WHERE RelId IN (SELECT RelId FROM "
                                 "dbo.RelationType WHERE RelName = %1)")
                      .arg(relation)
               << QStringLiteral("DELETE FROM dbo.RelationType WHERE RelName = %1").arg(relation);
    unseed << QStringLiteral("DELETE FROM dbo.StudyGroup WHERE StudyId IN %1").arg(kStudy)
           << QStringLiteral("DELETE FROM dbo.StudySession WHERE StudyId IN %1").arg(kStudy)
           << QStringLiteral("DELETE FROM dbo.Study WHERE StudName = 'Skorm'")
           << QStringLiteral("DELETE FROM dbo.Profession WHERE ProfName = %1").arg(name)
           << QStringLiteral("DELETE FROM dbo.StudyCenter WHERE CenterName = %1").arg(name);
    for (const QString& s : unseed)
        TestDatabaseExec(s);
}
