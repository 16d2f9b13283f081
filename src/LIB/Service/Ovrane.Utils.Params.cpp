#include "LIB/Service/Ovrane.Utils.Params.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Utils.ExeParams.h"

namespace {

bool IsTokenBreak(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char(' ');
}

} // namespace

TParamList::TParamList(const QString& AParamStr)
{
    Parse(AParamStr);
}

TParamList TParamList::CreateFromCommandLine()
{
    TParamList list;
    list.ParseCommandLine();
    return list;
}

void TParamList::Parse(const QString& AParamStr)
{
    FData.clear();
    bool inQuotes = false;
    QString token;
    auto flush = [&] {
        const QString t = TrimBlanks(token);
        if (!t.isEmpty())
            FData << t;
        token.clear();
    };
    for (const QChar c : AParamStr) {
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (!inQuotes && IsTokenBreak(c))
            flush();
        else
            token += c;
    }
    flush();
}

void TParamList::SetTokens(const QStringList& ATokens)
{
    FData.clear();
    for (const QString& token : ATokens) {
        const QString t = TrimBlanks(token);
        if (!t.isEmpty())
            FData << t;
    }
}

void TParamList::ParseCommandLine()
{
    ParseCommandLine(ProgramArguments());
}

void TParamList::ParseCommandLine(const QStringList& AArguments)
{
    Parse(AArguments.join(QStringLiteral("\r\n")));
}

QString TParamList::Get_Item(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FData.size())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return FData[AIndex];
}

QString TParamList::Text() const
{
    QString text;
    for (const QString& token : FData)
        text += token + QStringLiteral("\r\n");
    return text;
}

bool TParamList::Option(const QString& AOption) const
{
    return IndexOf(QLatin1Char('-') + AOption) >= 0;
}

bool TParamList::Switch(const QString& ASwitch) const
{
    return IndexOf(QLatin1Char('/') + ASwitch) >= 0;
}

void TParamList::WriteFloat(const QString& AKey, double AValue)
{
    SetValue(AKey, FloatToStr(AValue));
}

void TParamList::WriteBool(const QString& AKey, bool AValue)
{
    SetValue(AKey, AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TParamList::Flag(const QString& AFlag) const
{
    return IndexOf(AFlag) >= 0;
}

bool TParamList::Exists(const QString& AKey) const
{
    return IndexOfName(AKey) >= 0;
}

bool TParamList::ReadBool(const QString& AKey, bool ADefault) const
{
    const QString value = Value(IndexOfName(AKey));
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double d = 0;
    if (TryStrToFloat(value, d))
        return d != 0;
    return ADefault;
}

int TParamList::ReadInteger(const QString& AKey, int ADefault) const
{
    return StrToIntDef(Value(IndexOfName(AKey)), ADefault);
}

double TParamList::ReadFloat(const QString& AKey, double ADefault) const
{
    return StrToFloatDef(Value(IndexOfName(AKey)), ADefault);
}

QString TParamList::ReadString(const QString& AKey, const QString& ADefault) const
{
    const QString value = Value(IndexOfName(AKey));
    return value.isEmpty() ? ADefault : value;
}

TDateTime TParamList::ReadDate(const QString& AKey, TDateTime ADefault) const
{
    return StrToDateDef(Value(IndexOfName(AKey)), ADefault);
}

int TParamList::IndexOf(const QString& AToken) const
{
    for (int i = 0; i < FData.size(); ++i)
        if (FData[i].compare(AToken, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TParamList::IndexOfName(const QString& AName) const
{
    for (int i = 0; i < FData.size(); ++i) {
        const qsizetype eq = FData[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(FData[i]).left(eq).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TParamList::Value(int AIndex) const
{
    if (AIndex < 0)
        return QString();
    return FData[AIndex].mid(FData[AIndex].indexOf(QLatin1Char('=')) + 1);
}

void TParamList::SetValue(const QString& AKey, const QString& AValue)
{
    const QString token = AKey + QLatin1Char('=') + AValue;
    const int i = IndexOfName(AKey);
    if (i >= 0)
        FData[i] = token;
    else
        FData << token;
}
