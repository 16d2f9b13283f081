#pragma once
// The interfaces of an answer list and of one of its options.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"

#include <QString>

class TDataSet;

// A larger value is a larger difference.
enum class TCRFEnumCompareResult
{
    ecrNoDiff,
    ecrMinorDiff,
    ecrMajorDiff
};

// Two options of one list share the score asked for.
OVRANE_DECLARE_EXCEPTION(EDuplicateScore, Exception)
// A query that is undefined for the list's state (an empty list).
OVRANE_DECLARE_EXCEPTION(ERangeError, Exception)
OVRANE_DECLARE_EXCEPTION(ENotImplemented, Exception)

class ICRFEnumItem
{
public:
    virtual ~ICRFEnumItem() = default;

    virtual int AnswerId() const = 0;
    // The option text was given with a trailing "*".
    virtual bool ExcludeFromText() const = 0;
    virtual QString ICD10() const = 0;
    virtual QString ItemText() const = 0;
    virtual QString HelpText() const = 0;
    virtual TDateTime LastUpdate() const = 0;
    virtual QString ShortCode() const = 0;
    virtual int Value() const = 0;
    virtual QString VarName() const = 0;
    virtual QString VerboseText() const = 0;
    virtual double Score() const = 0;

    virtual void SetAnswerId(int AValue) = 0;
    virtual void SetLastUpdate(TDateTime AValue) = 0;
    virtual void SetHelpText(const QString& AValue) = 0;
    virtual void SetICD10(const QString& AValue) = 0;
    // Also marks the option as scored.
    virtual void SetScore(double AValue) = 0;
    virtual void SetShortCode(const QString& AValue) = 0;
    virtual void SetValue(int AValue) = 0;
    virtual void SetVarName(const QString& AValue) = 0;
    virtual void SetVerboseText(const QString& AValue) = 0;

    // The value, two TABs and the option text.
    virtual QString AsListbox(bool ASimpleView) = 0;
    virtual TCRFEnumCompareResult Compare(ICRFEnumItem* ACompareTo) const = 0;
    // Not empty, begins with an upper-case letter and ends with ".".
    virtual bool IsFullSentence() const = 0;
    // Options are made by their list only: raises ENotImplemented.
    virtual void Load(TDataSet* ADataSet) = 0;

    // The spelling some callers use for ExcludeFromText.
    bool Starred() const { return ExcludeFromText(); }
};

class ICRFEnum
{
public:
    virtual ~ICRFEnum() = default;

    // The item id of the ordinal item the list belongs to.
    virtual int Id() const = 0;
    virtual bool ShowNumbers() const = 0;
    virtual bool HasVerboseItems() const = 0;
    // The option at a position, in the order of adding (which is also the
    // order of ascending value); EListError out of range.
    virtual ICRFEnumItem* Get_EnumItem(int AIndex) const = 0;
    virtual int Count() const = 0;
    // The current id again does nothing; a zero id may be set once; any
    // other change raises.
    virtual void SetId(int AValue) = 0;
    // Values must ascend strictly from 0; a value out of order raises and
    // nothing is added.
    virtual ICRFEnumItem* Add(int AOrder, const QString& AItemText, const QString& AVerboseText) = 0;
    // "0,1,2Nei / Kanskje / Ja" (with values) or "Nei / Kanskje / Ja".
    virtual QString AsText(bool AWithValues) const = 0;
    virtual TCRFEnumCompareResult Compare(const ICRFEnum* AOther) const = 0;
    // The value of the first option whose text begins with AText (letters
    // a to z compared upper-cased); -1 when none does or AText is empty.
    virtual int TextToValue(const QString& AText) const = 0;
    virtual QString ValueToText(int AValue) const = 0;
    virtual int IndexOfValue(int AValue) const = 0;
    // MinOrder/MaxOrder/MinScore/MaxScore start from 0; on an empty list
    // they raise ERangeError "Property %s is undefined for Count=0".
    virtual int MinOrder() const = 0;
    virtual double MinScore() const = 0;
    virtual int MaxOrder() const = 0;
    virtual double MaxScore() const = 0;
    // The one option with that score; -1 for none; EDuplicateScore for two.
    virtual int ScoreToValue(double AScore) const = 0;
    virtual QString ShortCode(int AValue) const = 0;
    virtual bool TryGetItem(int AOrder, ICRFEnumItem*& AItem) const = 0;
    // -1 when the value is not an option.
    virtual double ValueToScore(int AValue) const = 0;
    virtual bool ValidValue(int AValue) const = 0;
};
