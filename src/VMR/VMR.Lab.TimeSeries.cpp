#include "VMR/VMR.Lab.TimeSeries.h"

#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "VMR/VMR.Lab.Entries.h"

#include <algorithm>

int TLabDateComparer::Compare(const TVmrLabDataFragment* ALeft, const TVmrLabDataFragment* ARight) const
{
    const double diff = ARight->TimeStamp() - ALeft->TimeStamp();
    return diff > 0 ? 1 : diff < 0 ? -1 : 0;
}

TLabTimeSeries::TLabTimeSeries(int ALabCodeId) : FLabCodeId(ALabCodeId) {}

TLabTimeSeries::~TLabTimeSeries() = default;

void TLabTimeSeries::Add(TVmrLabDataFragment* ALabEntry)
{
    OVRANE_ASSERT(ALabEntry, QStringLiteral("Entry must be assigned"));
    OVRANE_ASSERT(FLabCodeId <= 0 || ALabEntry->LabCodeId() == FLabCodeId,
                  Format(QStringLiteral("(Entry.LabCodeId=%d,%s.LabCodeId=%d)"),
                         {ALabEntry->LabCodeId(), ClassName(this), FLabCodeId}));
    FList.push_back(ALabEntry);
    FSortedByDate = false;
}

void TLabTimeSeries::SortByDate()
{
    if (FSortedByDate)
        return;
    std::sort(FList.begin(), FList.end(), FDateComparer);
    FSortedByDate = true;
}

void TLabTimeSeries::SetLabClass(std::shared_ptr<ILabClass> ALabClass)
{
    fLabClass = std::move(ALabClass);
    for (TVmrLabDataFragment* entry : FList)
        entry->ClassifyAs(fLabClass);
}

QString TLabTimeSeries::VarName() const
{
    return fLabClass ? fLabClass->GetVarName() : QString();
}
