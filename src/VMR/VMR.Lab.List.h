#pragma once
// TLabDataContainer: every lab result of the open patient, held by test and
// minute and in one time series per test. Registered in the object tree as
// "LabData": macros ask it for the newest value of a lab class variable
// (IVariantDictionary), charts for all values of one (ITimeSeriesProvider).
//
//   std::unique_ptr<TVmrLabDataFragment> entry = ...;
//   try {
//       container.Add(entry);          // the container owns it now
//   } catch (const EListError&) {
//       // same test in the same minute: entry is still ours and freed here
//   }
//
// The minute of an entry is its time stamp rounded to whole milliseconds,
// then truncated to the minute, so 10:16:00 stored as 10:15:59.9999999
// still counts as 10:16.

#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"
#include "VMR/VMR.Lab.Entries.h"
#include "VMR/VMR.Lab.TimeRes.h"

#include <QObject>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TLabTimeSeries;

using TNotifyLab = std::function<void(TVmrLabDataFragment* ALabEntry)>;

// The date the lab frame uses for its column of latest results.
constexpr double LatestLabDate = 999999;

class TLabDataContainer : public QObject, public IVariantDictionary, public ITimeSeriesProvider
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Lab.List")
    Q_PROPERTY(int Count READ Count)

public:
    explicit TLabDataContainer(QObject* AParent = nullptr);
    ~TLabDataContainer() override;

    // The minute of a time stamp: whole minutes since the date origin, of
    // the time stamp rounded to whole milliseconds.
    static qint64 LabEntryMinute(TDateTime ATimeStamp);
    // "<LabCodeId>|<minute>".
    static QString LabEntryKey(int ALabCodeId, TDateTime ATimeStamp);

    // Takes the entry: on success the container owns it and ALabEntry is
    // empty. An entry of the same test in the same minute raises EListError
    // before anything is stored; ALabEntry then still holds the entry. A
    // null entry raises EArgumentNilException. Answers the entry.
    TVmrLabDataFragment* Add(std::unique_ptr<TVmrLabDataFragment>& ALabEntry);
    // Makes the entry (deviation and text result set) and adds it; raises
    // as Add, freeing the entry.
    TVmrLabDataFragment* Add(TDateTime ATimeStamp, int ALabCodeId, const QString& ALabName, double ALabValue,
                             TVmrDataSource ADataSource, TDevIndicator ADevIndicator, const QString& ATextValue);
    // Frees all entries and series.
    void Clear();
    int Count() const { return int(FEntries.size()); }

    // ITimeSeriesProvider: every entry of the tests whose first entry's
    // VarName equals AVarName without regard to case.
    void PopulateTimeSeries(ITimeSeriesContainer* ATimeSeries, const QString& AVarName) override;
    // Every entry of the test.
    void PopulateTimeSeries(ITimeSeriesContainer* ATimeSeries, int ALabCodeId);
    // Gives the test's series (when there is one) and its entries the class.
    void SetClassification(int ALabCodeId, std::shared_ptr<ILabClass> ALabClass);
    // Calls AOnLab for every entry in the order added; answers the number of calls.
    int Traverse(const TNotifyLab& AOnLab);

    // IVariantDictionary: the value (double) of the newest entry with a
    // numeric value of all tests whose series' VarName equals AVarName
    // without regard to case; false and AValue unchanged when there is none.
    bool TryGetValue(const QString& AVarName, QVariant& AValue) override;
    // The entry of the test in the minute of ALabDate.
    bool TryGetValue(int ALabCodeId, TDateTime ALabDate, TVmrLabDataFragment*& ALabEntry);
    // The newest entry of the test in the period of ALabDate at ATimeRes
    // (year to hour); the entry of that minute at trMinute and trSecond; the
    // newest entry of the test for LatestLabDate. False and null for none.
    bool TryGetLab(int ALabCodeId, TDateTime ALabDate, TVmrLabDataFragment*& ALabEntry, TTimeResolution ATimeRes);
    // The newest entry of the test (sorts its series).
    bool TryGetLastLab(int ALabCodeId, TVmrLabDataFragment*& ALabEntry);

    // The series of the test, or null.
    TLabTimeSeries* FindSeries(int ALabCodeId) const;

private:
    struct TEntryKey
    {
        int LabCodeId;
        qint64 Minute;
        bool operator==(const TEntryKey& AOther) const = default;
    };
    struct TEntryKeyHash
    {
        size_t operator()(const TEntryKey& AKey) const;
    };

    std::unordered_map<int, std::unique_ptr<TLabTimeSeries>> fLabTimeSeriesDictionary;
    std::unordered_map<TEntryKey, TVmrLabDataFragment*, TEntryKeyHash> fLabEntries;
    std::vector<std::unique_ptr<TVmrLabDataFragment>> FEntries; // owns the entries, in the order added
};
