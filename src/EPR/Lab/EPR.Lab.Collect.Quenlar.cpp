#include "EPR/Lab/EPR.Lab.Collect.Quenlar.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <QElapsedTimer>
#include <cmath>
#include <limits>

namespace {
const QString kGetLabData = QStringLiteral("EXEC dbo.GetLabData :PersonId");

TDevIndicator DevIndicatorOf(int AOrdinal)
{
    return AOrdinal >= int(TDevIndicator::diNone) && AOrdinal <= int(TDevIndicator::diGeneral)
               ? static_cast<TDevIndicator>(AOrdinal)
               : TDevIndicator::diNone;
}
} // namespace

TQuenlarLabCollector::TQuenlarLabCollector(ISQL* ADatabase, ILabMapper* AClassifier, ILog* ALog)
    : fSQL(ADatabase), fLog(ALog ? ALog : GlobalLog()), fLabMapper(AClassifier)
{
}

bool TQuenlarLabCollector::GetUsable() const
{
    return fSQL && fSQL->GetConnected();
}

double TQuenlarLabCollector::TextToNumber(QString& AText)
{
    AText = AText.trimmed();
    if (AText.endsWith(QLatin1Char('*'))) {
        AText.chop(1);
        AText = AText.trimmed();
    }
    QString number = AText;
    const QChar separator = FormatSettings().DecimalSeparator;
    for (const QChar mark : {QLatin1Char('.'), QLatin1Char(',')})
        if (const qsizetype at = number.indexOf(mark); at >= 0)
            number[at] = separator;
    double value = 0;
    return TryStrToFloat(number, value) ? value : std::numeric_limits<double>::quiet_NaN();
}

void TQuenlarLabCollector::BindFields(TDataSet* ADataSet)
{
    fLabDateField = ADataSet->FindField(QStringLiteral("LabDate"));
    fLabNameField = ADataSet->FindField(QStringLiteral("LabName"));
    fNumResultField = ADataSet->FindField(QStringLiteral("NumResult"));
    fTxtResultField = ADataSet->FindField(QStringLiteral("TxtResult"));
    fLabCodeIdField = ADataSet->FindField(QStringLiteral("LabCodeId"));
    fDevResultField = ADataSet->FindField(QStringLiteral("DevResult"));
    fUnitStrField = ADataSet->FindField(QStringLiteral("UnitStr"));
    fCommentField = ADataSet->FindField(QStringLiteral("Comment"));
    fResultIdField = ADataSet->FindField(QStringLiteral("ResultId"));
    fArithmeticCompField = ADataSet->FindField(QStringLiteral("ArithmeticComp"));
    fRefIntervalField = ADataSet->FindField(QStringLiteral("RefInterval"));
}

bool TQuenlarLabCollector::ReadLabs(int APersonId, IEPRLabDestination* ADestination)
{
    if (!GetUsable()) {
        fLog->SilentWarningFmt(QStringLiteral("%s.ReadLabs(%d): DBS not connected"), {ClassName(this), APersonId});
        return false;
    }
    if (!ADestination) {
        fLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): No destination (skip)"), {ClassName(this), APersonId},
                     TLogLevel::ltInfo);
        return false;
    }
    try {
        QElapsedTimer stopwatch;
        stopwatch.start();
        TDataSet* ds = fSQL->FastQuery(kGetLabData, {APersonId});
        TCloseOnExit closer(ds);
        BindFields(ds);
        int count = 0;
        if (fLabDateField && fLabCodeIdField && fLabNameField && fNumResultField && fDevResultField) {
            for (; !ds->Eof(); ds->Next()) {
                // A text result is NumResult NULL, or exactly -1 as older
                // rows have it; -1.4 is a number.
                QString text;
                double value = fNumResultField->IsNull() ? -1.0 : fNumResultField->AsFloat();
                const bool isText = fNumResultField->IsNull() || value == -1.0;
                if (isText) {
                    text = fTxtResultField ? fTxtResultField->AsString() : QString();
                    value = TextToNumber(text);
                }
                const TDevIndicator devInd = DevIndicatorOf(fDevResultField->AsInteger());
                const int labCodeId = fLabCodeIdField->AsInteger();
                auto entry = std::make_unique<TVmrLabDataFragment>(
                    fLabDateField->AsDateTime(), labCodeId, fLabNameField->AsString(), value, TVmrDataSource::vmrLab);
                entry->SetResultId(fResultIdField ? fResultIdField->AsInteger() : 0);
                entry->SetDevInd(devInd);
                try {
                    if (fArithmeticCompField)
                        entry->SetArithmeticComp(GlobalArithmeticCompConverter()->Parse(fArithmeticCompField->AsString()));
                    // A number's text is the number as written, then the
                    // deviation letter.
                    if (isText)
                        entry->SetTextResult(text + DevIndicatorLetter(devInd));
                    else
                        entry->SetTextOfValue(value, DevIndicatorLetter(devInd));
                    if (fLabMapper)
                        entry->ClassifyAs(fLabMapper->MapLabCodeIdToClass(labCodeId));
                    if (fCommentField)
                        entry->SetComment(fCommentField->AsString());
                    if (fRefIntervalField)
                        entry->SetNormalRange(fRefIntervalField->AsString());
                    if (fUnitStrField)
                        entry->SetUnitStr(fUnitStrField->AsString());
                } catch (const std::exception& e) {
                    fLog->SilentError(ExceptionMessage(e));
                }
                try {
                    ADestination->AddLabData(entry);
                } catch (const std::exception&) {
                    // A second result of the test in the same minute: the
                    // destination holds the first; this one goes with entry.
                }
                ++count;
            }
        }
        fLog->AddFmt(QStringLiteral("%s.ReadLabs(%d): Added %d rows in %d ms."),
                     {ClassName(this), APersonId, count, int(stopwatch.elapsed())}, TLogLevel::ltInfo);
        return true;
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.ReadLabs(%d): %s"), {ClassName(this), APersonId, ExceptionMessage(e)});
        return false;
    }
}
