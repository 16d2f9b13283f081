#pragma once
// TExpressionParser: the expression service of a form. Every evaluation
// runs a fresh TMathParser whose variables are looked up here:
//   "true" is 1 and "false" 0 (without regard to case), then the caller's
//   own variables (OnTryGetLocalVariable), then the number supplier; with
//   UseMinusOneIfMissing a name still unknown is -1.
// Syntax errors are logged (code 3, the usual result of a variable without
// value, at debug level; others as silent errors) and answer false with 0;
// math errors answer false with 0; exceptions (a refused character, an
// unknown function, MOD by a divisor that rounds to 0, overflow, a variable
// whose value is NaN or infinite) are logged as silent errors and answer
// false with NaN.

#include "LIB/Service/Ovrane.Expressions.Interfaces.h"

#include <QObject>
#include <QString>
#include <functional>

class ILog;
class TMathParser;

// The caller's own variables: true with the value when the name is known.
using TExpressionVariableEvent =
    std::function<bool(IExpressionParser* AParser, const QString& AVarName, long double& AValue)>;

class TExpressionParser : public QObject, public ICalculator, public IExpressionParser
{
    Q_OBJECT
    Q_PROPERTY(bool UseMinusOneIfMissing READ UseMinusOneIfMissing WRITE SetUseMinusOneIfMissing)
    Q_PROPERTY(int LastError READ LastError)

public:
    // ANumSupplier may be null; ALog is required ("Logger must be assigned").
    TExpressionParser(INumericSupplier* ANumSupplier, ILog* ALog, QObject* AParent = nullptr);
    ~TExpressionParser() override;

    // ICalculator: evaluation with an empty target name.
    bool TryParseExpression(const QString& AExpression, double& AValue) override;
    // IExpressionParser
    QString GetVarName() const override { return FTargetVarName; }
    bool TryParseExpression(const QString& ATargetVarName, const QString& AExpression,
                            double& AValue) override;

    bool UseMinusOneIfMissing() const { return fUseMinusOneIfMissing; }
    void SetUseMinusOneIfMissing(bool AValue) { fUseMinusOneIfMissing = AValue; }
    // Code of the last syntax error reported; never reset.
    int LastError() const { return FLastError; }
    INumericSupplier* NumSupplier() const { return FNumSupplier; }

    TExpressionVariableEvent OnTryGetLocalVariable;

    // Evaluations that start inside a variable lookup of another one (a
    // calculated variable that is itself an expression) nest; beyond this
    // depth the evaluation fails instead of exhausting the stack.
    static constexpr int MaxNesting = 32;

private:
    void GetVar(const QString& AVarName, long double& AValue, bool& AFound);
    void ParserError(TMathParser* ASender, int AParseError);

    ILog* FLog;
    INumericSupplier* FNumSupplier;
    bool fUseMinusOneIfMissing = false;
    QString FTargetVarName;
    int FLastError = 0;
    int FNesting = 0;
};
