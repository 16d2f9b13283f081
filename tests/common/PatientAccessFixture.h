#pragma once
// The smallest world in which the server's patient access rule can be
// seen on the test cluster: a study named AName with the work places
// "<AName> A" (group "A1") and "<AName> B", one patient "Anne <AName>" with
// a case in group A1, and two logins of the public role, both related to
// Anne: the doctor at A, who has access, and the outsider at B, who has not.
// Colleagues are further logins at A related to Anne as the doctor is.
// Rows a test adds on top of these it removes itself before Remove.

#include <QString>
#include <QStringList>

class TPatientAccessFixture
{
public:
    TPatientAccessFixture(const QString& AName, const QString& ADoctor, const QString& AOutsider,
                          const QString& APassword, const QStringList& AColleagues = {});

    // Removes what an earlier run may have left, then creates the rows and
    // the two logins.
    void Create();
    // Removes the rows and drops the logins; safe to run when nothing exists.
    void Remove();
    // The professions "<AName>-lege", which may change drug lists, for the
    // doctor, the outsider and the colleagues, and "<AName>-pleier", which
    // may not, for the logins of AWithoutDrugRight. Remove takes them away.
    void SetProfessions(const QStringList& AWithoutDrugRight);

    int StudyId() const { return FStudyId; }
    int PersonId() const { return FPersonId; }
    const QString& Name() const { return FName; }
    const QString& Doctor() const { return FDoctor; }
    const QString& Outsider() const { return FOutsider; }
    const QString& Password() const { return FPassword; }

private:
    QStringList Logins() const;

    QString FName, FDoctor, FOutsider, FPassword;
    QStringList FColleagues;
    int FStudyId = 0;
    int FPersonId = 0;
};
