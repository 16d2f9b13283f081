#pragma once
// The drug module's types and its stored-procedure interface: treat and pack
// types with their one-letter database codes, the weekly dosing a wizard
// hands over, and IDrugModule, through which every change of a patient's
// treatments reaches the database (implemented by TDrugAPI,
// EPR.Drug.DataModule).

#include "LIB/Service/Ovrane.DateTime.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>

enum class TTreatType
{
    ttUndef,    // "X", unspecified
    ttAsNeeded, // "B", as needed
    ttCure,     // "K", a cure of a fixed number of days
    ttRegular,  // "F", regular daily doses
    ttWeekly    // "U", doses on chosen weekdays
};

enum class TPackType
{
    pckUndef,    // "X", none chosen
    pckOriginal, // "O", the manufacturer's pack
    pckDosette,  // "D", four dose times a day
    pckMultidose // "M", six dose times a day
};

// The code letters, indexed by the enumeration.
inline constexpr char TreatTypeCodes[] = "XBKFU";
inline constexpr char PackTypeCodes[] = "XODM";

// The letter the database stores for the value.
QChar TreatTypeCode(TTreatType AValue);
QChar PackTypeCode(TPackType AValue);
// The value of a letter: a-z upper-cased (no other case mapping); an
// unknown letter, "X" and an empty text give the undefined value. The text
// forms read the first letter.
TTreatType TreatTypeFromCode(QChar ACode);
TTreatType TreatTypeFromCode(const QString& ACode);
TPackType PackTypeFromCode(QChar ACode);
TPackType PackTypeFromCode(const QString& ACode);
// "Uspes", "Behov", "Kur", "Fast", "Uke".
QString TreatTypeText(TTreatType AValue);

// The suggested quantities of the six dose boxes.
using TSixDoses = std::array<double, 6>;

// Reasons are kept per ATC code and kind; sent as the ordinal.
enum class TReasonType { rtNone, rtStart, rtStop };

// A weekly regime, as the start wizard holds it.
class IWeeklyDosing
{
public:
    virtual ~IWeeklyDosing() = default;
    // The quantity of one weekday: 0 = Monday .. 6 = Sunday.
    virtual double GetDayDose(int ADay) = 0;
    // The hour of the weekly dose.
    virtual int GetDoseHour() = 0;
};

// The drug module's changes, one stored procedure each. Called on the main
// thread inside the open case's edit bracket; the caller reloads the
// treatment list afterwards. None of these begins or ends a transaction.
class IDrugModule
{
public:
    virtual ~IDrugModule() = default;
    // The new TreatId, or -1 (the user was shown why).
    virtual int AddDrug(int APersonId, const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                        double AStrength, const QString& AStrengthUnit, double ADose24HCount,
                        TDateTime AStartedAt, int AStartUncertainty, const QString& AStartReason,
                        const QString& ADoseCode, const QString& ARxText, TTreatType ATreatType) = 0;
    // The new TreatId, or 0.
    virtual int AddDrugByRestart(int ATreatId) = 0;
    // The new TreatId, or -1.
    virtual int AddDrugFromTemplate(int APersonId, int ATemplateId) = 0;
    // True when an existing similar treatment was stopped for the new one;
    // the types then are the stopped one's. Asks the user about each similar
    // ongoing treatment; a cancel raises EAbort.
    virtual bool CheckDuplication(int APersonId, const QString& ANewDrugATC, const QString& ANewDrugName,
                                  double AStrength, TTreatType& ATreatType, TPackType& APackType) = 0;
    // True when the database suggested types.
    virtual bool GetDrugTreatPackType(const QString& AATC, const QString& ADoseCode, TTreatType& ATreatType,
                                      TPackType& APackType) = 0;
    // True when a suggestion came back.
    virtual bool SuggestDrugDosing(const QString& AATC, const QString& ADoseCode, TTreatType ATreatType,
                                   TPackType APackType, TSixDoses& ASixDoses) = 0;
    // The procedure's status value.
    virtual int UpdateDrugPackType(int ATreatId, QChar APackType) = 0;
    // The TreatId of the replacing row, or -1.
    virtual int UpdateDrugStrength(int ATreatId, double ANewStrength, const QString& ANewUnit,
                                   const QString& AText) = 0;
    virtual void DeleteDrug(int ATreatId) = 0;
    virtual void DeleteDrugTemplate(const QString& AFriendlyName) = 0;
    virtual void GetPackTypes(QStringList& AItems) = 0;
    virtual void GetReasonList(const QString& AATC, TReasonType AReasonType, QStringList& AItems) = 0;
    virtual void GetTreatTypes(QStringList& AItems) = 0;
    virtual void SignTreatment(int ATreatId) = 0;
    virtual void UpdateDrugDosette(int ATreatId, double ADose1, double ADose2, double ADose3, double ADose4) = 0;
    virtual void UpdateDrugMultidose(int ATreatId, double ADose1, double ADose2, double ADose3, double ADose4,
                                     double ADose5, double ADose6) = 0;
    virtual void UpdateDrugStop(int ATreatId, TDateTime AStopAt, int AStopFuzzy, const QString& AStopReason,
                                int ASaveThisReason) = 0;
    virtual void UpdateDrugWeek(int ATreatId, IWeeklyDosing* AWeek) = 0;
    virtual void UpdateDrugPause(int ATreatId, int APauseStatus) = 0;
    // True when the user may change the drug list; else AErrorMessage tells
    // why (a failed question is a refusal with the database's message).
    virtual bool GetDrugPermission(QString& AErrorMessage) = 0;
};
