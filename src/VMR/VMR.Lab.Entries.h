#pragma once
// Lab results as record fragments: one TVmrLabDataFragment is one result of
// one test for the open patient at one time. Readers make them and hand them
// to the lab data container (VMR.Lab.List), which owns them from then on.
//
//   auto entry = std::make_unique<TVmrLabDataFragment>(ts, labCodeId, "S-Kreatinin", 82, TVmrDataSource::vmrLab);
//   entry->SetUnitStr("umol/L");
//   container.Add(entry);   // moved from only when the container keeps it
//
// A NaN value marks a result given as text only (TextResult).

#include "VMR/VMR.Common.Entries.h"

// The read side of a lab result. The fragment operations (AsHtml, Match,
// ...) are those of IVmrFragment on the same object.
class ILabEntry : public virtual IVmrFragmentTime
{
public:
    virtual TArithmeticComp GetArithmeticComp() const = 0;
    // The caption: the test name as the source gave it.
    virtual QString GetLabName() const = 0;
    virtual QString GetComment() const = 0;
    virtual TDevIndicator GetDevInd() const = 0;
    // Null when the entry has no class.
    virtual std::shared_ptr<ILabClass> GetLabClass() const = 0;
    virtual int GetLabCodeId() const = 0;
    virtual QString GetNormalRange() const = 0;
    virtual QString GetTextResult() const = 0;
    // The own unit, else the class's unit, else "".
    virtual QString GetUnitStr() const = 0;
    // The class's VarName ("UNCLASSIFIED" for a class without one); "" when
    // the entry has no class.
    virtual QString GetVarName() const = 0;
    virtual double GetValue() const = 0;
};

class TVmrLabDataFragment : public TVmrCustomNumericFragment, public ILabEntry
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Lab.Entries")
    Q_PROPERTY(QString Comment READ Comment WRITE SetComment)
    Q_PROPERTY(QString NormalRange READ NormalRange WRITE SetNormalRange)
    Q_PROPERTY(int ResultId READ ResultId WRITE SetResultId)
    Q_PROPERTY(QString TextResult READ TextResult WRITE SetTextResult)
    Q_PROPERTY(QString UnitStr READ GetUnitStr WRITE SetUnitStr)
    Q_PROPERTY(QString LabName READ GetLabName)
    Q_PROPERTY(int LabCodeId READ GetLabCodeId)

public:
    // A stored fragment of type epjFragmentLabdata: caption ALabName, value
    // AValue; comparison acNone, deviation diNone, no class, empty texts.
    // ALabCodeId: the own database's lab code; minus the form item id for a
    // clinical-form item; 0 for a series gathering several tests.
    TVmrLabDataFragment(TDateTime ATimeStamp, int ALabCodeId, const QString& ALabName, double AValue,
                        TVmrDataSource ASource);
    ~TVmrLabDataFragment() override;

    // The numeric fragment's copy, then text result, LabCodeId and deviation
    // of a lab source.
    void Assign(TVmrStoredFragment* ASource) override;
    // The value is a number (not NaN).
    bool HasNumericData() const;
    void UpdateValue(double ANewValue) { SetValue(ANewValue); }

    // "caption: <span class="val">value</span>" with the comparison, the
    // deviation letter, the unit (10**9 as 10<sup>9</sup>) and the range,
    // wrapped in a LabAbnormal span when deviating, followed by "; ". Every
    // data text is escaped.
    QString AsHtml() override;
    // The fragment's text, then VarName, lab name and value (or the text
    // result), TAB separated, upper-cased.
    QString AsString() override;

    QString Comment() const { return FComment; }
    void SetComment(const QString& AValue) { FComment = AValue; }
    TDevIndicator DevInd() const { return FDevInd; }
    void SetDevInd(TDevIndicator AValue) { FDevInd = AValue; }
    TLabGroup LabGroup() const { return FLabGroup; }
    void SetLabGroup(TLabGroup AValue) { FLabGroup = AValue; }
    QString NormalRange() const { return FNormalRange; }
    void SetNormalRange(const QString& AValue) { FNormalRange = AValue; }
    int ResultId() const { return FResultId; }
    void SetResultId(int AValue) { FResultId = AValue; }
    QString TextResult() const;
    void SetTextResult(const QString& AValue);
    // The text result is AValue as FloatToStr writes it, then ASuffix; it is
    // written when first read (most results are shown as numbers, and
    // their text is seldom asked for).
    void SetTextOfValue(double AValue, const QString& ASuffix);
    // The own unit as the source gave it (GetUnitStr falls back to the class).
    QString OwnUnitStr() const { return FUnitStr; }
    void SetUnitStr(const QString& AValue) { FUnitStr = AValue; }
    QString LabName() const { return Caption(); }
    int LabCodeId() const { return FLabCodeId; }

    // ILabEntry
    TDateTime TimeStamp() const override { return TVmrStoredFragment::TimeStamp(); }
    TArithmeticComp GetArithmeticComp() const override { return ArithmeticComp(); }
    QString GetLabName() const override { return Caption(); }
    QString GetComment() const override { return FComment; }
    TDevIndicator GetDevInd() const override { return FDevInd; }
    std::shared_ptr<ILabClass> GetLabClass() const override { return LabClass(); }
    int GetLabCodeId() const override { return FLabCodeId; }
    QString GetNormalRange() const override { return FNormalRange; }
    QString GetTextResult() const override { return TextResult(); }
    QString GetUnitStr() const override;
    QString GetVarName() const override;
    double GetValue() const override { return Value(); }

private:
    // The own unit with "10**9" written as "10<sup>9</sup>", escaped; "" without own unit.
    QString UnitAsHtml() const;

    QString FComment;
    TDevIndicator FDevInd = TDevIndicator::diNone;
    int FLabCodeId = 0;
    TLabGroup FLabGroup = TLabGroup::lgNone;
    QString FNormalRange;
    int FResultId = 0;
    mutable QString FTextResult;
    mutable bool FTextPending = false; // FTextResult is still to be written from:
    double FTextValue = 0;
    mutable QString FTextSuffix;
    QString FUnitStr;
};
