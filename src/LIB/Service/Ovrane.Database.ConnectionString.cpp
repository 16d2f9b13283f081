#include "LIB/Service/Ovrane.Database.ConnectionString.h"

#include "LIB/Service/Ovrane.Classes.Published.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QFile>
#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>

namespace {
const QString kPassword = QStringLiteral("Password");
const QString kIntegratedSecurity = QStringLiteral("Integrated Security");
const QString kFileName = QStringLiteral("FILE NAME");

bool IsQuote(QChar C)
{
    return C == QLatin1Char('"') || C == QLatin1Char('\'');
}

bool StartsWithQuote(const QString& AText)
{
    return !AText.isEmpty() && IsQuote(AText.front());
}

bool SameKey(const QString& AWritten, const QString& AKey)
{
    return AWritten.trimmed().compare(AKey.trimmed(), Qt::CaseInsensitive) == 0;
}

// Reads a quoted text starting at APos (on the opening quote); doubled
// quotes stand for one. APos ends after the closing quote.
QString ReadQuoted(const QString& AText, qsizetype& APos)
{
    const QChar quote = AText[APos];
    QString result;
    qsizetype i = APos + 1;
    while (i < AText.size()) {
        if (AText[i] == quote) {
            if (i + 1 < AText.size() && AText[i + 1] == quote) {
                result += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        result += AText[i++];
    }
    APos = i;
    return result;
}

QString Quoted(const QString& AText, QChar AQuote)
{
    QString text = AText;
    text.replace(AQuote, QString(2, AQuote));
    return AQuote + text + AQuote;
}
} // namespace

QList<TConnStringPair> SplitConnString(const QString& AText)
{
    QList<TConnStringPair> result;
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n) {
        TConnStringPair pair;
        pair.Start = i;
        QString item;
        const bool quotedWhole = IsQuote(AText[i]);
        if (quotedWhole)
            item = ReadQuoted(AText, i);
        while (i < n && AText[i] != QLatin1Char(';')) {
            if (!quotedWhole && pair.ValueStart < 0 && AText[i] == QLatin1Char('=')) {
                pair.ValueStart = i + 1;
                item += AText[i++];
                if (i < n && IsQuote(AText[i]))
                    item += ReadQuoted(AText, i); // a quoted value
                continue;
            }
            item += AText[i++];
        }
        pair.End = i;
        ++i; // the ";"
        if (item.trimmed().isEmpty())
            continue;
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        pair.HasValue = eq >= 0;
        pair.Key = pair.HasValue ? item.left(eq) : item;
        pair.Value = pair.HasValue ? item.mid(eq + 1) : QString();
        result.append(pair);
    }
    return result;
}

bool IsPasswordKey(const QString& AKey)
{
    const QString key = AKey.trimmed();
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           key.compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0;
}

QString MaskConnStringPasswords(const QString& AText, const QString& AMask)
{
    QString result = AText;
    const QList<TConnStringPair> pairs = SplitConnString(AText);
    // From the end, so that the spans of the pairs before stay valid.
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        const TConnStringPair& pair = *it;
        if (!pair.HasValue || !IsPasswordKey(pair.Key))
            continue;
        if (pair.ValueStart < 0) {
            result.replace(pair.Start, pair.End - pair.Start, pair.Key + QLatin1Char('=') + AMask);
            continue;
        }
        qsizetype from = pair.ValueStart;
        while (from < pair.End && AText[from].isSpace())
            ++from;
        result.replace(from, pair.End - from, AMask);
    }
    return result;
}

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

TMSSQLConnString::TMSSQLConnString() = default;

TMSSQLConnString::TMSSQLConnString(const QString& AServer, const QString& ADatabase)
{
    SetText(QStringLiteral("Provider=SQLOLEDB.1;Data Source=%1;Initial Catalog=%2;Integrated Security=SSPI")
                .arg(AServer, ADatabase));
    SetServer(AServer);
    SetDatabase(ADatabase);
}

QString TMSSQLConnString::Values(const QString& AKey) const
{
    for (auto it = FItems.crbegin(); it != FItems.crend(); ++it)
        if (SameKey(it->Key, AKey))
            return it->Value;
    return QString();
}

void TMSSQLConnString::SetValues(const QString& AKey, const QString& AValue)
{
    const auto first = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const TItem& AItem) { return SameKey(AItem.Key, AKey); });
    if (first == FItems.end()) {
        if (!AValue.isEmpty())
            FItems.append({AKey, AValue});
        return;
    }
    const qsizetype index = first - FItems.begin();
    FItems.erase(
        std::remove_if(first + 1, FItems.end(), [&](const TItem& AItem) { return SameKey(AItem.Key, AKey); }),
        FItems.end());
    if (AValue.isEmpty())
        FItems.removeAt(index);
    else
        FItems[index] = {AKey, AValue};
}

void TMSSQLConnString::SetText(const QString& AText)
{
    FItems.clear();
    for (const TConnStringPair& pair : SplitConnString(AText))
        FItems.append({pair.Key, pair.Value, pair.HasValue});
}

QStringList TMSSQLConnString::Lines() const
{
    QStringList result;
    for (const TItem& item : FItems)
        result.append(item.HasValue ? item.Key + QLatin1Char('=') + item.Value : item.Key);
    return result;
}

QString TMSSQLConnString::Value() const
{
    QStringList pairs;
    for (const TItem& item : FItems) {
        if (item.Key.contains(QLatin1Char(';')) || StartsWithQuote(item.Key)) {
            // Such a key only reads back inside a quoted pair.
            pairs.append(
                Quoted(item.HasValue ? item.Key + QLatin1Char('=') + item.Value : item.Key, FQuoteChar));
        } else if (!item.HasValue) {
            pairs.append(item.Key);
        } else {
            const bool quote = item.Value.contains(QLatin1Char(';')) ||
                               item.Value.contains(QLatin1Char('=')) || item.Value.contains(FQuoteChar) ||
                               StartsWithQuote(item.Value);
            pairs.append(item.Key + QLatin1Char('=') + (quote ? Quoted(item.Value, FQuoteChar) : item.Value));
        }
    }
    return pairs.join(QLatin1Char(';'));
}

QString TMSSQLConnString::SafeValue() const
{
    return MaskConnStringPasswords(Value(), PasswordMask());
}

void TMSSQLConnString::SetValue(const QString& AValue)
{
    SetText(AValue);
    const QString fileName = Values(kFileName);
    if (!fileName.isEmpty())
        LoadFromUdl(fileName);
}

void TMSSQLConnString::SetProvider(TSqlProvider AValue)
{
    switch (AValue) {
    case TSqlProvider::sqlNativeClient10:
        SetValues(QStringLiteral("Provider"), QStringLiteral("SQLNCLI10.1"));
        break;
    case TSqlProvider::sqlNativeClient11:
        SetValues(QStringLiteral("Provider"), QStringLiteral("SQLNCLI11.1"));
        break;
    case TSqlProvider::sqlOleDb:
        SetValues(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB.1"));
        break;
    }
}

bool TMSSQLConnString::IntegratedSecurity() const
{
    return Values(kIntegratedSecurity).compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0;
}

void TMSSQLConnString::SetIntegratedSecurity(bool AValue)
{
    SetValues(kIntegratedSecurity, AValue ? QStringLiteral("SSPI") : QString());
}

bool TMSSQLConnString::HasUsernameAndPassword() const
{
    return !Username().isEmpty() && !Password().isEmpty();
}

void TMSSQLConnString::LoadFromUdl(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    QString text;
    if (auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    FQuoteChar = QLatin1Char('\'');
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break does not make another line.
    const int count = lines.size() - (text.endsWith(QLatin1Char('\n')) ? 1 : 0);
    if (count >= 3)
        SetText(lines[2]);
}

void TMSSQLConnString::Parse(const IParameters& AParams)
{
    SetServer(AParams.ReadString(QStringLiteral("Server"), ComputerName()));
    if (AParams.Exists(QStringLiteral("Database")))
        SetDatabase(AParams.ReadString(QStringLiteral("Database"), QString()));
    if (AParams.Exists(QStringLiteral("Username")) && AParams.Exists(QStringLiteral("Password")))
        SetLogin(AParams.ReadString(QStringLiteral("Username"), QString()),
                 AParams.ReadString(QStringLiteral("Password"), QString()));
}

void TMSSQLConnString::SetLogin(const QString& AUserName, const QString& APassword)
{
    SetValues(kIntegratedSecurity, QString());
    SetValues(QStringLiteral("User ID"), AUserName);
    SetValues(kPassword, APassword);
}
