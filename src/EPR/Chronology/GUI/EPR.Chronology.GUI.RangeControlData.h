#pragma once
// TRangeControlData: how many record entries fall in each calendar month of
// the years 1900 to 2099, for the timeline above the chronological record.
// Times outside those years are not counted.
//
//   TRangeControlData counts;
//   counts.Count(vmr);                 // every fragment's time stamp
//   counts.Fill(timeline, Now());      // two points a month
//
// The timeline's periods ("Siste år", "3 mnd", "I fjor", "Vis alt") are
// computed by TimelinePeriod.

#include "LIB/Service/Ovrane.DateTime.h"

#include <array>

class TVmr;
class TVyrRangeControl;

enum class TTimelinePeriod
{
    tpLastYear,
    tpThreeMonths,
    tpPreviousYear,
    tpAll
};

class TRangeControlData
{
public:
    static constexpr int FirstCountedYear = 1900;
    static constexpr int LastCountedYear = 2099;

    TRangeControlData();

    // Every counter 0; FirstYear is above FinalYear until something is
    // counted.
    void Clear();
    // Counts ATime in its month; nothing outside 1900-2099.
    void AddElement(TDateTime ATime);
    // 0 for a month outside the counted years.
    int GetCount(int AYear, int AMonth) const;
    int FirstYear() const { return YearOf(FMinDate); }
    int FinalYear() const { return YearOf(FMaxDate); }
    TDateTime MinDate() const { return FMinDate; }
    TDateTime MaxDate() const { return FMaxDate; }

    // Clear, then the time stamp of every fragment of the container.
    void Count(TVmr* AVmr);
    // Replaces the timeline's points: from January of FirstYear on, each
    // month's count at 00:00 of its first day and at 23:59 of its last day,
    // so that the chart steps per month. A year ends with the month that
    // reaches past ANow: the current year ends with the current month,
    // later years show January only. Reported to the timeline as one
    // change.
    void Fill(TVyrRangeControl* AControl, TDateTime ANow) const;

private:
    TDateTime fFirstDate;
    TDateTime fLastDate;
    TDateTime FMinDate;
    TDateTime FMaxDate;
    std::array<int, (LastCountedYear - FirstCountedYear + 1) * 12> FCounter{};
};

// The period a timeline link selects, from AFirst and ALast (the
// timeline's first and last time) and ANow: the year or 90 days before
// ALast, the whole calendar year before ANow's, or everything. AFrom is the
// start of the period's first day and ATo the start of the day after its
// last day; the timeline clamps both to its points.
void TimelinePeriod(TTimelinePeriod APeriod, TDateTime AFirst, TDateTime ALast, TDateTime ANow,
                    TDateTime& AFrom, TDateTime& ATo);
