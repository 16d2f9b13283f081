#pragma once
// The dose arithmetic of the start and change-dosing wizard.
//
// TDoseCalculator turns the quantities typed into the dose boxes (asked
// through IDrugGetDose) into daily and weekly quantities for the current
// treat and pack type; TGuiDoseCalculator adds the box captions, the hour
// list of the weekly layout, the dose code stored with the treatment and
// the caption of the daily amount of active substance.
//
// Typed input never raises: an unknown amount shows as "Ukjent", an
// as-needed dose without both quantities as "Ufullstendig", no pack type as
// "Se tekst". Asking for a caption, a day or an as-needed text that does not
// exist is a programming error (EAssertionFailed).

#include "EPR/Drug/EPR.Drug.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "VMR/VMR.Drug.Entity.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class ILog;
class QObject;

// The quantity typed into dose box n (from 1): 0 for an empty box, -1 for
// the unspecified quantity "X".
class IDrugGetDose
{
public:
    virtual ~IDrugGetDose() = default;
    virtual double GetDose(int n) = 0;
};

// The layout of the dose boxes.
enum class TVisualMode
{
    veUndef,     // no boxes
    veMaxPerDay, // quantity per dose, maximum doses per day
    veDayFour,   // four dose times of a day
    veDaySix,    // six dose times of a day
    veWeek       // Monday to Sunday
};

class TDoseCalculator : public TExposed, public IDrugDosingUnit, public virtual IDrugStrength
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.DoseCalculator")

public:
    // ADrugDosingUnit may be null.
    TDoseCalculator(ILog* ALog, IDrugStrength* AGetDrugStrength, IDrugDosingUnit* ADrugDosingUnit,
                    IDrugGetDose* AGetDrugDose);
    ~TDoseCalculator() override;

    // Stores both when either differs.
    virtual void SetMode(TTreatType ATreatType, TPackType APackType);

    TTreatType TreatType() const { return FTreatType; }
    TPackType PackType() const { return FPackType; }
    TVisualMode GetVisualMode() const;
    TVisualMode VisualMode() const { return GetVisualMode(); }
    int GetDoseBoxCount() const;
    int DoseBoxCount() const { return GetDoseBoxCount(); }
    // The quantities of the boxes per day and per week.
    double GetDoseCountPerDay();
    double GetDoseCountPerWeek();
    double DoseCountPerDay() { return GetDoseCountPerDay(); }
    double DoseCountPerWeek() { return GetDoseCountPerWeek(); }
    // A box holds the unspecified quantity (as of the last computation).
    bool UnspecifiedQuantities() const { return FUnspecifiedQuantities; }
    // Boxes are shown once a pack type is chosen.
    bool GetShowDosingBoxes() const;
    bool ShowDosingBoxes() const { return GetShowDosingBoxes(); }

    // The long weekday name, 1 = Monday to 7 = Sunday.
    QString GetDayName(int ADayNo) const;

    // True without a pack type (no boxes) or with a daily quantity above 0.
    bool ValidDoseCount();
    // False for an undefined or as-needed treatment in a dosette or multidose.
    bool ValidPackTreatType() const;

    // IDrugDosingUnit: the source's unit when it has one, else the part
    // after "/" of a strength unit "<a>/<b>", else empty.
    QString GetDosingUnit() const override;
    QString DosingUnit() const { return GetDosingUnit(); }
    // IDrugStrength: the drug's.
    double GetStrength() const override;
    QString GetStrengthUnit() const override;
    double Strength() const { return GetStrength(); }
    QString StrengthUnit() const { return GetStrengthUnit(); }

protected:
    struct TSums
    {
        double PerDay = 0;
        double PerWeek = 0;
        // The quantity the layout is judged by (daily in the as-needed
        // layout, the sum of the boxes otherwise).
        double Computed = 0;
    };
    // Runs the sums of the current boxes; sets the caption format and the
    // unspecified flag.
    TSums ComputeSums();
    // The quantity of box n; an unspecified one (the "X", or anything below
    // 0 or not finite) reads as -1.
    double Dose(int n);
    static bool IsUnspecified(double AQuantity) { return AQuantity < 0; }
    IDrugDosingUnit* DosingUnitSource() const { return FDosingUnit; }
    const QString& DoseInfoFormatString() const { return FDoseInfoFormatString; }

    void CheckDependencies() override;

private:
    TPackType FPackType = TPackType::pckUndef;
    TTreatType FTreatType = TTreatType::ttUndef;
    IDrugStrength* FGetStrength;
    IDrugGetDose* FDosing;
    IDrugDosingUnit* FDosingUnit;
    QString FDoseInfoFormatString;
    bool FUnspecifiedQuantities = false;
    ILog* fLog;
};

class TGuiDoseCalculator : public TDoseCalculator
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Drug.DoseCalculator")

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    TGuiDoseCalculator(ILog* ALog, IDrugStrength* AGetDrugStrength, IDrugDosingUnit* ADrugDosingUnit,
                       IDrugGetDose* AGetDrugDose);

    // Nothing when neither type differs; otherwise rebuilds the captions
    // and the hour list and raises OnUpdateVisuals.
    void SetMode(TTreatType ATreatType, TPackType APackType) override;

    // "1 mg x 2", "1+2+1 ml", "Max 2 x 4", "2 / uke", "Ufullstendig",
    // "Se tekst".
    QString GetDoseCode();
    QString DoseCode() { return GetDoseCode(); }
    // The daily amount of active substance ("1000 mg"), or "Ukjent".
    QString GetDose24hCaption();
    QString Dose24hCaption() { return GetDose24hCaption(); }
    // The caption of dose box AIndex, 1 to 7.
    QString Get_Label(int AIndex) const;
    // The choosable dose hours of the weekly layout ("08:00").
    const QStringList& HourList() const { return FHourList; }

    // The two boxes of the as-needed layout as texts.
    QString AsNeededQuantityString();
    QString AsNeededMaxTimesString();

    bool InstructionsNeeded() const;
    bool InstructionsOptional() const;
    bool PackingPossible() const;
    bool TimeNeeded() const;
    bool TimePossible() const;

    const TNotifyEvent& OnUpdateVisuals() const { return FOnUpdateVisuals; }
    void SetOnUpdateVisuals(TNotifyEvent AValue) { FOnUpdateVisuals = std::move(AValue); }

private:
    void UpdateCaptions();
    void CheckLayout() const;

    TNotifyEvent FOnUpdateVisuals;
    QStringList FHourList;
    std::array<QString, 7> FLabels;
};
