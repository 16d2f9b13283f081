#pragma once
// One option of an answer list: the value stored when it is chosen, its
// text, a longer wording, a short code, a score and an ICD-10 code. Options
// are made and freed by their list (TCRFEnum) only.

#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.CodedText.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

class TCRFEnumItem : public TCodedText, public ICRFEnumItem, public IListBoxItem, public ICodedValue
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.EnumItem")

public:
    // The value is the code of the coded text; the option starts unscored
    // and without text.
    explicit TCRFEnumItem(int AValue);

    // ICRFEnumItem
    int AnswerId() const override { return FAnswerId; }
    bool ExcludeFromText() const override { return FExcludeFromText; }
    QString ICD10() const override { return FICD10; }
    QString ItemText() const override { return FText; }
    QString HelpText() const override { return FHelpText; }
    TDateTime LastUpdate() const override { return FLastUpdate; }
    QString ShortCode() const override { return FShortCode; }
    int Value() const override { return FValue; }
    QString VarName() const override { return FVarName; }
    QString VerboseText() const override { return FVerboseText; }
    double Score() const override { return FScore; }
    void SetAnswerId(int AValue) override { FAnswerId = AValue; }
    void SetLastUpdate(TDateTime AValue) override { FLastUpdate = AValue; }
    void SetHelpText(const QString& AValue) override;
    void SetICD10(const QString& AValue) override { FICD10 = AValue; }
    void SetScore(double AValue) override;
    void SetShortCode(const QString& AValue) override;
    void SetValue(int AValue) override { FValue = AValue; }
    void SetVarName(const QString& AValue) override;
    void SetVerboseText(const QString& AValue) override;
    QString AsListbox(bool ASimpleView) override;
    TCRFEnumCompareResult Compare(ICRFEnumItem* ACompareTo) const override;
    bool IsFullSentence() const override;
    void Load(TDataSet* ADataSet) override;

    // The option text; one trailing "*" is dropped and sets ExcludeFromText.
    QString Text() const { return FText; }
    void SetText(const QString& AValue);
    void SetItemText(const QString& AValue) { SetText(AValue); }
    bool HasScore() const { return FHasScore; }

    // IListBoxItem: code is the value, header the (empty) base text, the
    // description the option text; Match looks for the filter in the
    // list-box line, both with a to z upper-cased.
    bool IsCurrent() override { return true; }
    QString GetCode() override { return V(); }
    QString GetHeader() override { return DN(); }
    QString GetStatus() override { return GetValue(); }
    QString GetDescription() override { return UpperCaseText(); }
    bool Match(const QString& AFilter) override;
    // ICodedValue: the text is the (empty) base text, the value the score
    // written with "%g".
    QString GetText() override { return DN(); }
    QString GetValue() override;

private:
    QString UpperCaseText() const;

    int FValue;
    QString FText;
    bool FExcludeFromText = false;
    QString FVerboseText;
    QString FHelpText;
    QString FVarName;
    QString FShortCode;
    QString FICD10;
    double FScore = 0;
    bool FHasScore = false;
    int FAnswerId = 0;
    TDateTime FLastUpdate;
};
