#include "EPR/Lab/WM3.Patient.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Person.Display.h"

void TWinmed3Pasient::Load(TDataSet* ADataset)
{
    fPersonalId = ADataset->FieldByName(QStringLiteral("personalId")).AsInteger();
    fDOB = ADataset->FieldByName(QStringLiteral("birthDate")).AsDateTime();
    fSex = GenderIdToSex(ADataset->FieldByName(QStringLiteral("gender")).AsInteger());
    fLastName = ADataset->FieldByName(QStringLiteral("lastname")).AsString();
    fFirstName = ADataset->FieldByName(QStringLiteral("firstname")).AsString();
    fPatientId = ADataset->FieldByName(QStringLiteral("patientId")).AsString();
}

QString TWinmed3Pasient::NationalId() const
{
    if (fPersonalId <= 0)
        return QString();
    return FormatDateTime(QStringLiteral("ddmmyy"), fDOB) + Format(QStringLiteral("%.5d"), {fPersonalId});
}

QString TWinmed3Pasient::FullName() const
{
    return fFirstName + QLatin1Char(' ') + fLastName;
}

QString TWinmed3Pasient::VisualId() const
{
    return PersonVisualId(Valid(), NationalId(), fDOB, FullName());
}

QString TWinmed3Pasient::ShortId() const
{
    return PersonShortId(fDOB, fFirstName, fLastName);
}
