#include "LIB/Service/Morvel.MathParser.StdFunctions.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <cmath>

TStdFunctions::TStdFunctions()
{
    for (const char* name : {"ISPOS", "IS_POS", "POS", "HASDATA", "HAS_DATA"})
        RegisterFunction(QLatin1String(name), &TStdFunctions::IsPos);
    for (const char* name : {"ISNEG", "IS_NEG", "NEG"})
        RegisterFunction(QLatin1String(name), &TStdFunctions::IsNeg);
    for (const char* name : {"ISNULL", "IS_NULL", "IS0", "ISZERO", "IS_ZERO"})
        RegisterFunction(QLatin1String(name), &TStdFunctions::IsNull);
    RegisterFunction(QStringLiteral("NONNEG"), &TStdFunctions::NonNeg);
    RegisterFunction(QStringLiteral("NONPOS"), &TStdFunctions::NonPos);
    RegisterFunction(QStringLiteral("SIGN"), &TStdFunctions::Sign);
}

TStdFunctions::~TStdFunctions() = default;

void TStdFunctions::RegisterFunction(const QString& AFunctionName, TFunctionEvent AOnCall)
{
    const QString key = AFunctionName.toUpper();
    if (FFunctions.contains(key))
        throw EListError(QStringLiteral("String list does not allow duplicates"));
    FFunctions.insert(key, TFunctionInfo{AFunctionName, std::move(AOnCall)});
}

bool TStdFunctions::IsFunction(const QString& AName) const
{
    return FFunctions.contains(AName.toUpper());
}

long double TStdFunctions::CallFunction(const QString& AName, long double AValue) const
{
    const auto it = FFunctions.constFind(AName.toUpper());
    if (it == FFunctions.constEnd())
        throw Exception(Format(QStringLiteral("Unknown function: %s"), {AName}));
    if (!it->OnCall)
        throw Exception(Format(QStringLiteral("OnCall unassigned: %s"), {AName}));
    // The functions compare their argument; a comparison with NaN is an
    // invalid operation, as on the x87 unit.
    if (std::isnan(AValue))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return it->OnCall(AValue);
}

QStringList TStdFunctions::FunctionNames() const
{
    QStringList names;
    for (const TFunctionInfo& info : FFunctions)
        names.append(info.Name);
    return names;
}

QVariant TStdFunctions::ScriptCall(const QString& AMethodName, const QVariantList& AParams) const
{
    long double (*method)(long double) = nullptr;
    if (AMethodName.compare(QLatin1String("IsNull"), Qt::CaseInsensitive) == 0)
        method = &TStdFunctions::IsNull;
    else if (AMethodName.compare(QLatin1String("IsPos"), Qt::CaseInsensitive) == 0)
        method = &TStdFunctions::IsPos;
    else if (AMethodName.compare(QLatin1String("IsNeg"), Qt::CaseInsensitive) == 0)
        method = &TStdFunctions::IsNeg;
    else
        throw Exception(Format(QStringLiteral("Unknown method: %s"), {AMethodName}));
    if (AParams.isEmpty())
        throw EArgumentOutOfRangeException(Format(QStringLiteral("%s: parameter missing"), {AMethodName}));
    return QVariant(static_cast<double>(method(AParams.first().toDouble())));
}
