#include "LIB/Service/Ovrane.Classes.IniFile.h"

#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "LIB/Service/Ovrane.Utils.SaveFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString CClassName = QStringLiteral("TIniFile");
const QByteArray CByteOrderMark("\xEF\xBB\xBF");

bool IsSectionLine(const QString& ALine, QString* AName = nullptr)
{
    const QString t = TrimBlanks(ALine);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (AName)
        *AName = TrimBlanks(QStringView(t).mid(1, close - 1));
    return true;
}

// A key=value line: not a comment, not a section, a non-empty name before
// the first "=".
bool IsKeyLine(const QString& ALine, QString* AKey = nullptr, QString* AValue = nullptr)
{
    const QString t = TrimBlanks(ALine);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) ||
        t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    const QString key = TrimBlanks(QStringView(t).left(eq));
    if (key.isEmpty())
        return false;
    if (AKey)
        *AKey = key;
    if (AValue)
        *AValue = TrimBlanks(QStringView(t).mid(eq + 1));
    return true;
}

bool HasLineBreakOrNul(const QString& AText)
{
    return AText.contains(QLatin1Char('\r')) || AText.contains(QLatin1Char('\n')) || AText.contains(QChar(0));
}

// Why a section, key or value cannot be stored; empty when it can.
QString CheckEntry(const QString& ASection, const QString& AKey, const QString& AValue)
{
    const QString section = TrimBlanks(ASection);
    const QString key = TrimBlanks(AKey);
    if (section.isEmpty() || HasLineBreakOrNul(ASection) || ASection.contains(QLatin1Char(']')))
        return QStringLiteral("the section name \"%1\" cannot be stored in an ini file").arg(ASection);
    if (key.isEmpty() || HasLineBreakOrNul(AKey) || AKey.contains(QLatin1Char('=')) ||
        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')) ||
        key.startsWith(QLatin1Char('#')))
        return QStringLiteral("the key name \"%1\" cannot be stored in an ini file").arg(AKey);
    if (HasLineBreakOrNul(AValue))
        return QStringLiteral("the value of \"%1\" holds a line break or a NUL character").arg(AKey);
    return QString();
}

// The text of an ini file's bytes (without a byte-order mark): UTF-8 when
// they are valid UTF-8, else Windows-1252.
QString DecodeIniText(const QByteArray& AData, bool& AWindows1252)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(AData);
    AWindows1252 = decoder.hasError();
    return AWindows1252 ? THash::FromAnsi(AData) : text;
}

} // namespace

TIniFile::TIniFile(const QString& AFileName, ILog* ALog) : FFileName(AFileName), FLog(ALog)
{
    Refresh();
}

bool TIniFile::Readable()
{
    Refresh();
    return FDamage.isEmpty();
}

QString TIniFile::Damage()
{
    Refresh();
    return FDamage;
}

bool TIniFile::SectionExists(const QString& ASection)
{
    Refresh();
    return FindSection(ASection) >= 0;
}

bool TIniFile::ValueExists(const QString& ASection, const QString& AKey)
{
    Refresh();
    return FindKey(ASection, AKey) >= 0;
}

QString TIniFile::ReadString(const QString& ASection, const QString& AKey, const QString& ADefault)
{
    Refresh();
    const qsizetype index = FindKey(ASection, AKey);
    QString value;
    if (index < 0 || !IsKeyLine(FLines[index], nullptr, &value))
        return ADefault;
    return value;
}

int TIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault)
{
    const QString text = ReadString(ASection, AKey, QString());
    int value = 0;
    if (TryStrToInt(text, value))
        return value;
    // Up to eight hexadecimal digits wrap to 32 bits ("0xFFFFFFFF" is -1).
    QString digits;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = text.mid(2);
    else if (text.startsWith(QLatin1Char('$')))
        digits = text.mid(1);
    if (digits.isEmpty() || digits.size() > 8)
        return ADefault;
    for (const QChar c : digits)
        if (c.unicode() > 127 || !std::isxdigit(c.unicode()))
            return ADefault;
    return int(digits.toUInt(nullptr, 16));
}

bool TIniFile::ReadBool(const QString& ASection, const QString& AKey, bool ADefault)
{
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& ASection, const QString& AKey, double ADefault)
{
    return StrToFloatDef(ReadString(ASection, AKey, QString()), ADefault);
}

TDateTime TIniFile::ReadDateTime(const QString& ASection, const QString& AKey, TDateTime ADefault)
{
    TDateTime value;
    if (TryStrToDateTime(ReadString(ASection, AKey, QString()), value))
        return value;
    return ADefault;
}

bool TIniFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    FLastError = CheckEntry(ASection, AKey, AValue);
    if (!FLastError.isEmpty())
        return false;
    Refresh();
    if (!FDamage.isEmpty()) {
        FLastError = QStringLiteral("the file cannot be read (%1)").arg(FDamage);
        return false;
    }
    QStringList lines = FLines;
    const qsizetype key = FindKey(ASection, AKey);
    if (key >= 0) {
        QString name;
        IsKeyLine(lines[key], &name);
        lines[key] = name + QLatin1Char('=') + AValue;
    } else {
        const QString entry = TrimBlanks(AKey) + QLatin1Char('=') + AValue;
        const qsizetype section = FindSection(ASection);
        if (section < 0) {
            lines << QLatin1Char('[') + TrimBlanks(ASection) + QLatin1Char(']') << entry;
        } else {
            // After the last non-blank line of the section.
            qsizetype insertAt = section + 1;
            for (qsizetype i = section + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i)
                if (!TrimBlanks(lines[i]).isEmpty())
                    insertAt = i + 1;
            lines.insert(insertAt, entry);
        }
    }
    if (!Save(lines))
        return false;
    FLines = lines;
    FStamp = StampOf(FFileName);
    return true;
}

bool TIniFile::WriteInteger(const QString& ASection, const QString& AKey, int AValue)
{
    return WriteString(ASection, AKey, IntToStr(AValue));
}

bool TIniFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue)
{
    return WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString& ASection, const QString& AKey, double AValue)
{
    return WriteString(ASection, AKey, FloatToStr(AValue));
}

bool TIniFile::WriteDateTime(const QString& ASection, const QString& AKey, TDateTime AValue)
{
    return WriteString(ASection, AKey, DateTimeToStr(AValue));
}

TIniFile::TFileStamp TIniFile::StampOf(const QString& AFileName)
{
    TFileStamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(AFileName).constData(), &st) != 0) {
        stamp.Error = errno;
        return stamp;
    }
    stamp.Exists = true;
    stamp.IsFile = S_ISREG(st.st_mode);
    stamp.Device = std::uint64_t(st.st_dev);
    stamp.Inode = std::uint64_t(st.st_ino);
    stamp.Size = std::int64_t(st.st_size);
    stamp.MTimeSec = std::int64_t(st.st_mtim.tv_sec);
    stamp.MTimeNSec = std::int64_t(st.st_mtim.tv_nsec);
    return stamp;
}

void TIniFile::Refresh()
{
    const TFileStamp stamp = StampOf(FFileName);
    if (FLoaded && stamp == FStamp)
        return;
    Load(stamp);
}

void TIniFile::Load(const TFileStamp& AStamp)
{
    FLoaded = true;
    FStamp = AStamp;
    FLines.clear();
    FCrLf = false;
    FByteOrderMark = false;
    FWindows1252 = false;
    FFinalLineEnd = true;
    if (!AStamp.Exists) {
        // A missing file (or a missing folder) is an empty file, not an error.
        if (AStamp.Error == ENOENT || AStamp.Error == ENOTDIR)
            SetDamage(QString());
        else
            SetDamage(QString::fromLocal8Bit(std::strerror(AStamp.Error)));
        return;
    }
    if (!AStamp.IsFile) {
        SetDamage(QStringLiteral("it is not a regular file"));
        return;
    }
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        SetDamage(file.errorString());
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetDamage(file.errorString());
        return;
    }
    if (data.contains('\0')) {
        SetDamage(QStringLiteral("it holds NUL characters, so it is no text file"));
        return;
    }
    if (data.startsWith(CByteOrderMark)) {
        FByteOrderMark = true;
        data.remove(0, CByteOrderMark.size());
    }
    const QString text = DecodeIniText(data, FWindows1252);
    FCrLf = text.contains(QLatin1String("\r\n"));
    FLines = text.split(QLatin1Char('\n'));
    for (QString& line : FLines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    FFinalLineEnd = FLines.last().isEmpty();
    if (FFinalLineEnd)
        FLines.removeLast();
    SetDamage(QString());
}

void TIniFile::SetDamage(const QString& AReason)
{
    if (AReason == FDamage)
        return;
    FDamage = AReason;
    if (!AReason.isEmpty())
        Log()->SilentErrorFmt(
            QStringLiteral("%s.%s: The settings file \"%s\" cannot be read (%s). Its values are not used "
                           "and it is not written."),
            {CClassName, QStringLiteral("Load"), FFileName, AReason});
}

qsizetype TIniFile::FindSection(const QString& ASection) const
{
    const QString wanted = TrimBlanks(ASection);
    QString name;
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (IsSectionLine(FLines[i], &name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TIniFile::FindKey(const QString& ASection, const QString& AKey) const
{
    const qsizetype section = FindSection(ASection);
    if (section < 0)
        return -1;
    const QString wanted = TrimBlanks(AKey);
    QString key;
    for (qsizetype i = section + 1; i < FLines.size() && !IsSectionLine(FLines[i]); ++i)
        if (IsKeyLine(FLines[i], &key) && key.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TIniFile::Save(const QStringList& ALines)
{
    const QString lineEnd = FCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = ALines.join(lineEnd);
    if (FFinalLineEnd && !ALines.isEmpty())
        text += lineEnd;
    // In the encoding read, as long as the bytes read back as this very text.
    bool windows1252 = false;
    QByteArray data;
    if (FWindows1252) {
        data = THash::ToAnsi(text);
        bool readAsWindows1252 = false;
        windows1252 = DecodeIniText(data, readAsWindows1252) == text;
    }
    if (!windows1252)
        data = text.toUtf8();
    if (FByteOrderMark)
        data.prepend(CByteOrderMark);

    // A file that we may not write stays as it is, even where the folder
    // would let us replace it.
    if (FStamp.Exists && ::access(QFile::encodeName(FFileName).constData(), W_OK) != 0) {
        FLastError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!SaveFileWhole(FFileName, data, FLastError))
        return false;
    FWindows1252 = windows1252;
    return true;
}

ILog* TIniFile::Log() const
{
    return FLog ? FLog : GlobalLog();
}
