#include "LIB/Service/Morvel.MathParser.h"

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// Limits of the extended range: ln of the largest extended value, and the
// largest value whose square is still an extended value.
constexpr long double ExpLimit = 11356.0L;
constexpr long double SqrLimit = 1E2466L;
constexpr long double TrigLimit = 9E18L;
constexpr long double RoundLimit = 1E9L;
constexpr int MaxExpLen = 4;

enum TErrorCode
{
    ErrParserStack = 1,
    ErrExpression = 3,
    ErrOperator = 4,
    ErrOpenParen = 5,
    ErrOpCloseParen = 6,
    ErrInvalidNum = 7
};

// Parser states. The "operand" states expect the start of an operand.
enum TState
{
    sStart,        // operand
    sExpr,         // expression at the top level
    sOParen,       // operand, after "("
    sParenExpr,    // "(" expression
    sParenClose,   // "(" expression ")"
    sFunc,         // function name
    sFuncOParen,   // operand, after function "("
    sFuncExpr,     // function "(" expression
    sFuncClose,    // function "(" expression ")"
    sPlus,         // operand, after expression "+"
    sMinus,        // operand, after expression "-"
    sTimes,        // operand, after term "*"
    sDivide,       // operand, after term "/"
    sExpo,         // operand, after power "^"
    sModu,         // operand, after factor MOD
    sNeg,          // primary expected, after a unary "-"
    sNum,          // number or variable
    sPrimary,      // primary
    sNegPrimary,   // "-" primary
    sPower,        // power
    sFactorFirst,  // factor that begins a term
    sFactorTimes,  // term "*" factor
    sFactorDivide, // term "/" factor
    sFactorExpo,   // power "^" factor
    sFactorModu,   // factor MOD factor
    sTermFirst,    // term that begins an expression
    sTermPlus,     // expression "+" term
    sTermMinus,    // expression "-" term
};

// Grammar symbols for the goto table.
enum TSymbol
{
    symExpression,
    symTerm,
    symFactor,
    symPower,
    symPrimary
};

// Productions.
enum TReduction
{
    rSum,          // expression := expression "+" term
    rDifference,   // expression := expression "-" term
    rExprTerm,     // expression := term
    rProduct,      // term := term "*" factor
    rQuotient,     // term := term "/" factor
    rTermFactor,   // term := factor
    rPower,        // factor := power "^" factor
    rModulo,       // factor := factor MOD factor
    rFactorPower,  // factor := power
    rNegate,       // power := "-" primary
    rPowerPrimary, // power := primary
    rParen,        // primary := "(" expression ")"
    rNumber,       // primary := number
    rFunction,     // primary := function "(" expression ")"
};

bool IsOperandState(int AState)
{
    switch (AState) {
    case sStart:
    case sOParen:
    case sFuncOParen:
    case sPlus:
    case sMinus:
    case sTimes:
    case sDivide:
    case sExpo:
    case sModu:
        return true;
    default:
        return false;
    }
}

bool IsAsciiLetter(QChar C)
{
    const char16_t u = C.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsDigit(QChar C)
{
    const char16_t u = C.unicode();
    return u >= '0' && u <= '9';
}

[[noreturn]] void RaiseInvalidOp()
{
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

// The floating-point exceptions of the platform: a NaN operand or result is
// an invalid operation, an infinite result of finite operands an overflow.
void CheckOperands(long double A, long double B)
{
    if (std::isnan(A) || std::isnan(B))
        RaiseInvalidOp();
}

long double CheckResult(long double AResult, long double A, long double B)
{
    if (std::isnan(AResult))
        RaiseInvalidOp();
    if (std::isinf(AResult) && std::isfinite(A) && std::isfinite(B))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return AResult;
}

// Nearest integer, halves to even, independent of the FPU rounding mode.
long double RoundHalfEven(long double X)
{
    const long double lower = std::floor(X);
    const long double diff = X - lower;
    if (diff < 0.5L)
        return lower;
    if (diff > 0.5L)
        return lower + 1;
    return std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
}

// Round to a 64-bit integer; outside its range an invalid operation.
qint64 RoundToInt64(long double X)
{
    if (std::isnan(X))
        RaiseInvalidOp();
    const long double r = RoundHalfEven(X);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        RaiseInvalidOp();
    return static_cast<qint64>(r);
}

// Text to extended, independent of the process locale.
bool TextToExtended(const QByteArray& AText, long double& AValue)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    errno = 0;
    const long double v = strtold_l(AText.constData(), &end, cLocale);
    if (end != AText.constData() + AText.size())
        return false;
    if (std::isinf(v)) // overflow; an underflow gives 0 or a denormal
        return false;
    AValue = v;
    return true;
}

} // namespace

TMathParser::TMathParser() = default;
TMathParser::~TMathParser() = default;

void TMathParser::SetParseString(const QString& AInput)
{
    QString input = AInput;
    for (QChar& c : input) {
        const char16_t u = c.unicode();
        if (u == '\t' || u == '\n' || u == '\r') {
            c = QLatin1Char(' ');
            continue;
        }
        if (IsAsciiLetter(c) || IsDigit(c))
            continue;
        switch (u) {
        case ' ':
        case '!':
        case '(':
        case ')':
        case '*':
        case '+':
        case '-':
        case '.':
        case '/':
        case '^':
        case '_':
            continue;
        default:
            throw Exception(
                Format(QStringLiteral("%s.SetInput(\"%s\") "), {ClassName(this), AInput.left(24)}));
        }
    }
    FInput = input;
}

void TMathParser::ReadNumber()
{
    const int start = FPosition;
    const int length = FInput.size();
    bool dot = false;
    while (FPosition < length) {
        const QChar c = FInput.at(FPosition);
        if (IsDigit(c)) {
            ++FPosition;
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            ++FPosition;
        } else {
            break;
        }
    }
    if (FPosition < length && FInput.at(FPosition).toUpper() == QLatin1Char('E')) {
        ++FPosition;
        if (FPosition < length &&
            (FInput.at(FPosition) == QLatin1Char('+') || FInput.at(FPosition) == QLatin1Char('-')))
            ++FPosition;
        for (int n = 0; n < MaxExpLen && FPosition < length && IsDigit(FInput.at(FPosition)); ++n)
            ++FPosition;
    }
    QString text = FInput.mid(start, FPosition - start);
    if (text == QLatin1String(".")) {
        FTokenType = TokenTypes::Bad;
        return;
    }
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    FTokenType = TokenTypes::Num;
    if (!TextToExtended(text.toLatin1(), FTokenValue)) {
        FMathError = true;
        FTokenError = ErrInvalidNum;
    }
}

void TMathParser::ReadWord()
{
    static const QStringList builtIn = {
        QStringLiteral("ABS"), QStringLiteral("ATAN"), QStringLiteral("TAN"),   QStringLiteral("COS"),
        QStringLiteral("EXP"), QStringLiteral("LN"),   QStringLiteral("ROUND"), QStringLiteral("SIGN"),
        QStringLiteral("SIN"), QStringLiteral("SQRT"), QStringLiteral("SQR"),   QStringLiteral("TRUNC")};
    const int length = FInput.size();
    int letters = FPosition;
    while (letters < length && IsAsciiLetter(FInput.at(letters)))
        ++letters;
    int word = letters;
    while (word < length) {
        const QChar c = FInput.at(word);
        if (IsAsciiLetter(c) || IsDigit(c) || c == QLatin1Char('_') || c == QLatin1Char('.'))
            ++word;
        else
            break;
    }
    const QString L = FInput.mid(FPosition, letters - FPosition).toUpper();
    const QString W = FInput.mid(FPosition, word - FPosition);
    if (builtIn.contains(L)) {
        FTokenType = TokenTypes::Func;
        FTokenFuncName = L;
        FPosition = letters;
    } else if (IsFunction(W)) {
        FTokenType = TokenTypes::Func;
        FTokenFuncName = W.toUpper();
        FPosition = word;
    } else if (L == QLatin1String("MOD")) {
        FTokenType = TokenTypes::Modu;
        FPosition = letters;
    } else {
        FPosition = word;
        if (W.compare(QLatin1String("NOW"), Qt::CaseInsensitive) == 0) {
            FTokenType = TokenTypes::Num;
            FTokenValue = Now().Value;
            return;
        }
        long double value = 0;
        bool found = false;
        if (OnGetVar)
            OnGetVar(this, W, value, found);
        if (found) {
            // A variable that holds no finite number fails the evaluation as
            // an overflow of the arithmetic does; it never becomes its result.
            if (std::isnan(value))
                throw EInvalidOp(Format(QStringLiteral("Variable %s is not a number"), {W}));
            if (std::isinf(value))
                throw EOverflow(Format(QStringLiteral("Variable %s is infinite"), {W}));
            FTokenType = TokenTypes::Num;
            FTokenValue = value;
        } else {
            FTokenType = TokenTypes::Bad;
        }
    }
}

TokenTypes TMathParser::NextToken()
{
    const int length = FInput.size();
    while (FPosition < length && FInput.at(FPosition) == QLatin1Char(' '))
        ++FPosition;
    FTokenValue = 0;
    FTokenFuncName.clear();
    if (FPosition >= length) {
        FTokenType = TokenTypes::EOL;
        return FTokenType;
    }
    const QChar c = FInput.at(FPosition);
    if (c == QLatin1Char('!')) {
        ++FPosition;
        FTokenType = TokenTypes::ERR;
    } else if (IsDigit(c) || c == QLatin1Char('.')) {
        ReadNumber();
    } else if (IsAsciiLetter(c)) {
        ReadWord();
    } else {
        ++FPosition;
        switch (c.unicode()) {
        case '+':
            FTokenType = TokenTypes::Plus;
            break;
        case '-':
            FTokenType = TokenTypes::Minus;
            break;
        case '*':
            FTokenType = TokenTypes::Times;
            break;
        case '/':
            FTokenType = TokenTypes::Divide;
            break;
        case '^':
            FTokenType = TokenTypes::Expo;
            break;
        case '(':
            FTokenType = TokenTypes::OParen;
            break;
        case ')':
            FTokenType = TokenTypes::CParen;
            break;
        default:
            FTokenType = TokenTypes::Bad;
            break;
        }
    }
    return FTokenType;
}

bool TMathParser::Shift(int AState)
{
    if (FStackTop + 1 >= ParserStackSize) {
        FTokenError = ErrParserStack;
        return false;
    }
    TokenRec& entry = FStack[++FStackTop];
    entry.State = AState;
    entry.Value = FTokenValue;
    entry.FuncName = FTokenFuncName;
    NextToken();
    return true;
}

int TMathParser::GotoState(int ASymbol, int AStateBelow) const
{
    switch (ASymbol) {
    case symExpression:
        switch (AStateBelow) {
        case sStart:
            return sExpr;
        case sOParen:
            return sParenExpr;
        case sFuncOParen:
            return sFuncExpr;
        }
        break;
    case symTerm:
        switch (AStateBelow) {
        case sStart:
        case sOParen:
        case sFuncOParen:
            return sTermFirst;
        case sPlus:
            return sTermPlus;
        case sMinus:
            return sTermMinus;
        }
        break;
    case symFactor:
        switch (AStateBelow) {
        case sStart:
        case sOParen:
        case sFuncOParen:
        case sPlus:
        case sMinus:
            return sFactorFirst;
        case sTimes:
            return sFactorTimes;
        case sDivide:
            return sFactorDivide;
        case sExpo:
            return sFactorExpo;
        case sModu:
            return sFactorModu;
        }
        break;
    case symPower:
        if (IsOperandState(AStateBelow))
            return sPower;
        break;
    case symPrimary:
        if (AStateBelow == sNeg)
            return sNegPrimary;
        if (IsOperandState(AStateBelow))
            return sPrimary;
        break;
    }
    // Unreachable with the action table below.
    throw EInvalidOperation(QStringLiteral("Invalid reduction"));
}

long double TMathParser::ApplyFunction(const QString& AName, long double X)
{
    if (AName == QLatin1String("ABS"))
        return std::fabs(X);
    if (std::isnan(X))
        RaiseInvalidOp();
    if (AName == QLatin1String("ATAN"))
        return std::atan(X);
    if (AName == QLatin1String("TAN"))
        return CheckResult(std::tan(X), X, 0);
    if (AName == QLatin1String("COS") || AName == QLatin1String("SIN")) {
        if (X < -TrigLimit || X > TrigLimit) {
            FMathError = true;
            return 0;
        }
        return AName == QLatin1String("COS") ? std::cos(X) : std::sin(X);
    }
    if (AName == QLatin1String("EXP")) {
        if (X < -ExpLimit || X > ExpLimit) {
            FMathError = true;
            return 0;
        }
        return std::exp(X);
    }
    if (AName == QLatin1String("LN")) {
        if (X <= 0) {
            FMathError = true;
            return 0;
        }
        return std::log(X);
    }
    if (AName == QLatin1String("ROUND") || AName == QLatin1String("TRUNC")) {
        if (X < -RoundLimit || X > RoundLimit) {
            FMathError = true;
            return 0;
        }
        return AName == QLatin1String("ROUND") ? RoundHalfEven(X) : std::trunc(X);
    }
    if (AName == QLatin1String("SQRT")) {
        if (X < 0) {
            FMathError = true;
            return 0;
        }
        return std::sqrt(X);
    }
    if (AName == QLatin1String("SQR")) {
        if (X < -SqrLimit || X > SqrLimit) {
            FMathError = true;
            return 0;
        }
        return X * X;
    }
    return CheckResult(CallFunction(AName, X), X, 0);
}

void TMathParser::Reduce(int AReduction)
{
    // The value of the new entry; a math error leaves 0 in place.
    long double value = 0;
    int pop = 1;
    int symbol = symExpression;
    const TokenRec& top = FStack[FStackTop];
    switch (AReduction) {
    case rSum:
    case rDifference:
    case rProduct:
    case rQuotient:
    case rPower:
    case rModulo: {
        pop = 3;
        const long double a = FStack[FStackTop - 2].Value;
        const long double b = top.Value;
        CheckOperands(a, b);
        switch (AReduction) {
        case rSum:
            value = CheckResult(a + b, a, b);
            symbol = symExpression;
            break;
        case rDifference:
            value = CheckResult(a - b, a, b);
            symbol = symExpression;
            break;
        case rProduct:
            value = CheckResult(a * b, a, b);
            symbol = symTerm;
            break;
        case rQuotient:
            if (b == 0)
                FMathError = true;
            else
                value = CheckResult(a / b, a, b);
            symbol = symTerm;
            break;
        case rPower:
            symbol = symFactor;
            if (a <= 0) {
                FMathError = true;
            } else {
                const long double exponent = b * std::log(a);
                if (exponent < -ExpLimit || exponent > ExpLimit)
                    FMathError = true;
                else
                    value = std::exp(exponent);
            }
            break;
        case rModulo:
            symbol = symFactor;
            if (b == 0) {
                FMathError = true;
            } else {
                const qint64 dividend = RoundToInt64(a);
                const qint64 divisor = RoundToInt64(b);
                if (divisor == 0)
                    throw EDivByZero(QStringLiteral("Division by zero"));
                // The remainder has the sign of the dividend; x MOD -1 is 0
                // (also for the smallest 64-bit integer).
                value = divisor == -1 ? 0 : static_cast<long double>(dividend % divisor);
            }
            break;
        }
        break;
    }
    case rExprTerm:
        value = top.Value;
        symbol = symExpression;
        break;
    case rTermFactor:
        value = top.Value;
        symbol = symTerm;
        break;
    case rFactorPower:
        value = top.Value;
        symbol = symFactor;
        break;
    case rNegate:
        pop = 2;
        value = -top.Value;
        symbol = symPower;
        break;
    case rPowerPrimary:
        value = top.Value;
        symbol = symPower;
        break;
    case rParen:
        pop = 3;
        value = FStack[FStackTop - 1].Value;
        symbol = symPrimary;
        break;
    case rNumber:
        value = top.Value;
        symbol = symPrimary;
        break;
    case rFunction:
        pop = 4;
        value = ApplyFunction(FStack[FStackTop - 3].FuncName, FStack[FStackTop - 1].Value);
        symbol = symPrimary;
        break;
    }
    FStackTop -= pop;
    TokenRec& entry = FStack[++FStackTop];
    entry.State = GotoState(symbol, FStack[FStackTop - 1].State);
    entry.Value = value;
    entry.FuncName.clear();
}

long double TMathParser::Parse()
{
    FPosition = 0;
    FTokenError = 0;
    FMathError = false;
    FParseError = false;
    FStackTop = 0;
    FStack[0] = TokenRec{sStart, 0, QString()};
    NextToken();
    bool accepted = false;
    while (!accepted && FTokenError == 0) {
        const int state = FStack[FStackTop].State;
        const TokenTypes token = FTokenType;
        if (IsOperandState(state) || state == sNeg) {
            if (token == TokenTypes::Num)
                Shift(sNum);
            else if (token == TokenTypes::Func)
                Shift(sFunc);
            else if (token == TokenTypes::OParen)
                Shift(sOParen);
            else if (token == TokenTypes::Minus && state != sNeg)
                Shift(sNeg);
            else if (token == TokenTypes::ERR) {
                FMathError = true;
                accepted = true;
            } else
                FTokenError = ErrExpression;
            continue;
        }
        switch (state) {
        case sExpr:
            if (token == TokenTypes::EOL)
                accepted = true;
            else if (token == TokenTypes::Plus)
                Shift(sPlus);
            else if (token == TokenTypes::Minus)
                Shift(sMinus);
            else
                FTokenError = ErrOperator;
            break;
        case sParenExpr:
        case sFuncExpr:
            if (token == TokenTypes::Plus)
                Shift(sPlus);
            else if (token == TokenTypes::Minus)
                Shift(sMinus);
            else if (token == TokenTypes::CParen)
                Shift(state == sParenExpr ? sParenClose : sFuncClose);
            else
                FTokenError = ErrOpCloseParen;
            break;
        case sFunc:
            if (token == TokenTypes::OParen)
                Shift(sFuncOParen);
            else
                FTokenError = ErrOpenParen;
            break;
        case sParenClose:
            Reduce(rParen);
            break;
        case sFuncClose:
            Reduce(rFunction);
            break;
        case sNum:
            Reduce(rNumber);
            break;
        case sPrimary:
            Reduce(rPowerPrimary);
            break;
        case sNegPrimary:
            Reduce(rNegate);
            break;
        case sPower:
            if (token == TokenTypes::Expo)
                Shift(sExpo);
            else
                Reduce(rFactorPower);
            break;
        case sFactorFirst:
            if (token == TokenTypes::Modu)
                Shift(sModu);
            else
                Reduce(rTermFactor);
            break;
        case sFactorTimes:
            Reduce(rProduct);
            break;
        case sFactorDivide:
            Reduce(rQuotient);
            break;
        case sFactorExpo:
            Reduce(rPower);
            break;
        case sFactorModu:
            Reduce(rModulo);
            break;
        case sTermFirst:
        case sTermPlus:
        case sTermMinus:
            if (token == TokenTypes::Times)
                Shift(sTimes);
            else if (token == TokenTypes::Divide)
                Shift(sDivide);
            else
                Reduce(state == sTermFirst ? rExprTerm : (state == sTermPlus ? rSum : rDifference));
            break;
        default:
            throw EInvalidOperation(QStringLiteral("Bad token state"));
        }
    }
    if (FTokenError != 0 && OnParseError)
        OnParseError(this, FTokenError);
    if (FMathError || FTokenError != 0) {
        FParseError = true;
        FParseValue = 0;
    } else {
        FParseError = false;
        FParseValue = FStack[FStackTop].Value;
    }
    return FParseValue;
}
