#include "CRF/CRF.Output.Narrator.Form.h"

#include "CRF/CRF.Output.TextElement.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <QRegularExpression>
#include <cmath>

TCRFFormNarrator::TCRFFormNarrator(std::shared_ptr<ICRFFormNarratorSettings> ASettings, ILog* ALog)
    : TCRFItemNarrator(ASettings, ALog), fSettings(std::move(ASettings))
{
}

QString TCRFFormNarrator::GetFormBody(ICRFForm* AForm)
{
    TMethodTrace trace(Log(), ClassName(this), QStringLiteral("GetFormBody"));
    CheckAssigned(AForm, QStringLiteral("Form"));
    ResetCustomFormats();
    TTextElementList elements(fSettings->GetBetweenPages());
    if (AForm->Count() == 0)
        return QString();
    AForm->Recalc();
    int pageNumber = AForm->Get_Item(0)->PageNumber();
    for (int i = 0; i < AForm->Count(); ++i) {
        ICRFItem* item = AForm->Get_Item(i);
        ICRFMetaPage* page = item->Page();
        if (page && page->Shown()) {
            pageNumber = item->PageNumber();
            elements.AddPage(pageNumber, Format(fSettings->GetPageHeaderTemplate(), {page->PageTitle()}));
        }
        if (!item->Visible() || !item->IsValid() || item->ExcludeFromText() ||
            item->ItemType() == TCRFItemType::itMSG || fSettings->SkipListContains(item->VarName()))
            continue;
        QString text = GetItemText(item);
        if (!text.isEmpty() && AForm->RatingScale() && !item->HasExpression() &&
            (item->ItemType() == TCRFItemType::lsQN || item->ItemType() == TCRFItemType::lsORD))
            text += Format(QStringLiteral(" %s%g%s;"),
                           {fSettings->GetBoldStart(), item->AsScore(), fSettings->GetBoldEnd()});
        if (text.isEmpty())
            continue;
        fSettings->SkipListAdd(item->VarName());
        elements.AddElement(pageNumber, text);
    }
    QString result = elements.Text();
    // A definition's format text ending in "¬" joins the next sentence.
    if (CustomFormats() > 0)
        result.remove(QRegularExpression(QStringLiteral("\\s*\u00AC\\s*")));
    return result;
}

QString TCRFFormNarrator::GetFormHeader(ICRFForm* AForm)
{
    CheckAssigned(AForm, QStringLiteral("Form"));
    QString text = AForm->Title();
    const TDateTime eventTime = AForm->EventTime();
    if (eventTime.Value > 0 && std::floor(eventTime.Value) != std::floor(Now().Value))
        text += QStringLiteral(", ") + DateToStr(eventTime);
    return Format(fSettings->GetFormHeaderTemplate(), {text});
}

QString TCRFFormNarrator::GetFormComment(ICRFForm* AForm)
{
    CheckAssigned(AForm, QStringLiteral("Form"));
    const QString comment = AForm->Comment().trimmed();
    if (comment.isEmpty())
        return QString();
    return Format(fSettings->GetFormCommentTemplate(), {EscapeTyped(AForm->Comment())});
}

QString TCRFFormNarrator::GetLineBreak(int ACount)
{
    return fSettings->GetLineBreak(ACount);
}

void TCRFFormNarrator::ClearSkiplist()
{
    fSettings->SkipListClear();
}

void TCRFFormNarrator::AddToSkiplist(const QString& AVarName)
{
    fSettings->SkipListAdd(AVarName);
}

void TCRFFormNarrator::SetOptions(const IParameters* AOptions)
{
    fSettings->Load(AOptions);
}

bool TCRFFormNarrator::BreakOnPage() const
{
    return !fSettings->GetBetweenPages().isEmpty();
}

void TCRFFormNarrator::SetBreakOnPage(bool AValue)
{
    fSettings->SetBreaksOnPage(AValue ? 1 : 0);
}
