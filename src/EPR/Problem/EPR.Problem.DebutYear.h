#pragma once
// TDebutYear: one year of the debut drop-down of the problem detail
// editor, told by the patient's age in that year and how long ago it was.
// Year 0 is the entry "?" (debut year not given).

#include "EPR/Problem/EPR.Problem.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Time.h"

class TDebutYear : public TApproximateTime, public IDebutYear
{
public:
    TDebutYear(int AYear, TDateTime ADOB);

    // IDebutYear
    TDateTime DOB() const override { return FDOB; }
    int Year() const override { return TApproximateTime::Year(); }

    // "?" for year 0, else the year.
    QString V() const;
    // "Ukjent år", "Fødselsåret", or "Fylte %.0f år det året" with the age
    // on 31 December of the year.
    QString DN() const;
    // "" for year 0, "Dette året" for the current year, else "%d år siden".
    QString OT() const;

    QString GetCode() override { return V(); }
    QString GetText() override { return DN(); }
    QString GetValue() override { return OT(); }

private:
    TDateTime FDOB;
};
