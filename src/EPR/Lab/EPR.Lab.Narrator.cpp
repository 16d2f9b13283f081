#include "EPR/Lab/EPR.Lab.Narrator.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.List.h"

#include <algorithm>
#include <cmath>

qint64 TDateComparer::SecondKey(TDateTime ATimeStamp)
{
    return std::llround(ATimeStamp.Value * SecsPerDay);
}

void TDateComparer::Sort(std::vector<TVmrLabDataFragment*>& AEntries) const
{
    struct TKeyed
    {
        qint64 Second;
        int LabCodeId;
        TVmrLabDataFragment* Entry;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(AEntries.size());
    for (TVmrLabDataFragment* entry : AEntries)
        keyed.push_back({SecondKey(entry->TimeStamp()), entry->LabCodeId(), entry});
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& A, const TKeyed& B) {
        if (A.Second != B.Second)
            return A.Second > B.Second;
        return A.LabCodeId < B.LabCodeId;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        AEntries[i] = keyed[i].Entry;
}

TLabNarrator::TLabNarrator(TLabDataContainer* ALabData, ILog* ALog) : TEprNarrator(ALog), fLabData(ALabData)
{
}

TLabNarrator::~TLabNarrator() = default;

QString TLabNarrator::NonBreakingSpace() const
{
    switch (OutputFormat()) {
    case TOutputFormat::outRtf:
        return QStringLiteral("\\~");
    case TOutputFormat::outHtml:
        return QStringLiteral("&nbsp;");
    case TOutputFormat::outPlain:
        break;
    }
    return QStringLiteral(" ");
}

bool TLabNarrator::TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue)
{
    AValue.clear();
    // ReadParams only reads.
    ReadParams(const_cast<IParameters*>(AParams));
    fMaxAge = AParams ? AParams->ReadFloat(QStringLiteral("MaxAge"), 1.0) : 1.0;
    fBreakOnDate = AParams ? AParams->ReadBool(QStringLiteral("BreakOnDate"), false) : false;
    Output().clear();
    fLabOutputList.clear();
    fLastDate = Now();
    if (AVarName.compare(QLatin1String("Latest"), Qt::CaseInsensitive) != 0)
        return false;
    if (fLabData) {
        const TDateTime now = Now();
        fLabData->Traverse([&](TVmrLabDataFragment* AEntry) {
            if (now - AEntry->TimeStamp() < fMaxAge)
                fLabOutputList.push_back(AEntry);
        });
    }
    fComparer.Sort(fLabOutputList);
    for (TVmrLabDataFragment* entry : fLabOutputList)
        WriteEntry(entry);
    fLabOutputList.clear();
    AValue = Output().join(QString()).remove(QStringLiteral("\r\n"));
    return true;
}

void TLabNarrator::WriteEntry(TVmrLabDataFragment* AEntry)
{
    if (AEntry->LabCodeId() <= 0)
        return;
    const TDateTime day = DateOf(AEntry->TimeStamp());
    if (day != DateOf(fLastDate)) {
        if (fBreakOnDate)
            Output().append(ParagraphBreak());
        Output().append(Bold(DateToStr(day) + QStringLiteral(": ")));
        fLastDate = day;
    }
    QString text = EscapeText(AEntry->LabName()) + QLatin1Char(':') + NonBreakingSpace();
    const TArithmeticComp comp = AEntry->ArithmeticComp();
    if (comp > TArithmeticComp::acEqual)
        text += EscapeText(GlobalArithmeticCompConverter()->ToText(comp)) + QLatin1Char(' ');
    if (AEntry->HasNumericData())
        text += Format(QStringLiteral("%g"), {AEntry->Value()});
    else if (!fNumericOnly)
        text += EscapeText(AEntry->TextResult().trimmed());
    if (AEntry->DevInd() != TDevIndicator::diNone)
        text += fUseGenericMarker ? QStringLiteral("*") : QString();
    Output().append(RtfGroup(text + QStringLiteral("; ")));
}
