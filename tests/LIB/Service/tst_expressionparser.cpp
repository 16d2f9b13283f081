// The expression evaluator (TMathParser with its standard functions) and the
// expression service of the forms (TExpressionParser).

#include "LIB/Service/Morvel.MathParser.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Expressions.Parser.h"
#include "common/MacrosTestLog.h"

#include <QHash>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Variables known to the bare parser in the tables below.
const QHash<QString, long double>& Variables()
{
    static const QHash<QString, long double> vars = {
        {QStringLiteral("x"), 3},         {QStringLiteral("y"), 2},
        {QStringLiteral("zero"), 0},      {QStringLiteral("Patient.Age"), 42},
        {QStringLiteral("big"), 1E4000L},
    };
    return vars;
}

struct TOutcome
{
    long double Value = 0;
    bool Error = false;
    bool Math = false;
    int Code = 0;
    QList<int> Reported; // codes passed to OnParseError
};

TOutcome Evaluate(const QString& AExpression)
{
    TMathParser parser;
    TOutcome outcome;
    parser.OnGetVar = [](TMathParser*, const QString& AName, long double& AValue, bool& AFound) {
        AFound = Variables().contains(AName);
        if (AFound)
            AValue = Variables().value(AName);
    };
    parser.OnParseError = [&outcome](TMathParser*, int ACode) { outcome.Reported.append(ACode); };
    parser.SetParseString(AExpression);
    outcome.Value = parser.Parse();
    outcome.Error = parser.ParseError();
    outcome.Math = parser.MathError();
    outcome.Code = parser.TokenError();
    if (outcome.Value != parser.ParseValue())
        qFatal("Parse and ParseValue differ");
    return outcome;
}

QString Nested(int APairs, const QString& AInner)
{
    return QString(APairs, QLatin1Char('(')) + AInner + QString(APairs, QLatin1Char(')'));
}

// A number supplier with a fixed table.
class TTableSupplier : public INumericSupplier
{
public:
    QHash<QString, long double> Values;
    QStringList Asked;
    bool TryGetNumber(const QString& AName, long double& AValue) override
    {
        Asked.append(AName);
        if (!Values.contains(AName))
            return false;
        AValue = Values.value(AName);
        return true;
    }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// A form whose published numbers are not finite (names are read without
// regard to case).
class TNonFiniteForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Nan READ NotANumber)
    Q_PROPERTY(double Inf READ Infinite)
public:
    double NotANumber() const { return std::numeric_limits<double>::quiet_NaN(); }
    double Infinite() const { return std::numeric_limits<double>::infinity(); }
};

class TestExpressionParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Expressions that evaluate: precedence, associativity, MOD, unary minus,
    // number forms, functions and variables.
    void values_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("exact"); // false: up to the rounding of exp, ln and the like
        // precedence and associativity
        QTest::newRow("times before plus") << "1+2*3" << 7.0 << true;
        QTest::newRow("parentheses") << "(1+2)*3" << 9.0 << true;
        QTest::newRow("minus left-associative") << "10-4-3" << 3.0 << true;
        QTest::newRow("divide left-associative") << "100/10/5" << 2.0 << true;
        QTest::newRow("mixed") << "1-2*3+4" << -1.0 << true;
        QTest::newRow("power before times") << "2*3^2" << 18.0 << true;
        QTest::newRow("power right-associative") << "2^3^2" << 512.0 << false;
        QTest::newRow("square root as power") << "2^0.5" << std::sqrt(2.0) << false;
        QTest::newRow("blanks and line breaks") << " 1 +\t2\r\n* 3 " << 7.0 << true;
        // unary minus
        QTest::newRow("negated parentheses") << "-(2^2)" << -4.0 << true;
        QTest::newRow("binary then unary minus") << "3--2" << 5.0 << true;
        QTest::newRow("minus of minus in parentheses") << "-(-2)" << 2.0 << true;
        QTest::newRow("unary minus after times") << "x*-y" << -6.0 << true;
        QTest::newRow("negative exponent") << "2^-1" << 0.5 << false;
        QTest::newRow("negated variable") << "-x" << -3.0 << true;
        QTest::newRow("unary minus after plus") << "1+-2" << -1.0 << true;
        // MOD
        QTest::newRow("MOD before times") << "7 MOD 3 * 2" << 2.0 << true;
        QTest::newRow("MOD of parenthesised product") << "(2*7) MOD 3" << 2.0 << true;
        QTest::newRow("power before MOD on the right") << "2 MOD 3 ^ 2" << 2.0 << true;
        QTest::newRow("power before MOD on the left") << "2 ^ 3 MOD 3" << 2.0 << true;
        QTest::newRow("MOD left-associative") << "17 MOD 7 MOD 2" << 1.0 << true;
        QTest::newRow("MOD keeps the sign of the dividend") << "-7 MOD 3" << -1.0 << true;
        QTest::newRow("negative divisor") << "7 MOD -3" << 1.0 << true;
        QTest::newRow("MOD after plus") << "1 + 7 MOD 4" << 4.0 << true;
        QTest::newRow("mod in small letters") << "7 mod 3" << 1.0 << true;
        QTest::newRow("MOD rounds halves to even (8)") << "7.5 MOD 5" << 3.0 << true;
        QTest::newRow("MOD rounds halves to even (6)") << "6.5 MOD 4" << 2.0 << true;
        QTest::newRow("MOD rounds the divisor") << "7 MOD 2.6" << 1.0 << true;
        QTest::newRow("MOD runs into a number") << "7 MOD3" << 1.0 << true;
        QTest::newRow("MOD by minus one") << "-9223372036854775808 MOD -1" << 0.0 << true;
        // numbers
        QTest::newRow("leading point") << ".5+1" << 1.5 << true;
        QTest::newRow("exponent") << "2e3" << 2000.0 << true;
        QTest::newRow("negative exponent form") << "2E-3" << 0.002 << true;
        QTest::newRow("signed exponent") << "1.5e+2" << 150.0 << true;
        QTest::newRow("trailing point") << "1.+1" << 2.0 << true;
        QTest::newRow("leading zeros") << "007" << 7.0 << true;
        QTest::newRow("decimal fraction") << "0.1" << 0.1 << true;
        QTest::newRow("extended sum rounds like double") << "0.1+0.2" << 0.30000000000000000 << true;
        QTest::newRow("underflow gives zero") << "1e-5000" << 0.0 << true;
        // built-in functions
        QTest::newRow("SQR") << "SQR(3)" << 9.0 << true;
        QTest::newRow("SQRT") << "SQRT(16)" << 4.0 << true;
        QTest::newRow("SQRT and SQR") << "SQRT(16)+SQR(2)" << 8.0 << true;
        QTest::newRow("ABS") << "ABS(-2.5)" << 2.5 << true;
        QTest::newRow("ABS of parentheses") << "ABS((-3))" << 3.0 << true;
        QTest::newRow("LN") << "LN(1)" << 0.0 << true;
        QTest::newRow("EXP") << "EXP(0)" << 1.0 << true;
        QTest::newRow("EXP and LN") << "LN(EXP(2))" << 2.0 << false;
        QTest::newRow("ROUND half down to even") << "ROUND(2.5)" << 2.0 << true;
        QTest::newRow("ROUND half up to even") << "ROUND(3.5)" << 4.0 << true;
        QTest::newRow("ROUND negative half") << "ROUND(-2.5)" << -2.0 << true;
        QTest::newRow("ROUND") << "ROUND(2.6)" << 3.0 << true;
        QTest::newRow("TRUNC toward zero") << "TRUNC(-2.7)" << -2.0 << true;
        QTest::newRow("SIN") << "SIN(0)" << 0.0 << true;
        QTest::newRow("COS") << "COS(0)" << 1.0 << true;
        QTest::newRow("TAN") << "TAN(0)" << 0.0 << true;
        QTest::newRow("ATAN") << "ATAN(1)*4" << M_PI << false;
        QTest::newRow("function names ignore case") << "sqrt(9)" << 3.0 << true;
        QTest::newRow("blank before parenthesis") << "SQR (3)" << 9.0 << true;
        // registered functions
        QTest::newRow("SIGN negative") << "SIGN(-4)" << -1.0 << true;
        QTest::newRow("SIGN zero") << "sign(0)" << 0.0 << true;
        QTest::newRow("SIGN positive") << "SIGN(0.1)" << 1.0 << true;
        QTest::newRow("HASDATA") << "HASDATA(x)" << 1.0 << true;
        QTest::newRow("HAS_DATA of -1") << "HAS_DATA(-1)" << 0.0 << true;
        QTest::newRow("ISPOS") << "ISPOS(x)" << 1.0 << true;
        QTest::newRow("IS_POS of 0") << "IS_POS(0)" << 0.0 << true;
        QTest::newRow("POS") << "POS(2)" << 1.0 << true;
        QTest::newRow("isPos ignores case") << "isPos(x)" << 1.0 << true;
        QTest::newRow("ISNEG") << "ISNEG(-1)" << 1.0 << true;
        QTest::newRow("IS_NEG") << "IS_NEG(1)" << 0.0 << true;
        QTest::newRow("NEG") << "NEG(-3)" << 1.0 << true;
        QTest::newRow("ISNULL") << "ISNULL(1)" << 0.0 << true;
        QTest::newRow("IS_NULL") << "IS_NULL(zero)" << 1.0 << true;
        QTest::newRow("IS0") << "IS0(0)" << 1.0 << true;
        QTest::newRow("ISZERO") << "ISZERO(0)" << 1.0 << true;
        QTest::newRow("IS_ZERO") << "IS_ZERO(2)" << 0.0 << true;
        QTest::newRow("NONNEG of 0") << "NONNEG(0)" << 1.0 << true;
        QTest::newRow("NONNEG of -1") << "NONNEG(-1)" << 0.0 << true;
        QTest::newRow("NONPOS of 0") << "NONPOS(0)" << 1.0 << true;
        QTest::newRow("NONPOS of 1") << "NONPOS(1)" << 0.0 << true;
        QTest::newRow("function in function") << "HASDATA(SQR(x)-9)" << 0.0 << true;
        // variables
        QTest::newRow("dotted variable name") << "Patient.Age" << 42.0 << true;
        QTest::newRow("dotted variable in arithmetic") << "Patient.Age / 2 + x" << 24.0 << true;
        // nesting: 21 pairs fill the stack exactly
        QTest::newRow("21 nested parentheses") << Nested(21, "5") << 5.0 << true;
        QTest::newRow("nested functions")
            << "SQR(SQR(SQR(SQR(SQR(SQR(SQR(SQR(SQR(SQR(1))))))))))" << 1.0 << true;
    }
    void values()
    {
        QFETCH(QString, expression);
        QFETCH(double, expected);
        QFETCH(bool, exact);
        const TOutcome outcome = Evaluate(expression);
        QVERIFY2(!outcome.Error, qPrintable(QStringLiteral("code %1").arg(outcome.Code)));
        QCOMPARE(outcome.Code, 0);
        QVERIFY(outcome.Reported.isEmpty());
        const double value = static_cast<double>(outcome.Value);
        const double tolerance = exact ? 0.0 : std::fabs(expected) * 1e-15;
        QVERIFY2(
            std::fabs(value - expected) <= tolerance,
            qPrintable(QString::number(value, 'g', 17) + " expected " + QString::number(expected, 'g', 17)));
    }

    // Extended precision is kept through the whole evaluation.
    void extendedPrecision()
    {
        // 2^62 + 1 is exact in extended precision (64-bit mantissa) but not in double.
        const TOutcome outcome = Evaluate("4611686018427387904 + 1 - 4611686018427387904");
        QCOMPARE(static_cast<double>(outcome.Value), 1.0);
        QVERIFY(Evaluate("10^4931").Value > 1E4930L);
        QCOMPARE(static_cast<double>(Evaluate("big/big").Value), 1.0);
    }

    // Syntax errors: the code, reported once through OnParseError, value 0.
    void syntaxErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("code");
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("blanks only") << "   " << 3;
        QTest::newRow("double unary minus") << "--2" << 3;
        QTest::newRow("blank between unary minuses") << "- -2" << 3;
        QTest::newRow("missing right operand") << "1+" << 3;
        QTest::newRow("operator first") << "*2" << 3;
        QTest::newRow("empty parentheses") << "()" << 3;
        QTest::newRow("MOD without right operand") << "1 MOD" << 3;
        QTest::newRow("MOD first") << "MOD 2" << 3;
        QTest::newRow("lone point") << "." << 3;
        QTest::newRow("point as operand") << "1 + ." << 3;
        QTest::newRow("unknown variable") << "unknown+1" << 3;
        QTest::newRow("underscore first") << "_x" << 3;
        QTest::newRow("unknown function name is a variable") << "FOO(1)" << 3;
        QTest::newRow("caret as operand") << "2*^3" << 3;
        QTest::newRow("closing parenthesis at the end") << "1)" << 4;
        QTest::newRow("number then parenthesis") << "2(3)" << 4;
        QTest::newRow("two numbers") << "2 3" << 4;
        QTest::newRow("MOD after product") << "2 * 7 MOD 3" << 4;
        QTest::newRow("MOD after quotient") << "8 / 2 MOD 3" << 4;
        QTest::newRow("second point") << "1.2.3" << 4;
        QTest::newRow("unknown variable after a value") << "1 unknown" << 4;
        QTest::newRow("bang after a value") << "1 !" << 4;
        QTest::newRow("exponent of five digits") << "2E12345" << 4;
        QTest::newRow("function without parenthesis") << "SQR 3" << 5;
        QTest::newRow("underscore after a built-in name") << "LN_X" << 5;
        QTest::newRow("digit after a built-in name") << "ROUND2(3)" << 5;
        QTest::newRow("MOD after product in parentheses") << "(2 * 7 MOD 3)" << 6;
        QTest::newRow("unclosed parenthesis") << "(1+2" << 6;
        QTest::newRow("unclosed function") << "SQR(2" << 6;
        QTest::newRow("two values in function") << "SQR(2 3)" << 6;
        QTest::newRow("exponent without digits") << "2e+" << 7;
        QTest::newRow("bare exponent") << "2e" << 7;
        QTest::newRow("exponent beyond extended") << "1e5000" << 7;
        QTest::newRow("bad number after operator") << "1 + 2e-" << 7;
        QTest::newRow("22 nested parentheses") << Nested(22, "5") << 1;
        QTest::newRow("long chain of powers") << QString("2^").repeated(12) + "1" << 1;
        QTest::newRow("deep nesting stops at the stack") << QString(100000, QLatin1Char('(')) << 1;
    }
    void syntaxErrors()
    {
        QFETCH(QString, expression);
        QFETCH(int, code);
        const TOutcome outcome = Evaluate(expression);
        QVERIFY(outcome.Error);
        QCOMPARE(outcome.Code, code);
        QCOMPARE(outcome.Reported, QList<int>{code});
        QCOMPARE(static_cast<double>(outcome.Value), 0.0);
        QCOMPARE(outcome.Math, code == 7);
    }

    // Math errors: an error without a code and without OnParseError.
    void mathErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("negative base") << "-2^2";
        QTest::newRow("negative base in parentheses") << "(-2)^2";
        QTest::newRow("zero base") << "0^2";
        QTest::newRow("power beyond the extended range") << "10^4932";
        QTest::newRow("division by zero") << "1/0";
        QTest::newRow("zero by zero") << "0/0";
        QTest::newRow("division by computed zero") << "1/(2-2)";
        QTest::newRow("MOD by zero") << "7 MOD 0";
        QTest::newRow("bang as operand") << "!";
        QTest::newRow("bang after operator") << "1+!";
        QTest::newRow("bang after unary minus") << "-!";
        QTest::newRow("SQRT of negative") << "SQRT(-1)";
        QTest::newRow("LN of zero") << "LN(0)";
        QTest::newRow("LN of negative") << "LN(-1)";
        QTest::newRow("EXP above the limit") << "EXP(11357)";
        QTest::newRow("EXP below the limit") << "EXP(-11357)";
        QTest::newRow("ROUND above the limit") << "ROUND(1E10)";
        QTest::newRow("TRUNC below the limit") << "TRUNC(-1E10)";
        QTest::newRow("SIN beyond the limit") << "SIN(1E19)";
        QTest::newRow("COS beyond the limit") << "COS(-1E19)";
        QTest::newRow("SQR beyond the limit") << "SQR(1E2467)";
        QTest::newRow("math error then a valid rest") << "1/0 + 5";
        QTest::newRow("math error inside a function") << "ABS(SQRT(-4))";
    }
    void mathErrors()
    {
        QFETCH(QString, expression);
        const TOutcome outcome = Evaluate(expression);
        QVERIFY(outcome.Error);
        QVERIFY(outcome.Math);
        QCOMPARE(outcome.Code, 0);
        QVERIFY(outcome.Reported.isEmpty());
        QCOMPARE(static_cast<double>(outcome.Value), 0.0);
    }

    // Failures that the evaluator raises as exceptions.
    void exceptions()
    {
        QVERIFY_THROWS_EXCEPTION(EDivByZero, Evaluate("7 MOD 0.3"));
        QVERIFY_THROWS_EXCEPTION(EDivByZero, Evaluate("7 MOD 0.5")); // 0.5 rounds to 0
        QVERIFY_THROWS_EXCEPTION(EInvalidOp, Evaluate("1E30 MOD 7"));
        QVERIFY_THROWS_EXCEPTION(EOverflow, Evaluate("big*big"));
        QVERIFY_THROWS_EXCEPTION(EOverflow, Evaluate("big/1E-4000"));

        TMathParser parser;
        parser.RegisterFunction("NOCALL", {});
        parser.SetParseString("NOCALL(1)");
        try {
            parser.Parse();
            QFAIL("no exception");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), QStringLiteral("OnCall unassigned: NOCALL"));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, parser.CallFunction("MISSING", 1));
        try {
            parser.CallFunction("MISSING", 1);
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), QStringLiteral("Unknown function: MISSING"));
        }
    }

    // Characters outside the expression alphabet are refused when the input
    // is taken, with the first 24 characters in the message.
    void refusedCharacters_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("equals") << "a=1"
                                << "TMathParser.SetInput(\"a=1\") ";
        QTest::newRow("comma") << "1,5"
                               << "TMathParser.SetInput(\"1,5\") ";
        QTest::newRow("less than") << "x<2"
                                   << "TMathParser.SetInput(\"x<2\") ";
        QTest::newRow("colon") << "a:b"
                               << "TMathParser.SetInput(\"a:b\") ";
        QTest::newRow("letter outside ASCII")
            << QString::fromUtf8("vekt*høyde") << QString::fromUtf8("TMathParser.SetInput(\"vekt*høyde\") ");
        QTest::newRow("long input cut at 24") << "123456789012345678901234567890="
                                              << "TMathParser.SetInput(\"123456789012345678901234\") ";
    }
    void refusedCharacters()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        TMathParser parser;
        try {
            parser.SetParseString(input);
            QFAIL("no exception");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), message);
        }
    }

    void nowIsTheClock()
    {
        TFixedClock clock(EncodeDateTime(2026, 12, 16, 12, 0, 0));
        QCOMPARE(static_cast<double>(Evaluate("NOW").Value), Now().Value);
        QCOMPARE(static_cast<double>(Evaluate("now - 0.5").Value), EncodeDate(2026, 12, 16).Value);
    }

    // A long flat input is read in one pass without growing the stack.
    void longInput()
    {
        const int terms = 200000;
        const TOutcome outcome = Evaluate("1" + QString("+1").repeated(terms - 1));
        QVERIFY(!outcome.Error);
        QCOMPARE(static_cast<double>(outcome.Value), double(terms));
        QCOMPARE(static_cast<double>(Evaluate(QString("x*").repeated(20) + "1").Value), std::pow(3.0, 20));
    }

    void registry()
    {
        TStdFunctions functions;
        QVERIFY(functions.IsFunction("hasdata"));
        QVERIFY_THROWS_EXCEPTION(EListError, functions.RegisterFunction("HasData", &TStdFunctions::IsPos));
        functions.RegisterFunction("Double", [](long double X) { return 2 * X; });
        QCOMPARE(static_cast<double>(functions.CallFunction("DOUBLE", 4)), 8.0);

        TMathParser parser;
        parser.RegisterFunction("TWICE_OF", [](long double X) { return 2 * X; });
        parser.SetParseString("twice_of(3)+1");
        QCOMPARE(static_cast<double>(parser.Parse()), 7.0);
    }

    void scriptObject()
    {
        TStdFunctions functions;
        QCOMPARE(TStdFunctions::ScriptObjectName(), QStringLiteral("Std"));
        QCOMPARE(functions.ScriptCall("isnull", {0}).toDouble(), 1.0);
        QCOMPARE(functions.ScriptCall("IsPos", {2.5}).toDouble(), 1.0);
        QCOMPARE(functions.ScriptCall("ISNEG", {2.5}).toDouble(), 0.0);
        try {
            functions.ScriptCall("HasData", {1});
            QFAIL("no exception");
        } catch (const Exception& E) {
            QCOMPARE(E.Message(), QStringLiteral("Unknown method: HasData"));
        }
    }

    // ---- TExpressionParser ----

    void serviceRequiresLog()
    {
        QVERIFY_THROWS_EXCEPTION(EAssertionFailed, TExpressionParser(nullptr, nullptr));
    }

    void serviceVariables_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("minusOne");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("TRUE") << "TRUE+1" << false << true << 2.0;
        QTest::newRow("false in small letters") << "false+1" << false << true << 1.0;
        QTest::newRow("local variable") << "local*2" << false << true << 20.0;
        QTest::newRow("local before supplier") << "both" << false << true << 1.0;
        QTest::newRow("supplier") << "Lab.Hb" << false << true << 13.5;
        QTest::newRow("missing") << "missing+1" << false << false << 0.0;
        QTest::newRow("missing as -1") << "missing" << true << true << -1.0;
        QTest::newRow("HASDATA of missing as -1") << "HASDATA(missing)" << true << true << 0.0;
        QTest::newRow("HASDATA of a value") << "HASDATA(Lab.Hb)" << true << true << 1.0;
    }
    void serviceVariables()
    {
        QFETCH(QString, expression);
        QFETCH(bool, minusOne);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        TMacrosTestLog log;
        TTableSupplier supplier;
        supplier.Values = {{"Lab.Hb", 13.5L}, {"both", 2}};
        TExpressionParser parser(&supplier, &log);
        parser.SetUseMinusOneIfMissing(minusOne);
        parser.OnTryGetLocalVariable = [](IExpressionParser*, const QString& AName, long double& AValue) {
            if (AName == QLatin1String("local"))
                AValue = 10;
            else if (AName == QLatin1String("both"))
                AValue = 1;
            else
                return false;
            return true;
        };
        double value = kNaN;
        QCOMPARE(parser.TryParseExpression("Target", expression, value), ok);
        QCOMPARE(value, expected);
        QVERIFY(!supplier.Asked.contains("TRUE"));
        QVERIFY(!supplier.Asked.contains("both"));
    }

    void serviceSyntaxErrorLogged()
    {
        TMacrosTestLog log;
        TExpressionParser parser(nullptr, &log);
        double value = kNaN;
        QVERIFY(!parser.TryParseExpression("Score", "unknown + 1", value));
        QCOMPARE(value, 0.0);
        QCOMPARE(parser.LastError(), 3);
        QCOMPARE(log.Entries.size(), 1);
        QCOMPARE(log.Entries[0].Level, TLogLevel::ltDebug);
        QCOMPARE(log.Entries[0].Text,
                 QStringLiteral("TExpressionParser.ParserError: Error=3, Score = unknown + 1"));

        QVERIFY(!parser.TryParseExpression("Score", "2(3)", value));
        QCOMPARE(parser.LastError(), 4);
        QCOMPARE(log.Texts("silent-error"),
                 QStringList{"TExpressionParser.ParserError: Error=4, Score = 2(3)"});

        // LastError is never reset by a later success.
        QVERIFY(parser.TryParseExpression("Score", "1", value));
        QCOMPARE(value, 1.0);
        QCOMPARE(parser.LastError(), 4);
        QCOMPARE(parser.property("LastError").toInt(), 4);
    }

    void serviceMathErrorNotLogged()
    {
        TMacrosTestLog log;
        TExpressionParser parser(nullptr, &log);
        double value = kNaN;
        QVERIFY(!parser.TryParseExpression("1/0", value));
        QCOMPARE(value, 0.0);
        QVERIFY2(log.Entries.isEmpty(), qPrintable(log.Dump()));
        QCOMPARE(parser.LastError(), 0);
    }

    // Exceptions answer false with NaN and leave one silent error.
    void serviceExceptions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("equals sign")
            << "a=1"
            << "TExpressionParser.ParseExpression(Target): TMathParser.SetInput(\"a=1\") ";
        QTest::newRow("comma") << "1,5"
                               << "TExpressionParser.ParseExpression(Target): TMathParser.SetInput(\"1,5\") ";
        QTest::newRow("MOD by a divisor that rounds to 0")
            << "7 MOD 0.3"
            << "TExpressionParser.ParseExpression(Target): Division by zero";
        QTest::newRow("beyond double")
            << "1E200*1E200"
            << "TExpressionParser.ParseExpression(Target): Floating point overflow";
        // Variables read through the macro mediator from published properties.
        QTest::newRow("NaN variable")
            << "Form.NAN"
            << "TExpressionParser.ParseExpression(Target): Variable Form.NAN is not a number";
        QTest::newRow("negated infinite variable")
            << "-Form.INF"
            << "TExpressionParser.ParseExpression(Target): Variable Form.INF is infinite";
        QTest::newRow("infinite variable in a function")
            << "HASDATA(Form.INF)"
            << "TExpressionParser.ParseExpression(Target): Variable Form.INF is infinite";
        QTest::newRow("NaN variable times 0")
            << "0*Form.NAN"
            << "TExpressionParser.ParseExpression(Target): Variable Form.NAN is not a number";
    }
    void serviceExceptions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, logLine);
        TMacrosTestLog log;
        TOwned<TObjectTree> tree = MakeOwned<TObjectTree>(&log);
        TNonFiniteForm form;
        tree->RegisterObject(QStringLiteral("Form"), &form);
        TMacroMediator mediator(tree.get(), nullptr, &log);
        TExpressionParser parser(&mediator, &log);
        double value = 0;
        QVERIFY(!parser.TryParseExpression("Target", expression, value));
        QVERIFY(std::isnan(value));
        QCOMPARE(log.Texts("silent-error"), QStringList{logLine});
    }

    void serviceTargetName()
    {
        TMacrosTestLog log;
        TExpressionParser parser(nullptr, &log);
        QStringList seen;
        parser.OnTryGetLocalVariable = [&seen](IExpressionParser* AParser, const QString&,
                                               long double& AValue) {
            seen.append(AParser->GetVarName());
            AValue = 1;
            return true;
        };
        double value = 0;
        QVERIFY(parser.TryParseExpression("BMI", "a+b", value));
        QCOMPARE(seen, (QStringList{"BMI", "BMI"}));
        QCOMPARE(parser.GetVarName(), QStringLiteral("BMI"));
        ICalculator* calculator = &parser;
        QVERIFY(calculator->TryParseExpression("a*3", value));
        QCOMPARE(value, 3.0);
        QCOMPARE(parser.GetVarName(), QString());
    }

    // A variable computed by another expression nests evaluations; the outer
    // one keeps its target name, and a cycle ends in a failure, not a crash.
    void serviceNesting()
    {
        TMacrosTestLog log;
        TExpressionParser parser(nullptr, &log);
        QStringList targets;
        parser.OnTryGetLocalVariable = [&](IExpressionParser* AParser, const QString& AName,
                                           long double& AValue) {
            if (AName == QLatin1String("inner")) {
                double v = 0;
                const bool ok = AParser->TryParseExpression("Inner", "2*3", v);
                AValue = v;
                targets.append(AParser->GetVarName());
                return ok;
            }
            if (AName == QLatin1String("cycle")) {
                double v = 0;
                const bool ok = AParser->TryParseExpression("Cycle", "cycle+1", v);
                AValue = v;
                return ok;
            }
            return false;
        };
        double value = 0;
        QVERIFY(parser.TryParseExpression("Outer", "inner+1", value));
        QCOMPARE(value, 7.0);
        QCOMPARE(targets, QStringList{"Outer"});

        log.Entries.clear();
        QVERIFY(!parser.TryParseExpression("Cycle", "cycle+1", value));
        QCOMPARE(log.CountContaining("Expressions nested too deeply"), 1);
        // The service is usable afterwards.
        QVERIFY(parser.TryParseExpression("Outer", "inner", value));
        QCOMPARE(value, 6.0);
    }

    void servicePublishedProperty()
    {
        TMacrosTestLog log;
        TExpressionParser parser(nullptr, &log);
        QCOMPARE(parser.property("UseMinusOneIfMissing").toBool(), false);
        QVERIFY(parser.setProperty("UseMinusOneIfMissing", true));
        QVERIFY(parser.UseMinusOneIfMissing());
    }
};

QTEST_GUILESS_MAIN(TestExpressionParser)
#include "tst_expressionparser.moc"
