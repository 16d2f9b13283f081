#include "EPR/Lab/WM3.Patient.List.h"

#include "EPR/Lab/WM3.Patient.h"
#include "EPR/Lab/WinMed3.Query.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

namespace {
const QString kToday = QStringLiteral(
    "SELECT p.patientId,p.birthDate,p.personalId,p.gender,p.lastname,p.firstname FROM Patients p JOIN Contacts c ON "
    "c.patientId=p.patientId WHERE date > GETDATE()-0.5 ORDER BY p.lastname,p.firstname");
const QString kByBirthDate = QStringLiteral(
    "SELECT p.patientId,p.birthDate,p.personalId,p.gender,p.lastname,p.firstname FROM Patients p WHERE "
    "p.birthDate=:birthDate ORDER BY p.lastname,p.firstname");
const QString kByLastName = QStringLiteral(
    "SELECT p.patientId,p.birthDate,p.personalId,p.gender,p.lastname,p.firstname FROM Patients p WHERE "
    "p.lastName LIKE :lastName ORDER BY p.lastname,p.firstname");

// The text as the start of a LIKE pattern: its own "%", "_" and "\\" match
// only themselves.
QString LikePrefix(const QString& AText)
{
    QString s = AText;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s + QLatin1Char('%');
}
} // namespace

TWinmed3Pasienter::TWinmed3Pasienter(IContextParameters* ASettings, ILog* ALog)
    : fLog(ALog ? ALog : GlobalLog()), fQuery(std::make_unique<TWinmed3Query>(ASettings, fLog))
{
}

TWinmed3Pasienter::~TWinmed3Pasienter() = default;

int TWinmed3Pasienter::Count() const
{
    return int(fPatients.size());
}

bool TWinmed3Pasienter::Usable() const
{
    return fQuery->CanUse();
}

IPersonReadOnly* TWinmed3Pasienter::Get_Person(int AIndex)
{
    return fPatients.at(size_t(AIndex)).get();
}

int TWinmed3Pasienter::Search(const QString& ASearchText)
{
    fPatients.clear();
    if (!fQuery->CanUse())
        return 0;
    const QString text = ASearchText.trimmed();
    TDateTime date;
    bool isDate = false;
    if (text.size() > 5) {
        date = ParseDateText(text);
        isDate = !date.IsZero();
        if (!isDate)
            fLog->AddFmt(QStringLiteral("%s.Search: '%s' is not a valid date"), {QStringLiteral("TWinmed3Pasienter"), text},
                         TLogLevel::ltInfo);
    }
    try {
        TDataSet* ds = nullptr;
        if (text.isEmpty())
            ds = fQuery->FastQuery(kToday, {});
        else if (isDate)
            ds = fQuery->FastQuery(kByBirthDate, {QVariant::fromValue(date)});
        else
            ds = fQuery->FastQuery(kByLastName, {LikePrefix(text)});
        TCloseOnExit closer(ds);
        for (; !ds->Eof(); ds->Next()) {
            auto patient = std::make_unique<TWinmed3Pasient>();
            patient->Load(ds);
            fPatients.push_back(std::move(patient));
        }
    } catch (const std::exception& e) {
        fPatients.clear();
        fLog->AddFmt(QStringLiteral("%s.FindPeople(\"%s\"): %s"),
                     {QStringLiteral("TWinmed3Pasienter"), ASearchText, ExceptionMessage(e)}, TLogLevel::ltError);
    }
    return Count();
}
