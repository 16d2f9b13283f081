#include "EPR/Problem/EPR.Problem.Narrator.h"

#include "EPR/Problem/EPR.Problem.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.List.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QObject>

TProblemNarrator::TProblemNarrator(IObjectList* AList, ILog* ALog) : TEprNarrator(ALog), fProblemList(AList) {}

void TProblemNarrator::ReadParams(const IParameters* AParams)
{
    TEprNarrator::ReadParams(AParams);
    fLineBreak = AParams && AParams->Flag(QStringLiteral("LineBreak"));
}

bool TProblemNarrator::TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue)
{
    ReadParams(AParams);
    AValue.clear();
    if (AVarName.compare(QLatin1String("Current"), Qt::CaseInsensitive) == 0)
        AValue = Current();
    else if (AVarName.compare(QLatin1String("Past"), Qt::CaseInsensitive) == 0)
        AValue = Past();
    else if (AVarName.compare(QLatin1String("AsKithXml"), Qt::CaseInsensitive) == 0)
        AValue = AsKithXml();
    else
        return false;
    return true;
}

QString TProblemNarrator::ProblemLine(const IClinProblem* AProblem) const
{
    QString line = Bold(EscapeText(AProblem->ProbCodeWithDot())) + QLatin1Char(' ') +
                   EscapeText(AProblem->GetProbName());
    if (AProblem->GetDebutPrecision() != 0)
        line += QStringLiteral(" (") + EscapeText(AProblem->GetProbDebutText()) + QLatin1Char(')');
    if (!AProblem->GetProbSummary().isEmpty())
        line += QStringLiteral(". ") + EscapeText(TrimEnding(AProblem->GetProbSummary()));
    return line;
}

QString TProblemNarrator::Lines(TProbStatus AStatus) const
{
    QString result;
    if (!fProblemList)
        return result;
    for (int i = 0; i < fProblemList->GetCount(); ++i) {
        const auto* problem = dynamic_cast<const IClinProblem*>(fProblemList->GetItem(i));
        if (!problem || problem->GetProbStatus() != AStatus)
            continue;
        result += ProblemLine(problem) + QStringLiteral("; ");
        if (fLineBreak)
            result += ParagraphBreak();
    }
    return result;
}

QString TProblemNarrator::Current() const
{
    return Lines(TProbStatus::psActive);
}

QString TProblemNarrator::Past() const
{
    return Lines(TProbStatus::psPrevious);
}

QString TProblemNarrator::AsKithXml() const
{
    QString result;
    if (!fProblemList)
        return result;
    for (int i = 0; i < fProblemList->GetCount(); ++i) {
        auto* problem = dynamic_cast<IClinProblem*>(fProblemList->GetItem(i));
        if (problem && problem->IsCurrent())
            result += problem->AsXML();
    }
    return result;
}
