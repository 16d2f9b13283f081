#include "CRF/CRF.Meta.FormItem.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QLocale>
#include <cmath>

QString DateLimitText(const QString& ALimit)
{
    TDateTime date;
    if (!TryStrToDate(ALimit, date))
        return ALimit;
    const int year = YearOf(date);
    const auto days = [date](int ABaseYear) {
        return qint64(std::fabs(std::trunc(date.Value) - EncodeDate(ABaseYear, 1, 1).Value));
    };
    if (year >= 3000 && year <= 3099)
        return Format(QStringLiteral("NOW + %d"), {days(3000)});
    if (year >= 2900 && year <= 2999)
        return Format(QStringLiteral("NOW - %d"), {days(3000)});
    if (year >= 1000 && year <= 1099)
        return Format(QStringLiteral("DOB + %d"), {days(1000)});
    if (year >= 900 && year <= 999)
        return Format(QStringLiteral("DOB - %d"), {days(1000)});
    return ALimit;
}

bool TryEnglishNumber(const QString& AText, double& AValue)
{
    static const QLocale english = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    AValue = english.toDouble(TrimBlanks(AText), &ok);
    return ok && std::isfinite(AValue);
}

void TCRFMetaFormItem::TLimit::Set(const QString& AText)
{
    Text = AText;
    // Limits are numbers in the English number format, or expressions.
    double number = 0;
    IsNumber = TryEnglishNumber(AText, number);
    Number = IsNumber ? number : 0;
}

TCRFMetaFormItem::TCRFMetaFormItem(QObject* AOwner, int AItemId, const QString& AVarName,
                                   TCRFItemType AItemType)
    : TCRFMetaItem(AOwner, AItemId, AVarName, AItemType)
{
}

void TCRFMetaFormItem::SetExpression(const QString& AValue)
{
    FExpression = TrimBlanks(AValue);
}

void TCRFMetaFormItem::SetHeader(const QString& AValue)
{
    FHeader = TrimBlanks(AValue);
}

void TCRFMetaFormItem::SetItemHelp(const QString& AValue)
{
    FItemHelp = TrimBlanks(AValue);
}

void TCRFMetaFormItem::SetQuestion(const QString& AValue)
{
    FQuestion = TrimBlanks(AValue);
}

void TCRFMetaFormItem::SetDecimals(int AValue)
{
    if (AValue == FDecimals)
        return;
    if (ItemType() != TCRFItemType::lsQN)
        RaiseInvalid(QStringLiteral("Only QN items can have decimals"));
    FDecimals = AValue;
}

void TCRFMetaFormItem::SetMaxExpression(const QString& AValue)
{
    FMax.Set(DateLimitText(AValue));
}

void TCRFMetaFormItem::SetMinExpression(const QString& AValue)
{
    FMin.Set(DateLimitText(AValue));
}

void TCRFMetaFormItem::SetCarryForward(bool AValue)
{
    if (AValue && !FExpression.isEmpty())
        RaiseInvalid(QStringLiteral("CarryForward can not be combined with expressions."));
    FCarryForward = AValue;
}

void TCRFMetaFormItem::SetMultiline(bool AValue)
{
    if (AValue == FMultiline)
        return;
    if (ItemType() != TCRFItemType::lsNAR)
        RaiseInvalid(QStringLiteral("Multiline property undefined for this item type"));
    FMultiline = AValue;
}

void TCRFMetaFormItem::Load(TDataSet* ADataSet)
{
    const TMetaItemRow itemRow = ReadMetaItemRow(ADataSet);
    const TFormItemRow formRow = ReadFormItemRow(ADataSet);
    AssignMetaItemRow(itemRow);
    AssignFormItemRow(formRow);
}

TCRFMetaFormItem::TFormItemRow TCRFMetaFormItem::ReadFormItemRow(TDataSet* ADataSet) const
{
    const auto field = [ADataSet](const char* AName) -> TField& {
        return ADataSet->FieldByName(QString::fromLatin1(AName));
    };
    const auto text = [&field](const char* AName) { return TrimBlanks(field(AName).AsString()); };
    TFormItemRow row;
    row.OrderNumber = field("OrderNumber").AsInteger();
    row.ExcludeFromText = field("ExcludeFromText").AsBoolean();
    row.Question = text("ItemText");
    row.Header = text("ItemHeader");
    if (row.Header.endsWith(QLatin1Char('*')))
        row.Header.chop(1);
    row.ItemHelp = text("ItemHelp");
    row.Optional = field("Optional").AsBoolean();
    row.ReadOnly = field("ReadOnly").AsBoolean();
    row.CarryForward = field("CarryForward").AsInteger() == 1;
    row.PageNumber = field("PageNumber").AsInteger();
    row.Multiline = field("MultiLine").AsBoolean();
    row.MaxExpression = text("MaxExpression");
    row.MinExpression = text("MinExpression");
    row.Decimals = field("Decimals").AsInteger();
    row.Expression = text("Expression");
    row.Default = text("DefaultValue");
    row.Visibility = TVisibility(field("Visibility").AsInteger());
    row.ExcludeCaption = field("ExcludeCaption").AsBoolean();
    if (const TField* formatStr = ADataSet->FindField(QStringLiteral("FormatStr")))
        row.FormatStr = formatStr->AsString();
    if (const TField* highlight = ADataSet->FindField(QStringLiteral("Highlight")))
        row.Highlight = highlight->AsInteger();
    return row;
}

void TCRFMetaFormItem::AssignFormItemRow(const TFormItemRow& ARow)
{
    FOrderNumber = ARow.OrderNumber;
    FExcludeFromText = ARow.ExcludeFromText;
    FQuestion = ARow.Question;
    FHeader = ARow.Header;
    FItemHelp = ARow.ItemHelp;
    FOptional = ARow.Optional;
    FReadOnly = ARow.ReadOnly;
    FCarryForward = ARow.CarryForward;
    FPageNumber = ARow.PageNumber;
    FMultiline = ARow.Multiline;
    FMax.Set(ARow.MaxExpression);
    FMin.Set(ARow.MinExpression);
    FDecimals = ARow.Decimals;
    FExpression = ARow.Expression;
    FDefault = ARow.Default;
    FVisibility = ARow.Visibility;
    FExcludeCaption = ARow.ExcludeCaption;
    FFormatStr = ARow.FormatStr;
    FHighlight = ARow.Highlight;
}

QString TCRFMetaFormItem::NumberFormat() const
{
    switch (ItemType()) {
    case TCRFItemType::lsQN:
        return QStringLiteral("%.") + QString::number(FDecimals) + QLatin1Char('f');
    case TCRFItemType::lsORD:
        return QStringLiteral("%.0f");
    default:
        return QString();
    }
}

void TCRFMetaFormItem::FlagSymbols(QString& AText) const
{
    if (FExcludeFromText)
        AText += QStringLiteral("Ï");
    if (HasExpression())
        AText += QStringLiteral("¦");
    if (Threaded())
        AText += QStringLiteral("§");
    if (FReadOnly)
        AText += QStringLiteral("w");
    if (FCarryForward)
        AText += QStringLiteral("®");
    AText = TrimBlanks(AText);
}

QString TCRFMetaFormItem::GetSymbols() const
{
    QString result;
    FlagSymbols(result);
    return result;
}

QString FlagSymbolsAsUnicode(const QString& ASymbols)
{
    QString result = ASymbols;
    for (QChar& c : result) {
        switch (c.unicode()) {
        case 0x00CF: // Ï
            c = QChar(0x2209);
            break;
        case 0x00A6: // ¦
            c = QChar(0x0192);
            break;
        case 0x00A7: // §
            c = QChar(0x2663);
            break;
        case u'w':
            c = QChar(0x03C9);
            break;
        case 0x00AE: // ®
            c = QChar(0x2192);
            break;
        default:
            break;
        }
    }
    return result;
}

bool TCRFMetaFormItem::TryGetMinNumber(double& AValue) const
{
    AValue = FMin.Number;
    return FMin.IsNumber;
}

bool TCRFMetaFormItem::TryGetMaxNumber(double& AValue) const
{
    AValue = FMax.Number;
    return FMax.IsNumber;
}
