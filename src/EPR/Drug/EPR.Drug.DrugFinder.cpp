#include "EPR/Drug/EPR.Drug.DrugFinder.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Drug.Entity.h"

#include <QSet>
#include <cmath>

namespace {

const QString kGetMatchingDrugs = QStringLiteral("EXEC FEST.GetMatchingDrugs :AName,:AStrength");
const QString kSelectStrengths = QStringLiteral(
    "SELECT DISTINCT Strength,StrengthUnit FROM dbo.ViewDrugList WHERE ATC=:ATC AND DrugName=:DrugName AND "
    "DrugForm=:DrugForm");

// Equal within the tolerance the classic SameValue uses for doubles.
bool SameStrength(double A, double B)
{
    const double epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
    return std::fabs(A - B) <= epsilon;
}

void CheckAssigned(const void* AInterface, const char* AName)
{
    if (!AInterface)
        throw EArgumentNilException(
            Format(QStringLiteral("TDrugFinder.CheckAssigned: Interface %s not assigned"), {QString::fromLatin1(AName)}));
}

} // namespace

TDrugStrength::TDrugStrength(const QString& ADrugName, const QString& ADrugForm)
    : fDrugName(ADrugName.trimmed()), fDrugForm(ADrugForm.trimmed())
{
}

void TDrugStrength::ParseStrength(const QString& AText, const QString& AUnit)
{
    fStrength = 0;
    fUnitStr.clear();
    if (AText.isEmpty())
        return;
    QString number;
    QString unit;
    bool inNumber = true;
    for (QChar c : AText) {
        if (!inNumber) {
            unit.append(c);
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            number.append(FormatSettings().DecimalSeparator);
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number.append(c);
        } else {
            unit.append(c);
            inNumber = false;
        }
    }
    if (unit.isEmpty())
        unit = AUnit;
    fUnitStr = unit.trimmed();
    double value = 0;
    fStrength = TryStrToFloat(number, value) ? value : 0;
}

QString TDrugStrength::AsListbox(bool ASimple)
{
    Q_UNUSED(ASimple)
    return Format(QStringLiteral("%g %s\t%s %s"), {fStrength, fUnitStr, fDrugName, fDrugForm});
}

TDrugFinder::TDrugFinder(ISQL* ADatabase, ILog* ALog)
    : FLog(ALog), FSqlQryStrength(kSelectStrengths), FDatabase(ADatabase)
{
    CheckAssigned(ADatabase, "ADatabase");
    CheckAssigned(ALog, "ALog");
}

int TDrugFinder::PopulateDrugList(const QString& AName, TDrugObjectList& AItems, double AStrength, int ALCID)
{
    Q_UNUSED(ALCID)
    AItems.clear();
    TDataSet* data = FDatabase->FastQuery(kGetMatchingDrugs, {AName, AStrength});
    TCloseOnExit closer(data);
    QSet<QString> seen;
    try {
        while (data && !data->Eof()) {
            auto entity = std::make_unique<TDrugEntity>();
            entity->Load(data);
            const QString key = entity->AsListBox(false).toCaseFolded();
            if (!seen.contains(key)) {
                seen.insert(key);
                AItems.push_back(std::move(entity));
            }
            data->Next();
        }
    } catch (...) {
        // No half list: the caller reports the error over an empty one.
        AItems.clear();
        throw;
    }
    return int(AItems.size());
}

int TDrugFinder::PopulateStrengthList(const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                                      TDrugObjectList& AItems, double AExclude)
{
    AItems.clear();
    TDataSet* data = FDatabase->FastQuery(FSqlQryStrength, {AATC, ADrugName, ADrugForm});
    TCloseOnExit closer(data);
    try {
        while (data && !data->Eof()) {
            auto strength = std::make_unique<TDrugStrength>(ADrugName, ADrugForm);
            strength->ParseStrength(data->Fields(0).AsString(), data->Fields(1).AsString());
            if (!SameStrength(strength->Strength(), AExclude))
                AItems.push_back(std::move(strength));
            data->Next();
        }
    } catch (...) {
        AItems.clear();
        throw;
    }
    return int(AItems.size());
}
