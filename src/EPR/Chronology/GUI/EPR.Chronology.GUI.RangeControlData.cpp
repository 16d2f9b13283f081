#include "EPR/Chronology/GUI/EPR.Chronology.GUI.RangeControlData.h"

#include "Comp.FormControl/VyrRangeControl.h"
#include "VMR/VMR.Container.h"

TRangeControlData::TRangeControlData()
    : fFirstDate(EncodeDate(FirstCountedYear, 1, 1)), fLastDate(EncodeDate(LastCountedYear, 12, 31))
{
    Clear();
}

void TRangeControlData::Clear()
{
    // Past either end, so that the first count sets both.
    FMinDate = fLastDate + 1.0;
    FMaxDate = fFirstDate;
    FCounter.fill(0);
}

void TRangeControlData::AddElement(TDateTime ATime)
{
    // The last counted day is taken whole.
    if (!(ATime >= fFirstDate && ATime < fLastDate + 1.0))
        return;
    if (ATime < FMinDate)
        FMinDate = ATime;
    if (ATime > FMaxDate)
        FMaxDate = ATime;
    int year = 0, month = 0, day = 0;
    DecodeDate(ATime, year, month, day);
    ++FCounter[std::size_t((year - FirstCountedYear) * 12 + month - 1)];
}

int TRangeControlData::GetCount(int AYear, int AMonth) const
{
    if (AYear < FirstCountedYear || AYear > LastCountedYear || AMonth < 1 || AMonth > 12)
        return 0;
    return FCounter[std::size_t((AYear - FirstCountedYear) * 12 + AMonth - 1)];
}

void TRangeControlData::Count(TVmr* AVmr)
{
    Clear();
    if (!AVmr)
        return;
    for (int i = 0; i < AVmr->Count(); ++i)
        AddElement(AVmr->Get_Item(i)->TimeStamp());
}

void TRangeControlData::Fill(TVyrRangeControl* AControl, TDateTime ANow) const
{
    AControl->BeginUpdate();
    AControl->Clear();
    for (int year = FirstYear(); year <= FinalYear(); ++year) {
        for (int month = 1; month <= 12; ++month) {
            const TDateTime first = EncodeDate(year, month, 1);
            const TDateTime last = TVyrRangeControl::IncMinutes(IncMonth(first, 1), -1);
            const int count = GetCount(year, month);
            AControl->AddData(first, count);
            AControl->AddData(last, count);
            if (last > ANow)
                break;
        }
    }
    AControl->EndUpdate();
}

void TimelinePeriod(TTimelinePeriod APeriod, TDateTime AFirst, TDateTime ALast, TDateTime ANow,
                    TDateTime& AFrom, TDateTime& ATo)
{
    switch (APeriod) {
    case TTimelinePeriod::tpLastYear:
        AFrom = ALast - 365;
        ATo = ALast;
        break;
    case TTimelinePeriod::tpThreeMonths:
        AFrom = ALast - 90;
        ATo = ALast;
        break;
    case TTimelinePeriod::tpPreviousYear: {
        const int year = YearOf(ANow) - 1;
        AFrom = EncodeDate(year, 1, 1);
        ATo = EncodeDate(year, 12, 31);
        break;
    }
    case TTimelinePeriod::tpAll:
        AFrom = AFirst;
        ATo = ALast;
        break;
    }
    AFrom = DateOf(AFrom);
    ATo = DateOf(ATo) + 1.0;
}
