#include "VMR/VMR.Lab.Interfaces.h"

QString ArithmeticCompSymbol(TArithmeticComp AComp)
{
    static const char* const Symbols[] = {"", "=", ">=", ">", "<=", "<", ">>", "<<", "<>"};
    const int i = int(AComp);
    return i >= 0 && i < int(std::size(Symbols)) ? QString::fromLatin1(Symbols[i]) : QString();
}

QString ArithmeticCompHtmlSymbol(TArithmeticComp AComp)
{
    static const char* const Symbols[] = {"",     "=",        "&gt;=",   "&gt;",    "&lt;=",
                                          "&lt;", "&gt;&gt;", "&lt;&lt;", "&lt;&gt;"};
    const int i = int(AComp);
    return i >= 0 && i < int(std::size(Symbols)) ? QString::fromLatin1(Symbols[i]) : QString();
}

QString DevIndicatorLetter(TDevIndicator ADevInd)
{
    static const QString Letters[] = {QStringLiteral(" "), QStringLiteral("H"), QStringLiteral("L"),
                                      QStringLiteral("*")};
    const int i = int(ADevInd);
    return i >= 0 && i < int(std::size(Letters)) ? Letters[i] : QString();
}
