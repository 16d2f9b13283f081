#pragma once
// Evaluation of small arithmetic expressions over named variables (form
// calculations, validation limits, visibility of template segments).
//
// Numbers are computed in x87 extended precision (long double on x86-64,
// 64-bit mantissa) and handed out as double; the number supplier answers in
// extended precision.

#include <QString>

// Answers variable names with numbers (the macro mediator).
class INumericSupplier
{
public:
    virtual ~INumericSupplier() = default;
    virtual bool TryGetNumber(const QString& AName, long double& AValue) = 0;
};

// Evaluation without a target variable.
class ICalculator
{
public:
    virtual ~ICalculator() = default;
    // False on a syntax or math error (AValue 0) or an exception (AValue NaN).
    virtual bool TryParseExpression(const QString& AExpression, double& AValue) = 0;
};

// Evaluation on behalf of a target variable (the item being computed).
class IExpressionParser
{
public:
    virtual ~IExpressionParser() = default;
    // The target variable of the evaluation under way.
    virtual QString GetVarName() const = 0;
    virtual bool TryParseExpression(const QString& ATargetVarName, const QString& AExpression,
                                    double& AValue) = 0;
};
