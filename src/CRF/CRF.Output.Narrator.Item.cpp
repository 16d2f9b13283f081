#include "CRF/CRF.Output.Narrator.Item.h"

#include "CRF/CRF.Meta.Enum.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

namespace {
// Whether the trimmed text ends with one of the characters (only those
// below code 256 can match).
bool EndsWithOneOf(const QString& AText, QLatin1String AChars)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return last.unicode() < 256 && QLatin1String(AChars).contains(last);
}

bool StartsUpper(const QString& AText)
{
    const QString text = AText.trimmed();
    return !text.isEmpty() && text.front().isUpper();
}
} // namespace

TCRFItemNarrator::TCRFItemNarrator(std::shared_ptr<ICRFItemNarratorSettings> ASettings, ILog* ALog)
    : TBusiness(ALog), fSettings(std::move(ASettings))
{
}

void TCRFItemNarrator::CheckDependencies()
{
    TBusiness::CheckDependencies();
    CheckAssigned(fSettings.get(), QStringLiteral("Settings"));
}

TNarratorTextFormat TCRFItemNarrator::GetTextFormat() const
{
    return fSettings->GetTextFormat();
}

void TCRFItemNarrator::SetTextFormat(TNarratorTextFormat AValue)
{
    fSettings->SetTextFormat(AValue);
}

QString TCRFItemNarrator::EscapeTyped(const QString& AText) const
{
    switch (GetTextFormat()) {
    case TNarratorTextFormat::nfRTF:
        return RtfEscape(AText);
    case TNarratorTextFormat::nfHtml:
    case TNarratorTextFormat::nfSimpleHtml:
        return HtmlEscape(AText);
    case TNarratorTextFormat::nfPlain:
        break;
    }
    return AText;
}

QString TCRFItemNarrator::EnsurePeriod(const QString& AText)
{
    const QString text = AText.trimmed();
    if (text.isEmpty() || EndsWithOneOf(text, QLatin1String("!.?")))
        return text;
    return text + QLatin1Char('.');
}

QString TCRFItemNarrator::ChooseCaption(const QString& AHeader, const QString& AQuestion,
                                        const QString& AValue)
{
    const QString value = AValue.trimmed();
    const QString header = AHeader.trimmed();
    const QString question = AQuestion.trimmed();
    if (value.isEmpty())
        return QString();
    if (header.endsWith(QLatin1Char(':')))
        return header;
    if (header.endsWith(QLatin1Char('*')))
        return QString();
    // A value that is a sentence of its own.
    if (StartsUpper(value) && value.endsWith(QLatin1Char('.')))
        return QString();
    if (question.endsWith(QLatin1Char(':')))
        return question;
    if (question.endsWith(QLatin1String("...")))
        return question.left(question.size() - 3).trimmed();
    QString caption = header.isEmpty() ? question : header;
    if (!caption.isEmpty() && StartsUpper(value) && !EndsWithOneOf(caption, QLatin1String("!,.:?")))
        caption += QLatin1Char(':');
    return caption;
}

QString TCRFItemNarrator::ComposeSentence(const QString& AHeader, const QString& AQuestion,
                                          const QString& AValue)
{
    return (ChooseCaption(AHeader, AQuestion, AValue) + QLatin1Char(' ') + EnsurePeriod(AValue)).trimmed();
}

QString TCRFItemNarrator::GetItemText(ICRFItem* AItem)
{
    if (!AItem)
        return QString();
    try {
        if (AItem->ExcludeFromText() || !AItem->IsValid())
            return QString();
        switch (AItem->ItemType()) {
        case TCRFItemType::lsQN:
            return NumberSentence(AItem);
        case TCRFItemType::lsORD:
            return OrdinalSentence(AItem);
        case TCRFItemType::lsNAR:
            return NarrativeSentence(AItem);
        case TCRFItemType::itDATE:
            return DateSentence(AItem);
        case TCRFItemType::itH1:
            return AItem->Header();
        default:
            return QString();
        }
    } catch (const std::exception& E) {
        const QString message = ExceptionMessage(E);
        Log()->SilentErrorFmt(QStringLiteral("%s.%s(%s): %s"),
                              {ClassName(this), QStringLiteral("GetItemText"), AItem->VarName(), message});
        return GetTextFormat() == TNarratorTextFormat::nfRTF ? message : EscapeTyped(message);
    }
}

QString TCRFItemNarrator::NumberSentence(ICRFItem* AItem)
{
    if (!AItem->IsValid())
        return QString();
    const QString value = AItem->FormatStr().isEmpty()
                              ? (AItem->AsString() + QLatin1Char(' ') + AItem->UnitStr()).trimmed()
                              : AItem->AsString();
    return ItemSentence(AItem, value);
}

QString TCRFItemNarrator::OrdinalSentence(ICRFItem* AItem)
{
    const int value = AItem->AsInteger();
    ICRFEnum* list = AItem->Enum();
    if (value < 0 || !list)
        return QString();
    const int index = list->IndexOfValue(value);
    if (index < 0)
        return QString();
    ICRFEnumItem* answer = list->Get_EnumItem(index);
    if (answer->ExcludeFromText())
        return QString();
    if (!answer->VerboseText().isEmpty())
        return answer->VerboseText();
    if (list->HasVerboseItems())
        return QString();
    if (answer->IsFullSentence())
        return answer->ItemText();
    return ItemSentence(AItem, AItem->GetOptionText(value));
}

QString TCRFItemNarrator::DateSentence(ICRFItem* AItem)
{
    if (!(AItem->AsDouble() > 0))
        return QString();
    return ItemSentence(AItem, DateTimeToStr(AItem->AsDateTime()));
}

QString TCRFItemNarrator::NarrativeSentence(ICRFItem* AItem)
{
    return ItemSentence(AItem, TrimTrailingPunctuation(AItem->AsString()), true);
}

QString TCRFItemNarrator::ItemSentence(ICRFItem* AItem, const QString& AValueText, bool ATyped)
{
    if (!AItem->Visible() || !AItem->IsValid() || AItem->ExcludeFromText() || AValueText.trimmed().isEmpty())
        return QString();
    const auto escaped = [&](const QString& AText) { return ATyped ? EscapeTyped(AText) : AText; };
    if (!AItem->FormatStr().isEmpty()) {
        ++fCustomFormats;
        return Format(AItem->FormatStr(), {escaped(AValueText)});
    }
    if (AItem->ExcludeCaption())
        return escaped(EnsurePeriod(AValueText));
    const QString caption = ChooseCaption(AItem->Header(), AItem->ItemText(), AValueText);
    return (caption + QLatin1Char(' ') + escaped(EnsurePeriod(AValueText))).trimmed();
}
