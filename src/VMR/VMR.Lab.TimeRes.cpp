#include "VMR/VMR.Lab.TimeRes.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QRegularExpression>

namespace {

struct TResolutionFormats
{
    const char* Sortable;
    const char* Display;
};

const TResolutionFormats ResolutionFormats[] = {
    {"yyyy", "yyyy"},
    {"yyyy/mm", "mmmm"},
    {"yyyy/mm/dd", "dd/mmm"},
    {"yyyy/mm/dd hh", "dd/mm \"kl\" hh"},
    {"yyyymmdd hhnn", "dd/mm hh:nn"},
    {"yyyymmdd hhnnss", "dd/mm hh:nn:ss"},
};

const TResolutionFormats& FormatsOf(TTimeResolution ARes)
{
    const int i = int(ARes);
    if (i < 0 || i >= int(std::size(ResolutionFormats)))
        throw EArgumentOutOfRangeException(QStringLiteral("Time resolution is out of range"));
    return ResolutionFormats[i];
}

} // namespace

TTimeResolutionManager::TTimeResolutionManager()
    : fResNames{QStringLiteral("År"),    QStringLiteral("Måned"),  QStringLiteral("Dato"),
                QStringLiteral("Time"),  QStringLiteral("Minutt"), QStringLiteral("Sekund")}
{
    static const QRegularExpression firstYear(QStringLiteral("yyyy"), QRegularExpression::CaseInsensitiveOption);
    fTinyDateFormat = FormatSettings().ShortDateFormat;
    const QRegularExpressionMatch m = firstYear.match(fTinyDateFormat);
    if (m.hasMatch())
        fTinyDateFormat.replace(m.capturedStart(), 4, QStringLiteral("yy"));
}

TTimeResolutionManager::~TTimeResolutionManager() = default;

void TTimeResolutionManager::SetTimeRes(TTimeResolution AValue)
{
    if (AValue == fTimeRes)
        return;
    fTimeRes = AValue;
    if (fOnChange)
        fOnChange(this);
}

QString TTimeResolutionManager::DisplayFormat() const
{
    return QString::fromUtf8(FormatsOf(fTimeRes).Display);
}

QString TTimeResolutionManager::SortableFormat() const
{
    return QString::fromUtf8(FormatsOf(fTimeRes).Sortable);
}

QString TTimeResolutionManager::Shorten(const QString& ADateFormat)
{
    QString s = ADateFormat;
    return s.replace(QStringLiteral("yyyy"), QStringLiteral("yy"), Qt::CaseInsensitive);
}

QString TTimeResolutionManager::ResName(TTimeResolution ARes) const
{
    const int i = int(ARes);
    return i >= 0 && i < int(fResNames.size()) ? fResNames[size_t(i)] : QString();
}

void TTimeResolutionManager::PrepareResolutionNames(QStringList& AStrings, TTimeResolution AMaxRes) const
{
    AStrings.clear();
    for (int i = int(TTimeResolution::trYear); i <= int(AMaxRes) && i < int(fResNames.size()); ++i)
        AStrings.append(fResNames[size_t(i)]);
}

TLabColumns::TLabColumns(ILog* ALog) : FLog(ALog ? ALog : GlobalLog()) {}

TLabColumns::~TLabColumns() = default;

qint64 PeriodOrdinal(TDateTime ADate, TTimeResolution ARes)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDate(ADate, year, month, day);
    qint64 result = year;
    if (ARes == TTimeResolution::trYear)
        return result;
    result = result * 100 + month;
    if (ARes == TTimeResolution::trMonth)
        return result;
    result = result * 100 + day;
    if (ARes == TTimeResolution::trDay)
        return result;
    DecodeTime(ADate, hour, minute, second, msec);
    result = result * 100 + hour;
    if (ARes == TTimeResolution::trHour)
        return result;
    result = result * 100 + minute;
    if (ARes == TTimeResolution::trMinute)
        return result;
    return result * 100 + second;
}

namespace {

// The start of the period at ARes that holds ADate.
TDateTime PeriodStart(TDateTime ADate, TTimeResolution ARes)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDate(ADate, year, month, day);
    DecodeTime(ADate, hour, minute, second, msec);
    switch (ARes) {
    case TTimeResolution::trYear:
        return EncodeDate(year, 1, 1);
    case TTimeResolution::trMonth:
        return EncodeDate(year, month, 1);
    case TTimeResolution::trDay:
        return EncodeDate(year, month, day);
    case TTimeResolution::trHour:
        return EncodeDateTime(year, month, day, hour, 0, 0);
    case TTimeResolution::trMinute:
        return EncodeDateTime(year, month, day, hour, minute, 0);
    case TTimeResolution::trSecond:
        return EncodeDateTime(year, month, day, hour, minute, second);
    }
    throw EArgumentOutOfRangeException(QStringLiteral("Time resolution is out of range"));
}

} // namespace

void TLabColumns::AddDate(TDateTime ALabDate)
{
    try {
        // The caption and the start only for a new column: most results
        // fall into a column that is there already.
        const qint64 key = ColumnKey(PeriodOrdinal(ALabDate, TimeRes()), TimeRes());
        const auto pos = std::lower_bound(FSortedList.begin(), FSortedList.end(), key);
        if (pos != FSortedList.end() && *pos == key)
            return;
        if (!FColumns.count(key)) {
            const QString caption = FormatDateTime(DisplayFormat(), ALabDate);
            const TDateTime start = PeriodStart(ALabDate, TimeRes());
            FColumns.emplace(key, std::make_unique<TColumnData>(start, caption));
        }
        FSortedList.insert(pos, key);
    } catch (const std::exception& E) {
        FLog->SilentErrorFmt(QStringLiteral("%s.AddDate(%s): %s"),
                             {ClassName(this), DateTimeToStr(ALabDate), ExceptionMessage(E)});
    }
}

const TColumnData* TLabColumns::GetColumn(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    const auto it = FColumns.find(FSortedList[size_t(Count() - 1 - AIndex)]);
    return it == FColumns.end() ? nullptr : it->second.get();
}

TDateTime TLabColumns::GetDate(int AIndex) const
{
    const TColumnData* column = GetColumn(AIndex);
    return column ? column->StartDate() : TDateTime(0);
}

int TLabColumns::AddPersistent(TDateTime)
{
    throw ENotSupportedException(QStringLiteral("Can not add persistent columns in this version"));
}

void TLabColumns::Clear()
{
    FSortedList = FPersistentCaptions;
}

void TLabColumns::ClearAll()
{
    FSortedList.clear();
    FPersistentCaptions.clear();
}
