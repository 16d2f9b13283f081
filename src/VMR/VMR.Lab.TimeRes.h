#pragma once
// The date columns of the lab matrix by time resolution. TLabColumns turns
// result dates into columns: one sortable key per period (year, month, day,
// hour, minute or second) with the period's start and a caption.
//
//   TLabColumns columns(log);
//   columns.SetTimeRes(TTimeResolution::trHour);
//   columns.AddDate(ts);         // "2015/03/05 14", caption "05/03 kl 14"
//   columns.GetDate(0);          // start of the newest column

#include "LIB/Service/Ovrane.DateTime.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ILog;
class QObject;

enum class TTimeResolution
{
    trYear,
    trMonth,
    trDay,
    trHour,
    trMinute,
    trSecond
};

// The number of the period of ADate at ARes (year, then month, day, hour,
// minute and second as further pairs of digits): two dates share it exactly
// when their sortable keys (SortableFormat) are the same text, and numbers
// of one resolution sort as those texts do.
qint64 PeriodOrdinal(TDateTime ADate, TTimeResolution ARes);

class TTimeResolutionManager
{
public:
    using TNotifyEvent = std::function<void(TTimeResolutionManager* ASender)>;

    TTimeResolutionManager();
    virtual ~TTimeResolutionManager();

    TTimeResolution TimeRes() const { return fTimeRes; }
    // A different value is stored and OnChange told; the same does nothing.
    void SetTimeRes(TTimeResolution AValue);
    // The short date format with its first "yyyy" (any case) as "yy".
    QString TinyDateFormat() const { return fTinyDateFormat; }
    const TNotifyEvent& OnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent AValue) { fOnChange = std::move(AValue); }

    // The caption format and the sortable key format of TimeRes.
    QString DisplayFormat() const;
    QString SortableFormat() const;
    // Every "yyyy" (any case) replaced by "yy".
    static QString Shorten(const QString& ADateFormat);
    // Clears the list and adds the names of trYear up to AMaxRes ("År",
    // "Måned", "Dato", "Time", "Minutt", "Sekund").
    void PrepareResolutionNames(QStringList& AStrings, TTimeResolution AMaxRes) const;
    QString ResName(TTimeResolution ARes) const;

private:
    std::array<QString, 6> fResNames;
    TTimeResolution fTimeRes = TTimeResolution::trHour;
    QString fTinyDateFormat;
    TNotifyEvent fOnChange;
};

class TColumnData
{
public:
    TColumnData(TDateTime AStartDate, const QString& ACaption) : FStartDate(AStartDate), FCaption(ACaption) {}
    TDateTime StartDate() const { return FStartDate; }
    QString Caption() const { return FCaption; }

private:
    TDateTime FStartDate;
    QString FCaption;
};

class TLabColumns : public TTimeResolutionManager
{
public:
    explicit TLabColumns(ILog* ALog);
    ~TLabColumns() override;

    // Adds the column of the date's period at TimeRes unless present. Never
    // raises: a failure is logged as a silent error.
    void AddDate(TDateTime ALabDate);
    // The start of the column at AIndex, 0 the newest; 0 for an index not
    // below Count.
    TDateTime GetDate(int AIndex) const;
    // The column at AIndex (0 the newest), or null.
    const TColumnData* GetColumn(int AIndex) const;
    // Not available: raises ENotSupportedException.
    int AddPersistent(TDateTime ALabDate);
    // Drops the current columns but the persistent ones; ClearAll drops all.
    void Clear();
    void ClearAll();
    int Count() const { return int(FSortedList.size()); }

private:
    // A column's key: its period's number at its resolution.
    static qint64 ColumnKey(qint64 APeriod, TTimeResolution ARes) { return APeriod * 8 + int(ARes); }

    ILog* FLog;
    std::map<qint64, std::unique_ptr<TColumnData>> FColumns; // every column ever made, by key
    std::vector<qint64> FSortedList;                         // current keys, ascending
    std::vector<qint64> FPersistentCaptions;                 // keys that survive Clear
};
