#pragma once
// The answer list of an ordinal item: its options by value and in the order
// added (which is ascending value), and the conversions between option
// texts, values and scores. The list owns its options; it is not counted:
// its owner frees it and holders of its interface never do.

#include "CRF/CRF.Meta.Enum.Interfaces.h"

#include <QHash>
#include <memory>
#include <vector>

class ILog;
class TCRFEnumItem;

class IAsHtml
{
public:
    virtual ~IAsHtml() = default;
    virtual QString AsHtml() const = 0;
};

class TCRFEnum : public ICRFEnum, public IAsHtml
{
public:
    explicit TCRFEnum(int AId);
    ~TCRFEnum() override;
    TCRFEnum(const TCRFEnum&) = delete;
    TCRFEnum& operator=(const TCRFEnum&) = delete;

    int Id() const override { return FId; }
    bool ShowNumbers() const override { return FShowNumbers; }
    bool HasVerboseItems() const override { return FVerboseItems; }
    ICRFEnumItem* Get_EnumItem(int AIndex) const override;
    int Count() const override { return int(FItems.size()); }
    void SetId(int AValue) override;
    ICRFEnumItem* Add(int AOrder, const QString& AItemText, const QString& AVerboseText) override;
    QString AsText(bool AWithValues) const override;
    TCRFEnumCompareResult Compare(const ICRFEnum* AOther) const override;
    int TextToValue(const QString& AText) const override;
    QString ValueToText(int AValue) const override;
    int IndexOfValue(int AValue) const override;
    int MinOrder() const override;
    double MinScore() const override;
    int MaxOrder() const override;
    double MaxScore() const override;
    int ScoreToValue(double AScore) const override;
    QString ShortCode(int AValue) const override;
    bool TryGetItem(int AOrder, ICRFEnumItem*& AItem) const override;
    double ValueToScore(int AValue) const override;
    bool ValidValue(int AValue) const override;

    // "\r\n" then "<b>[value]</b> text \r\n" per option; the texts are
    // escaped for HTML.
    QString AsHtml() const override;

    void SetShowNumbers(bool AValue) { FShowNumbers = AValue; }
    bool UseLetters() const { return FUseLetters; }
    void SetUseLetters(bool AValue) { FUseLetters = AValue; }
    int LastAdded() const { return FLastAdded; }
    TCRFEnumItem* AddEnumItem(int AOrder, const QString& AItemText, const QString& AVerboseText);

private:
    TCRFEnumItem* Find(int AValue) const;
    // ERangeError "Property %s is undefined for Count=0" on an empty list.
    void CheckNotEmpty(const char* AProperty) const;

    int FId;
    std::vector<std::unique_ptr<TCRFEnumItem>> FItems; // in the order added
    QHash<int, TCRFEnumItem*> FByValue;
    int FLastAdded = -1;
    bool FVerboseItems = false;
    bool FShowNumbers = true;
    bool FUseLetters = false;
};

// Fills AEnum from the current answer row of ADataSet (columns OrderNumber,
// OptionText, VerboseText; AnswerId, LastUpdate, ShortCode, ICD10 and Score
// when the result has them). A value the list holds already with the same
// text (a to z compared upper-cased) is left alone; with another text the
// first option stays and a silent warning "<AClassName>.LoadItemAnswer:
// Option <item id> has multiple answers: <text>" goes to ALog. Nothing
// happens without a list. A row that lacks a mandatory column or comes out
// of order raises, and the list keeps its options.
void LoadItemAnswer(ICRFEnum* AEnum, TDataSet* ADataSet, ILog* ALog, const QString& AClassName);
