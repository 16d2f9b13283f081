#include "CRF/CRF.Output.Summary.h"

#include "CRF/CRF.ClinData.Interfaces.h"
#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.Interfaces.h"
#include "CRF/CRF.Loader.Form.h"
#include "CRF/CRF.Output.Narrator.Form.h"
#include "CRF/CRF.Output.Narrator.Settings.h"
#include "LIB/Service/Ovrane.Classes.RegEx.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Utils.Params.h"

#include <cmath>

namespace {
// A form worth narrating holds a value or a comment.
bool HoldsAnything(ICRFForm* AForm)
{
    return !AForm->IsEmpty() || AForm->HasComment();
}

// The last millisecond of the day.
TDateTime EndOfTheDay(TDateTime AValue)
{
    return TDateTime(std::floor(AValue.Value) + 1 - 1.0 / MSecsPerDay);
}
} // namespace

TCRFFormSummary::TCRFFormSummary(IClinData* AClinData, ICRFClinFormList* AClinForms, ICRFFormLoader* ALoader,
                                 ILog* ALog)
    : fLog(ALog), fClinFormList(AClinForms), fClinData(AClinData), fFormLoader(ALoader),
      fFormNarrator(MakeOwned<TCRFFormNarrator>(
          std::make_shared<TCRFNarratorSettings>(TNarratorTextFormat::nfRTF), ALog))
{
}

TCRFFormSummary::~TCRFFormSummary() = default;

void TCRFFormSummary::CheckDependencies()
{
    CheckAssigned(fLog, QStringLiteral("Log"));
    CheckAssigned(fClinFormList, QStringLiteral("ClinForms"));
    CheckAssigned(fFormLoader, QStringLiteral("Loader"));
}

void TCRFFormSummary::SetMaxAge(double AValue)
{
    if (AValue == fMaxClinFormAge)
        return;
    fLog->AddFmt(QStringLiteral("%s.Set_MaxAge(%g)"), {ClassName(this), AValue}, TLogLevel::ltInfo);
    fMaxClinFormAge = AValue;
}

void TCRFFormSummary::ClearSkiplist()
{
    fFormNarrator->ClearSkiplist();
}

void TCRFFormSummary::Reset()
{
    fFormNarrator->ClearSkiplist();
    fFormNarrator->SetTextFormat(TNarratorTextFormat::nfRTF);
}

void TCRFFormSummary::AfterPersonOpen(IPersonId* APatient)
{
    Q_UNUSED(APatient);
    ClearSkiplist();
}

void TCRFFormSummary::ReadOptions(const IParameters* AParams)
{
    fFormNarrator->SetOptions(AParams);
    fFormNarrator->SetBreakOnPage(true);
    if (AParams->Flag(QStringLiteral("ShowHeader")))
        fIncludeHeader = true;
    else if (AParams->Flag(QStringLiteral("SkipHeader")))
        fIncludeHeader = false;
    SetMaxAge(AParams->ReadInteger(QStringLiteral("MaxAge"), 1));
    fIncludeNewerData = AParams->Flag(QStringLiteral("IncludeNewer"));
    const QStringList skipped = AParams->ReadString(QStringLiteral("SkipList"), QString())
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& name : skipped)
        if (!name.trimmed().isEmpty())
            fFormNarrator->AddToSkiplist(name.trimmed());
}

bool TCRFFormSummary::FindForm()
{
    ICRFForm* form = fFormLoader->GetForm();
    OVRANE_ASSERT(form, QStringLiteral("The summary's loader has no form"));
    const ICRFClinForm* selected = fClinFormList->SelectedClinForm();
    const TDateTime cutoff = EndOfTheDay(selected ? selected->EventTime() : Now());
    TVyrRegEx pattern;
    pattern.SetRegEx(fFormName);
    bool result = false;
    for (int i = 0; i < fClinFormList->Count(); ++i) {
        ICRFClinForm* clinForm = nullptr;
        if (!fClinFormList->Get_ClinForm(i, clinForm) || !clinForm)
            continue;
        const TDateTime eventTime = clinForm->EventTime();
        const double age = cutoff.Value - eventTime.Value;
        // Each line ends in the cut-off, the event time, the limit and the age.
        const auto trace = [&](const QString& AFormat, QVariantList AArgs) {
            AArgs << DateTimeToStr(cutoff) << DateTimeToStr(eventTime) << fMaxClinFormAge << age;
            fLog->AddFmt(AFormat, AArgs, TLogLevel::ltInfo);
        };
        if (age > fMaxClinFormAge) {
            trace(QStringLiteral(
                      "%s.FindForm(%s): Stop at form %d, IgnoreDataAfter=%s, EventTime=%s, MaxAge=%g, "
                      "FormAge=%.2f"),
                  {ClassName(this), fFormName, i});
            break;
        }
        if (age < 0) {
            trace(QStringLiteral("%s.FindForm(%s): Form %d is too recent, IgnoreDataAfter=%s, EventTime=%s, "
                                 "MaxAge=%g, FormAge=%.2f"),
                  {ClassName(this), fFormName, i});
            continue;
        }
        pattern.SetSubject(clinForm->Name());
        if (!pattern.Match())
            continue;
        trace(QStringLiteral(
                  "%s.FindForm(%s): Relevant form, [%d] \"%s\" CutoffTime=%s, EventTime=%s, MaxAge=%g, "
                  "FormAge=%.2f"),
              {ClassName(this), fFormName, clinForm->FormId(), fFormName});
        form->SetIncludeNewerData(fIncludeNewerData);
        fFormLoader->Load(clinForm->FormId(), TCRFFormLocation::flUndefined);
        form->Identify(clinForm);
        if (fClinData)
            fClinData->Load(form);
        form->SetComment(clinForm->Comment());
        result = true;
        // An older form may hold what this one lacks.
        if (HoldsAnything(form))
            break;
    }
    return result;
}

bool TCRFFormSummary::TryGetString(const QString& AName, const IParameters* AParams, QString& AValue)
{
    AValue.clear();
    fFormName = AName;
    const TParamList noParams;
    const IParameters* params = AParams ? AParams : &noParams;
    try {
        ReadOptions(params);
        if (AName == QLatin1String("*"))
            return true;
        if (!FindForm())
            return false;
        ICRFForm* form = fFormLoader->GetForm();
        if (!HoldsAnything(form))
            return false;
        AValue = fFormNarrator->GetFormBody(form).trimmed();
        if (form->HasComment()) {
            const QString comment = fFormNarrator->GetFormComment(form);
            // HTML and RTF open the comment on a block of its own; in plain
            // text and simple HTML it would run on from the body's last line.
            const TNarratorTextFormat textFormat = fFormNarrator->GetTextFormat();
            if (!AValue.isEmpty() && !comment.isEmpty() &&
                (textFormat == TNarratorTextFormat::nfPlain ||
                 textFormat == TNarratorTextFormat::nfSimpleHtml))
                AValue += fFormNarrator->GetLineBreak(1);
            AValue += comment;
        }
        if (!AValue.isEmpty() && fIncludeHeader)
            AValue = fFormNarrator->GetFormHeader(form) + AValue;
        if (!AValue.isEmpty())
            AValue += fFormNarrator->GetLineBreak(1);
        return true;
    } catch (const std::exception& e) {
        AValue += ExceptionMessage(e);
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("TryGetString"), ExceptionMessage(e)});
        return false;
    }
}
