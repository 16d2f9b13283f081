#include "LIB/Service/Ovrane.Expressions.Parser.h"

#include "LIB/Service/Morvel.MathParser.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <cmath>
#include <limits>

TExpressionParser::TExpressionParser(INumericSupplier* ANumSupplier, ILog* ALog, QObject* AParent)
    : QObject(AParent), FLog(ALog), FNumSupplier(ANumSupplier)
{
    OVRANE_ASSERT(FLog, QStringLiteral("Logger must be assigned"));
}

TExpressionParser::~TExpressionParser() = default;

bool TExpressionParser::TryParseExpression(const QString& AExpression, double& AValue)
{
    return TryParseExpression(QString(), AExpression, AValue);
}

bool TExpressionParser::TryParseExpression(const QString& ATargetVarName, const QString& AExpression,
                                           double& AValue)
{
    AValue = std::numeric_limits<double>::quiet_NaN();
    // A nested evaluation gives the outer one its target name back.
    const QString outerVarName = FTargetVarName;
    const bool nested = FNesting > 0;
    ++FNesting;
    bool result = false;
    try {
        if (FNesting > MaxNesting)
            throw EInvalidOperation(QStringLiteral("Expressions nested too deeply"));
        TMathParser parser;
        parser.OnGetVar = [this](TMathParser*, const QString& AVarName, long double& AValue, bool& AFound) {
            GetVar(AVarName, AValue, AFound);
        };
        parser.OnParseError = [this](TMathParser* ASender, int AParseError) {
            ParserError(ASender, AParseError);
        };
        FTargetVarName = ATargetVarName;
        parser.SetParseString(AExpression);
        const long double value = parser.Parse();
        // Handing the extended result out as a double overflows like the
        // platform's store does.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<double>::max())
            throw EOverflow(QStringLiteral("Floating point overflow"));
        AValue = static_cast<double>(value);
        result = !parser.ParseError();
    } catch (const std::exception& E) {
        FLog->SilentErrorFmt(
            QStringLiteral("%s.%s(%s): %s"),
            {ClassName(this), QStringLiteral("ParseExpression"), ATargetVarName, ExceptionMessage(E)});
        AValue = std::numeric_limits<double>::quiet_NaN();
        result = false;
    }
    --FNesting;
    if (nested)
        FTargetVarName = outerVarName;
    return result;
}

void TExpressionParser::GetVar(const QString& AVarName, long double& AValue, bool& AFound)
{
    AFound = false;
    if (AVarName.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        AValue = 1;
        AFound = true;
        return;
    }
    if (AVarName.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        AValue = 0;
        AFound = true;
        return;
    }
    if (OnTryGetLocalVariable)
        AFound = OnTryGetLocalVariable(this, AVarName, AValue);
    if (!AFound && FNumSupplier)
        AFound = FNumSupplier->TryGetNumber(AVarName, AValue);
    if (!AFound && fUseMinusOneIfMissing) {
        AValue = -1;
        AFound = true;
    }
}

void TExpressionParser::ParserError(TMathParser* ASender, int AParseError)
{
    FLastError = AParseError;
    const QString fmt = QStringLiteral("%s.ParserError: Error=%d, %s = %s");
    const QVariantList args = {ClassName(this), AParseError, FTargetVarName, ASender->ParseString()};
    if (AParseError == 3)
        FLog->AddFmt(fmt, args, TLogLevel::ltDebug);
    else
        FLog->SilentErrorFmt(fmt, args);
}
