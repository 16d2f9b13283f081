#pragma once
// TMathParser: a table-driven shift-reduce evaluator of one arithmetic
// expression. Each Parse reads and computes in one pass; no tree is built.
//
// Grammar (lowest precedence first):
//   expression := expression "+" term | expression "-" term | term
//   term       := term "*" factor | term "/" factor | factor
//   factor     := power "^" factor | factor MOD factor | power
//   power      := "-" primary | primary
//   primary    := "(" expression ")" | number | variable | NOW | function "(" expression ")"
// "^" is right-associative; the unary minus takes one primary (-2^2 is
// (-2)^2, --2 is refused). The left operand of MOD must be the first factor
// of its term: 7 MOD 3 * 2 is (7 MOD 3) * 2, 2 * 7 MOD 3 is refused.
//
// Values are x87 extended precision (long double) throughout. The stack holds
// 24 entries including the start entry, which bounds the nesting depth.
//
// Error codes (TokenError): 1 stack full, 3 operand expected, 4 operator or
// end expected, 5 "(" expected after a function name, 6 operator or ")"
// expected, 7 number does not convert. A math error (division by 0, a power
// of a base <= 0, a function outside its range, "!" where an operand is
// expected) makes the result an error without a code. Arithmetic overflow
// raises EOverflow; an invalid operation (NaN) raises EInvalidOp; MOD by a
// divisor that rounds to 0 raises EDivByZero.

#include "LIB/Service/Morvel.MathParser.StdFunctions.h"

#include <QString>
#include <array>
#include <functional>

enum class TokenTypes
{
    Plus,
    Minus,
    Times,
    Divide,
    Expo,
    OParen,
    CParen,
    Num,
    Func,
    EOL,
    Bad,
    ERR,
    Modu
};

class TMathParser : public TStdFunctions
{
public:
    using TGetVarEvent =
        std::function<void(TMathParser* Sender, const QString& VarName, long double& Value, bool& Found)>;
    using TParseErrorEvent = std::function<void(TMathParser* Sender, int ParseError)>;

    static constexpr int ParserStackSize = 24;

    TMathParser();
    ~TMathParser() override;

    // Takes the input: tab, line feed and carriage return become blanks; any
    // character other than a blank, "!", "(", ")", "*", "+", "-", ".", "/",
    // a digit, an ASCII letter, "^" or "_" raises
    // Exception "TMathParser.SetInput("<first 24 characters>") ".
    void SetParseString(const QString& AInput);
    QString ParseString() const { return FInput; }

    // Evaluates the input; sets ParseValue, ParseError and TokenError and
    // answers ParseValue (0 after an error).
    long double Parse();

    long double ParseValue() const { return FParseValue; }
    bool ParseError() const { return FParseError; }
    int TokenError() const { return FTokenError; }
    bool MathError() const { return FMathError; }

    // Asked for every variable name (other than NOW). A value found that is
    // NaN raises EInvalidOp, an infinite one EOverflow.
    TGetVarEvent OnGetVar;
    // Called with the error code when a parse ends with one.
    TParseErrorEvent OnParseError;

private:
    struct TokenRec
    {
        int State = 0;
        long double Value = 0;
        QString FuncName;
    };

    TokenTypes NextToken();
    void ReadNumber();
    void ReadWord();
    bool Shift(int AState);
    void Reduce(int AReduction);
    int GotoState(int ASymbol, int AStateBelow) const;
    long double ApplyFunction(const QString& AName, long double AValue);

    QString FInput;
    int FPosition = 0;
    TokenTypes FTokenType = TokenTypes::EOL;
    long double FTokenValue = 0;
    QString FTokenFuncName;
    std::array<TokenRec, ParserStackSize> FStack;
    int FStackTop = -1;
    long double FParseValue = 0;
    bool FParseError = false;
    bool FMathError = false;
    int FTokenError = 0;
};
