#include "VMR/VMR.Lab.ArithmeticCompConverter.h"

TArithmeticCompConverter::TArithmeticCompConverter()
{
    using C = TArithmeticComp;
    const std::pair<const char*, C> keys[] = {
        {"LT", C::acLess},         {"GT", C::acGreater},       {"GE", C::acGreaterOrEqual},
        {"LE", C::acLessOrEqual},  {"MG", C::acMuchGreater},   {"ML", C::acMuchLess},
        {"EQ", C::acEqual},        {"NE", C::acNotEqual},      {"<", C::acLess},
        {">", C::acGreater},       {"<=", C::acLessOrEqual},   {">=", C::acGreaterOrEqual},
        {"<<", C::acMuchLess},     {">>", C::acMuchGreater},   {"<>", C::acNotEqual},
        {"=", C::acEqual}};
    for (const auto& [text, comp] : keys)
        fTextToEnum.insert(QString::fromLatin1(text), comp);
    for (int i = int(C::acNone); i <= int(C::acNotEqual); ++i)
        fTextToEnum.insert(QString::number(i), C(i));
}

TArithmeticComp TArithmeticCompConverter::Parse(const QString& s) const
{
    const QString t = s.toUpper().trimmed();
    return t.isEmpty() ? TArithmeticComp::acNone : fTextToEnum.value(t, TArithmeticComp::acNone);
}

QString TArithmeticCompConverter::ToText(TArithmeticComp AComp) const
{
    return AComp == TArithmeticComp::acEqual ? QString() : ArithmeticCompSymbol(AComp);
}

QString TArithmeticCompConverter::ToCode(TArithmeticComp AComp) const
{
    static const char* const Codes[] = {"", "EQ", "GE", "GT", "LE", "LT", "MG", "ML", "NE"};
    const int i = int(AComp);
    return i >= 0 && i < int(std::size(Codes)) ? QString::fromLatin1(Codes[i]) : QString();
}

const TArithmeticCompConverter* GlobalArithmeticCompConverter()
{
    static const TArithmeticCompConverter converter;
    return &converter;
}
