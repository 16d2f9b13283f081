#include "VMR/VMR.Lab.List.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "VMR/VMR.Lab.TimeSeries.h"

#include <algorithm>
#include <cmath>

size_t TLabDataContainer::TEntryKeyHash::operator()(const TEntryKey& AKey) const
{
    return std::hash<qint64>()(AKey.Minute * 1000003 + AKey.LabCodeId);
}

TLabDataContainer::TLabDataContainer(QObject* AParent) : QObject(AParent) {}

TLabDataContainer::~TLabDataContainer()
{
    Clear();
}

qint64 TLabDataContainer::LabEntryMinute(TDateTime ATimeStamp)
{
    // Whole milliseconds first: 10:16:00 may be stored a hair below it.
    const double msecs = std::round(ATimeStamp.Value * MSecsPerDay);
    return qint64(std::floor(msecs / 60000.0));
}

QString TLabDataContainer::LabEntryKey(int ALabCodeId, TDateTime ATimeStamp)
{
    return Format(QStringLiteral("%d|%d"), {ALabCodeId, LabEntryMinute(ATimeStamp)});
}

TVmrLabDataFragment* TLabDataContainer::Add(std::unique_ptr<TVmrLabDataFragment>& ALabEntry)
{
    if (!ALabEntry)
        throw EArgumentNilException(QStringLiteral("TLabDataContainer.Add: no entry"));
    TVmrLabDataFragment* entry = ALabEntry.get();
    const TEntryKey key{entry->LabCodeId(), LabEntryMinute(entry->TimeStamp())};
    if (fLabEntries.count(key))
        throw EListError(Format(QStringLiteral("Duplicates not allowed: %s"),
                                {LabEntryKey(entry->LabCodeId(), entry->TimeStamp())}));
    // Make room first, so that nothing below can fail once the key is stored;
    // growing by half keeps a long read from copying the list at every entry.
    if (FEntries.size() == FEntries.capacity())
        FEntries.reserve(std::max<std::size_t>(64, FEntries.capacity() + FEntries.capacity() / 2));
    auto& series = fLabTimeSeriesDictionary[entry->LabCodeId()];
    if (!series) {
        series = std::make_unique<TLabTimeSeries>(entry->LabCodeId());
        series->SetLabClass(entry->LabClass());
    }
    fLabEntries.emplace(key, entry);
    FEntries.push_back(std::move(ALabEntry));
    series->Add(entry);
    return entry;
}

TVmrLabDataFragment* TLabDataContainer::Add(TDateTime ATimeStamp, int ALabCodeId, const QString& ALabName,
                                            double ALabValue, TVmrDataSource ADataSource,
                                            TDevIndicator ADevIndicator, const QString& ATextValue)
{
    auto entry = std::make_unique<TVmrLabDataFragment>(ATimeStamp, ALabCodeId, ALabName, ALabValue, ADataSource);
    entry->SetDevInd(ADevIndicator);
    entry->SetTextResult(ATextValue);
    return Add(entry);
}

void TLabDataContainer::Clear()
{
    fLabEntries.clear();
    fLabTimeSeriesDictionary.clear();
    FEntries.clear();
}

TLabTimeSeries* TLabDataContainer::FindSeries(int ALabCodeId) const
{
    const auto it = fLabTimeSeriesDictionary.find(ALabCodeId);
    return it == fLabTimeSeriesDictionary.end() ? nullptr : it->second.get();
}

void TLabDataContainer::PopulateTimeSeries(ITimeSeriesContainer* ATimeSeries, const QString& AVarName)
{
    if (!ATimeSeries)
        return;
    for (const auto& [code, series] : fLabTimeSeriesDictionary) {
        if (series->Count() == 0 ||
            series->Item(0)->GetVarName().compare(AVarName, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < series->Count(); ++i) {
            TVmrLabDataFragment* entry = series->Item(i);
            ATimeSeries->AddData(entry->TimeStamp(), entry->GetVarName(), entry->Value());
        }
    }
}

void TLabDataContainer::PopulateTimeSeries(ITimeSeriesContainer* ATimeSeries, int ALabCodeId)
{
    TLabTimeSeries* series = FindSeries(ALabCodeId);
    if (!ATimeSeries || !series)
        return;
    for (int i = 0; i < series->Count(); ++i) {
        TVmrLabDataFragment* entry = series->Item(i);
        ATimeSeries->AddData(entry->TimeStamp(), entry->GetVarName(), entry->Value());
    }
}

void TLabDataContainer::SetClassification(int ALabCodeId, std::shared_ptr<ILabClass> ALabClass)
{
    if (TLabTimeSeries* series = FindSeries(ALabCodeId))
        series->SetLabClass(std::move(ALabClass));
}

int TLabDataContainer::Traverse(const TNotifyLab& AOnLab)
{
    int count = 0;
    for (const auto& entry : FEntries) {
        if (AOnLab)
            AOnLab(entry.get());
        ++count;
    }
    return count;
}

bool TLabDataContainer::TryGetValue(const QString& AVarName, QVariant& AValue)
{
    // The newest entry of all series of that variable; no temporary list is
    // needed to find one maximum. A text result has no value to give: a
    // macro would print "nan".
    const TVmrLabDataFragment* newest = nullptr;
    for (const auto& [code, series] : fLabTimeSeriesDictionary) {
        if (series->VarName().compare(AVarName, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < series->Count(); ++i) {
            const TVmrLabDataFragment* entry = series->Item(i);
            if (entry->HasNumericData() && (!newest || entry->TimeStamp() > newest->TimeStamp()))
                newest = entry;
        }
    }
    if (!newest)
        return false;
    AValue = QVariant(newest->Value());
    return true;
}

bool TLabDataContainer::TryGetValue(int ALabCodeId, TDateTime ALabDate, TVmrLabDataFragment*& ALabEntry)
{
    const auto it = fLabEntries.find(TEntryKey{ALabCodeId, LabEntryMinute(ALabDate)});
    ALabEntry = it == fLabEntries.end() ? nullptr : it->second;
    return ALabEntry != nullptr;
}

bool TLabDataContainer::TryGetLastLab(int ALabCodeId, TVmrLabDataFragment*& ALabEntry)
{
    ALabEntry = nullptr;
    TLabTimeSeries* series = FindSeries(ALabCodeId);
    if (!series || series->Count() == 0)
        return false;
    series->SortByDate();
    ALabEntry = series->Item(0);
    return true;
}

namespace {

bool SamePeriod(TDateTime A, TDateTime B, TTimeResolution ARes)
{
    int ya, ma, da, yb, mb, db, ha, hb, n, s, z;
    DecodeDate(A, ya, ma, da);
    DecodeDate(B, yb, mb, db);
    if (ya != yb)
        return false;
    if (ARes == TTimeResolution::trYear)
        return true;
    if (ma != mb)
        return false;
    if (ARes == TTimeResolution::trMonth)
        return true;
    if (da != db)
        return false;
    if (ARes == TTimeResolution::trDay)
        return true;
    DecodeTime(A, ha, n, s, z);
    DecodeTime(B, hb, n, s, z);
    return ha == hb;
}

} // namespace

bool TLabDataContainer::TryGetLab(int ALabCodeId, TDateTime ALabDate, TVmrLabDataFragment*& ALabEntry,
                                  TTimeResolution ATimeRes)
{
    ALabEntry = nullptr;
    if (ALabDate.Value == LatestLabDate)
        return TryGetLastLab(ALabCodeId, ALabEntry);
    if (ATimeRes == TTimeResolution::trMinute || ATimeRes == TTimeResolution::trSecond)
        return TryGetValue(ALabCodeId, ALabDate, ALabEntry);
    TLabTimeSeries* series = FindSeries(ALabCodeId);
    if (!series)
        return false;
    // The newest entry of the period, whether or not the series was sorted.
    for (int i = series->Count() - 1; i >= 0; --i) {
        TVmrLabDataFragment* entry = series->Item(i);
        if (SamePeriod(entry->TimeStamp(), ALabDate, ATimeRes) &&
            (!ALabEntry || entry->TimeStamp() > ALabEntry->TimeStamp()))
            ALabEntry = entry;
    }
    return ALabEntry != nullptr;
}
