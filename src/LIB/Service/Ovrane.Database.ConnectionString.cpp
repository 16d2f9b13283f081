#include "LIB/Service/Ovrane.Database.ConnectionString.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QFile>
#include <QStringDecoder>
#include <QSysInfo>

namespace {
const QString kDataSource = QStringLiteral("Data Source");
const QString kPassword = QStringLiteral("Password");
const QString kIntegratedSecurity = QStringLiteral("Integrated Security");
const QString kFileName = QStringLiteral("FILE NAME");

bool IsQuote(QChar C)
{
    return C == QLatin1Char('"') || C == QLatin1Char('\'');
}

// Reads a quoted text starting at APos (on the opening quote); doubled
// quotes stand for one. APos ends after the closing quote.
QString ReadQuoted(const QString& AText, int& APos)
{
    const QChar quote = AText[APos];
    QString result;
    int i = APos + 1;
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
} // namespace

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

int TMSSQLConnString::IndexOfKey(const QString& AKey) const
{
    for (int i = 0; i < FItems.size(); ++i) {
        const QString& item = FItems[i];
        const int eq = item.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? item : item.left(eq);
        if (key.trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TMSSQLConnString::Values(const QString& AKey) const
{
    const int i = IndexOfKey(AKey);
    if (i < 0)
        return QString();
    const QString& item = FItems[i];
    const int eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

void TMSSQLConnString::SetValues(const QString& AKey, const QString& AValue)
{
    const int i = IndexOfKey(AKey);
    if (AValue.isEmpty()) {
        if (i >= 0)
            FItems.removeAt(i);
        return;
    }
    const QString item = AKey + QLatin1Char('=') + AValue;
    if (i >= 0)
        FItems[i] = item;
    else
        FItems.append(item);
}

void TMSSQLConnString::SetText(const QString& AText)
{
    FItems.clear();
    int i = 0;
    const int n = AText.size();
    while (i < n) {
        QString item;
        if (IsQuote(AText[i])) {
            // the whole pair in quotes
            item = ReadQuoted(AText, i);
            while (i < n && AText[i] != QLatin1Char(';'))
                item += AText[i++];
        } else {
            while (i < n && AText[i] != QLatin1Char(';')) {
                if (IsQuote(AText[i]) && item.endsWith(QLatin1Char('=')) &&
                    item.count(QLatin1Char('=')) == 1) {
                    // a quoted value
                    item += ReadQuoted(AText, i);
                    continue;
                }
                item += AText[i++];
            }
        }
        ++i; // the ";"
        if (!item.trimmed().isEmpty())
            FItems.append(item);
    }
}

QString TMSSQLConnString::Value() const
{
    QStringList pairs;
    for (const QString& item : FItems) {
        const int eq = item.indexOf(QLatin1Char('='));
        QString value = eq < 0 ? QString() : item.mid(eq + 1);
        if (value.contains(QLatin1Char(';')) || value.contains(FQuoteChar)) {
            value.replace(FQuoteChar, QString(2, FQuoteChar));
            value = FQuoteChar + value + FQuoteChar;
        }
        pairs.append(eq < 0 ? item : item.left(eq + 1) + value);
    }
    return pairs.join(QLatin1Char(';'));
}

QString TMSSQLConnString::SafeValue() const
{
    TMSSQLConnString copy(*this);
    if (!copy.Password().isEmpty())
        copy.SetValues(kPassword, QStringLiteral("***"));
    return copy.Value();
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
