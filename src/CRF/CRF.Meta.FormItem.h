#pragma once
// An item as it stands on one form: question, header, help, limits and
// calculation as expressions, page, visibility, flags and decimals.

#include "CRF/CRF.Meta.Item.h"

class TCRFMetaFormItem : public TCRFMetaItem, public virtual ICRFMetaFormItem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Meta.FormItem")
    Q_PROPERTY(QString Question READ Question)
    Q_PROPERTY(QString Header READ Header)
    Q_PROPERTY(QString ItemHelp READ ItemHelp)
    Q_PROPERTY(QString VisualId READ VisualId)
    Q_PROPERTY(int PageNumber READ PageNumber)
    Q_PROPERTY(int Decimals READ Decimals)

public:
    TCRFMetaFormItem(QObject* AOwner, int AItemId, const QString& AVarName, TCRFItemType AItemType);

    // ICRFMetaFormItem
    bool AlwaysHidden() const override { return FVisibility < 0; }
    bool CarryForward() const override { return FCarryForward; }
    int Decimals() const override { return FDecimals; }
    bool ExcludeFromText() const override { return FExcludeFromText; }
    QString Expression() const override { return FExpression; }
    QString FormatStr() const override { return FFormatStr; }
    QString Header() const override { return FHeader; }
    int Highlight() const override { return FHighlight; }
    QString ItemHelp() const override { return FItemHelp; }
    QString MaxExpression() const override { return FMax.Text; }
    QString MinExpression() const override { return FMin.Text; }
    bool Multiline() const override { return FMultiline; }
    bool Optional() const override { return FOptional; }
    int PageNumber() const override { return FPageNumber; }
    QString ItemText() const override { return FQuestion; }
    // Expression, Header, ItemHelp, Question: blanks trimmed.
    void SetExpression(const QString& AValue) override;
    void SetHeader(const QString& AValue) override;
    void SetItemHelp(const QString& AValue) override;
    // Only lsQN items change their decimals: "%d %s: Only QN items can have
    // decimals" otherwise (the current value again is accepted).
    void SetDecimals(int AValue) override;
    // Stored as given, except a date limit (see DateLimitText).
    void SetMaxExpression(const QString& AValue) override;
    void SetMinExpression(const QString& AValue) override;
    void SetOptional(bool AValue) override { FOptional = AValue; }
    void SetPageNumber(int AValue) override { FPageNumber = AValue; }
    void SetQuestion(const QString& AValue) override;
    bool HasExpression() const override { return !FExpression.isEmpty(); }

    // Reads the item columns after those of the study-wide definition; see
    // TCRFMetaItem::Load. The setters' checks do not run here.
    void Load(TDataSet* ADataSet) override;

    QString Question() const { return FQuestion; }
    QString VisualId() const { return QString::number(ItemId()); }
    QString Default() const { return FDefault; }
    void SetDefault(const QString& AValue) { FDefault = AValue; }
    bool ExcludeCaption() const { return FExcludeCaption; }
    void SetExcludeCaption(bool AValue) { FExcludeCaption = AValue; }
    void SetExcludeFromText(bool AValue) { FExcludeFromText = AValue; }
    void SetFormatStr(const QString& AValue) { FFormatStr = AValue; }
    void SetHighlight(int AValue) { FHighlight = AValue; }
    // True only without an expression: "%d %s: CarryForward can not be
    // combined with expressions." otherwise.
    void SetCarryForward(bool AValue);
    // Only lsNAR items change it: "%d %s: Multiline property undefined for
    // this item type" otherwise.
    void SetMultiline(bool AValue);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool AValue) { FReadOnly = AValue; }
    TVisibility Visibility() const { return FVisibility; }
    void SetVisibility(TVisibility AValue) { FVisibility = AValue; }
    int OrderNumber() const { return FOrderNumber; }
    ICRFMetaPage* Page() const { return FPage; }
    virtual void SetPage(ICRFMetaPage* AValue) { FPage = AValue; }

    // The clean-up after a definition was loaded; the input item cleans
    // its texts here. Nothing at this level.
    virtual void Normalize() {}

    // "%.<Decimals>f" for lsQN, "%.0f" for lsORD, empty otherwise.
    QString NumberFormat() const;
    // Appends "Ï" (excluded from text), "¦" (expression), "§" (threaded),
    // "w" (read-only), "®" (carries forward), then trims AText.
    void FlagSymbols(QString& AText) const;
    QString GetSymbols() const;

    // A limit that is a plain number (decimal point) is read once, when it
    // is set or loaded: true with the number, false for any expression.
    bool TryGetMinNumber(double& AValue) const;
    bool TryGetMaxNumber(double& AValue) const;

protected:
    struct TFormItemRow
    {
        int OrderNumber = 0;
        bool ExcludeFromText = false;
        QString Question, Header, ItemHelp;
        bool Optional = false, ReadOnly = false, CarryForward = false;
        int PageNumber = 0;
        bool Multiline = false;
        QString MaxExpression, MinExpression;
        int Decimals = 0;
        QString Expression, Default;
        TVisibility Visibility = 0;
        bool ExcludeCaption = false;
        QString FormatStr;
        int Highlight = 0;
    };
    TFormItemRow ReadFormItemRow(TDataSet* ADataSet) const;
    void AssignFormItemRow(const TFormItemRow& ARow);

private:
    struct TLimit
    {
        QString Text;
        bool IsNumber = false;
        double Number = 0;
        void Set(const QString& AText);
    };

    bool FExcludeFromText = false;
    QString FFormatStr;
    QString FHeader;
    QString FQuestion;
    QString FItemHelp;
    bool FCarryForward = false;
    bool FExcludeCaption = false;
    bool FOptional = false;
    QString FDefault;
    int FDecimals = 0;
    TLimit FMin;
    TLimit FMax;
    QString FExpression;
    ICRFMetaPage* FPage = nullptr;
    int FPageNumber = 0;
    bool FMultiline = false;
    bool FReadOnly = false;
    TVisibility FVisibility = 0;
    int FOrderNumber = 0;
    int FHighlight = 0;
};

// A number written with a decimal point and no group separators, as limits
// and expressions of definitions are; false for any other text.
bool TryEnglishNumber(const QString& AText, double& AValue);

// A limit written as a date stands for a distance in days: a date in the
// years 3000-3099 becomes "NOW + %d", 2900-2999 "NOW - %d", 1000-1099
// "DOB + %d", 900-999 "DOB - %d" (days from 1 January 3000 or 1000). Any
// other text comes back unchanged. Dates are read as "dd.mm.yyyy".
QString DateLimitText(const QString& ALimit);

// The flag symbols of GetSymbols as Unicode characters, for drawing in any
// font: "Ï" -> "∉", "¦" -> "ƒ", "§" -> "♣", "w" -> "ω", "®" -> "→"; other
// characters stay.
QString FlagSymbolsAsUnicode(const QString& ASymbols);
