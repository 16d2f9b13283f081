#include "CRF/CRF.ClinForm.List.h"

#include "CRF/CRF.Input.EventMap.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Html.Sanitize.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"

#include <cmath>

namespace {
const QString kStampFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");

const TClinForm* FormOf(const TVmrCustomFragment* AFragment)
{
    auto* entry = qobject_cast<const TClinFormEntry*>(AFragment);
    return entry ? entry->ClinForm() : nullptr;
}

// Runs AChange inside an update batch of the list, so its listeners hear
// once; a failing change still ends the batch and is passed on.
template <typename F> void InListBatch(TBusiness* AList, F AChange)
{
    AList->BeginUpdate();
    try {
        AChange();
    } catch (...) {
        AList->EndUpdate();
        throw;
    }
    AList->EndUpdate();
}

// Runs AWork as a named operation of the log.
template <typename F> void AsOperation(const TCustomBusiness* AOwner, const QString& AName, F AWork)
{
    AOwner->EnterMethod(AName);
    try {
        AWork();
    } catch (...) {
        AOwner->LeaveMethod(AName);
        throw;
    }
    AOwner->LeaveMethod(AName);
}
} // namespace

QString FormStatusLetter(TCRFFormStatus AStatus)
{
    const QString letter = FormStatusToStr(AStatus);
    return letter.isEmpty() ? QStringLiteral("U") : letter;
}

// ---------------------------------------------------------------- TClinFormEntry

TClinFormEntry::TClinFormEntry(TOwned<TClinForm> AClinForm)
    : TVmrRowFragment(AClinForm ? AClinForm->EventTime() : TDateTime(0), TVmrDataSource::vmrCrfForm),
      FClinForm(std::move(AClinForm))
{
    OVRANE_CHECK(FClinForm && FClinForm->FormId() > 0);
    OVRANE_CHECK(FClinForm->CreatedAt().Value > 0);
    SetSortOrder(qint64(std::llround(FClinForm->CreatedAt().Value * 24 * 60)));
}

QString TClinFormEntry::SignatureLine() const
{
    QString result =
        Format(QStringLiteral("%s %s \u2730 / "),
               {FClinForm->CreatedBySign(), FormatDateTime(kStampFormat, FClinForm->CreatedAt())});
    if (FClinForm->IsSigned())
        result += Format(QStringLiteral("%s %s \u2714"),
                         {FClinForm->SignedBySign(), FormatDateTime(kStampFormat, FClinForm->SignedAt())});
    else
        result += QStringLiteral("(usignert)");
    return result;
}

QString TClinFormEntry::AsString()
{
    return TVmrRowFragment::AsString() + QLatin1Char('\t') + FClinForm->FormTitle() + QLatin1Char('\t') +
           SignatureLine() + QLatin1Char('\t') + FClinForm->CachedText() + QLatin1Char('\t') +
           FClinForm->Comment();
}

QString TClinFormEntry::AsHtml()
{
    UpdateTimeStamp(FClinForm->EventTime());
    QString result = DateCellsHtml();
    result += Format(QStringLiteral("<td class=\"%s\">"), {ClassName(this)});
    result += QStringLiteral("\r\n<!-- ClinForm Start (TClinFormEntry) -->\r\n"
                             "<table width=\"100%\" cellspacing=\"0\" class=\"TClinForm\">\r\n");
    result += Format(
        QStringLiteral(
            "  <tr class=\"formtop\"><td class=\"formtitle\">%s</td><td class=\"formsign\">%s</td></tr>\r\n"),
        {HtmlEscape(FClinForm->FormTitle()), HtmlEscape(SignatureLine())});
    const QString text = FClinForm->CachedText().trimmed();
    if (!text.isEmpty()) {
        QString body = text;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        result += Format(QStringLiteral("  <tr><td colspan=\"2\" class=\"formbody\">%s</td></tr>\r\n"),
                         {SanitizeHtml(body)});
    }
    if (FClinForm->HasComment())
        result += Format(
            QStringLiteral("  <tr><td colspan=\"2\" class=\"formcomment\"><b>%s:</b> %s</td></tr>\r\n"),
            {QStringLiteral("Kommentar"), HtmlEscape(FClinForm->Comment())});
    result += QStringLiteral("</table>\r\n<!-- ClinForm End -->\r\n</td>");
    return result;
}

// ---------------------------------------------------------------- TClinFormComparer

int TClinFormComparer::Compare(const TVmrCustomFragment* Left, const TVmrCustomFragment* Right) const
{
    const TClinForm* l = FormOf(Left);
    const TClinForm* r = FormOf(Right);
    if (!l || !r)
        return 0;
    if (l->EventNum() != r->EventNum())
        return l->EventNum() > r->EventNum() ? -1 : 1;
    if (l->CreatedAt().Value != r->CreatedAt().Value)
        return l->CreatedAt().Value > r->CreatedAt().Value ? -1 : 1;
    return 0;
}

// ---------------------------------------------------------------- TCustomClinFormList

TCustomClinFormList::TCustomClinFormList(ISQL* ADatabase, ILog* ALog)
    : TBusiness(ALog), FEntryList(QStringLiteral("ClinForms"), true), FSQL(ADatabase)
{
}

TCustomClinFormList::~TCustomClinFormList()
{
    FIndex.clear();
}

TClinForm* TCustomClinFormList::FormAt(int AIndex) const
{
    auto* entry = qobject_cast<TClinFormEntry*>(FEntryList.Items(AIndex));
    return entry ? entry->ClinForm() : nullptr;
}

TClinForm* TCustomClinFormList::AddForm(TOwned<TClinForm> AClinForm)
{
    OVRANE_ASSERT(AClinForm && AClinForm->ClinFormId() > 0, QStringLiteral("ClinFormId must be > 0"));
    const int id = AClinForm->ClinFormId();
    auto* entry = new TClinFormEntry(std::move(AClinForm));
    FEntryList.Add(entry);
    FIndex.insert(id, entry);
    return entry->ClinForm();
}

void TCustomClinFormList::RemoveForm(int AClinFormId)
{
    TClinFormEntry* entry = FIndex.take(AClinFormId);
    if (entry)
        FEntryList.Remove(entry);
}

void TCustomClinFormList::SortForms()
{
    FEntryList.Sort(
        [this](const TVmrCustomFragment* L, const TVmrCustomFragment* R) { return FComparer.Compare(L, R); });
}

void TCustomClinFormList::ClearForms()
{
    FIndex.clear();
    FEntryList.Clear();
}

QString TCustomClinFormList::HTML() const
{
    const QString className = ClassName(this);
    QStringList lines;
    lines << Format(QStringLiteral("<table id=\"%s\" class=\"%s\" cellpadding=\"0\" cellspacing=\"0\">"),
                    {className, className})
          << QStringLiteral("<tbody>");
    for (int i = 0; i < FEntryList.Count(); ++i) {
        const TClinForm* form = FormAt(i);
        lines << QStringLiteral("<tr class=\"TClinForm\"><td class=\"TListBox\"><div class=\"EventTime\">") +
                     HtmlEscape(DateToStr(form->EventTime())) +
                     QStringLiteral("</div></td><td class=\"TListBox\"><div class=\"FormTitle\">") +
                     HtmlEscape(form->FormTitle()) +
                     QStringLiteral("</div></td><td class=\"TListBox\"><div class=\"FormStatus\">") +
                     HtmlEscape(form->StatusText()) + QStringLiteral("</div></td></tr>");
    }
    lines << QStringLiteral("</tbody>") << QStringLiteral("</table>");
    return lines.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- TClinFormList

TClinFormList::TClinFormList(IStudySession* AStudyId, ICRFEventMap* AEventMap, ISQL* ADatabase, ILog* ALog)
    : TCustomClinFormList(ADatabase, ALog), FStudySession(AStudyId), FEventMap(AEventMap)
{
}

int TClinFormList::StudyId() const
{
    return FStudySession ? FStudySession->StudyId() : 2;
}

QObject* TClinFormList::SelectedClinFormObject() const
{
    return dynamic_cast<QObject*>(FSelectedClinForm);
}

QString TClinFormList::GetNamePath() const
{
    return ClassName(this);
}

void TClinFormList::Clear()
{
    InListBatch(this, [this] {
        FSelectedClinForm = nullptr;
        ClearForms();
    });
}

void TClinFormList::Unselect(int AClinFormId)
{
    if (FSelectedClinForm && FSelectedClinForm->ClinFormId() == AClinFormId)
        FSelectedClinForm = nullptr;
}

void TClinFormList::RemoveForm(int AClinFormId)
{
    // The selection never outlives the form it names.
    if (auto* entry = EntryOf(AClinFormId)) {
        if (FSelectedClinForm == static_cast<ICRFClinForm*>(entry->ClinForm()))
            FSelectedClinForm = nullptr;
    }
    TCustomClinFormList::RemoveForm(AClinFormId);
}

bool TClinFormList::Find(int AEventId, int AMetaFormId, TClinForm*& AClinForm)
{
    for (int i = 0; i < GetCount(); ++i) {
        TClinForm* form = FormAt(i);
        if (form->EventId() == AEventId && form->FormId() == AMetaFormId) {
            AClinForm = form;
            return true;
        }
    }
    AClinForm = nullptr;
    return false;
}

void TClinFormList::LoadAllForms()
{
    BeginUpdate();
    try {
        Clear();
        if (FPersonId > 0) {
            TDataSet* ds = SQL()->FastQuery(
                QStringLiteral("EXEC CRF.GetClinForms :StudyId, :PersonId, :IncludeArchived"),
                {StudyId(), FPersonId, FIncludeArchived});
            TCloseOnExit closer(ds);
            int added = 0;
            while (!ds->Eof()) {
                TOwned<TClinForm> form = MakeOwned<TClinForm>(0, 0, SQL(), Log());
                form->Load(ds);
                const TCRFFormStatus status = form->FormStatus();
                const QString text = form->StatusText();
                AddForm(std::move(form));
                FStatusTexts[size_t(status)] = text;
                ++added;
                ds->Next();
            }
            Log()->AddFmt(QStringLiteral("%s.%s: Added=%d, Count=%d"),
                          {ClassName(this), QStringLiteral("LoadAllForms"), added, GetCount()},
                          TLogLevel::ltInfo);
        }
    } catch (const std::exception& e) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("LoadAllForms"), ExceptionMessage(e)});
        SortForms();
        EndUpdate();
        throw;
    }
    SortForms();
    EndUpdate();
}

void TClinFormList::AfterPersonOpen(IPersonId* APatient)
{
    AsOperation(this, QStringLiteral("AfterOpen"), [&] {
        const int personId = APatient ? APatient->PersonId() : 0;
        if (personId == FPersonId)
            return;
        Clear();
        FPersonId = personId;
        LoadAllForms();
    });
}

void TClinFormList::AfterStudyChange(IStudyId* /*Sender*/)
{
    AsOperation(this, QStringLiteral("AfterStudyChange"), [&] {
        Clear();
        LoadAllForms();
    });
}

int TClinFormList::EventsPerDay()
{
    return FEventMap ? FEventMap->GetEventScale() : 0;
}

void TClinFormList::SetIncludeArchived(bool AValue)
{
    FIncludeArchived = AValue;
    LoadAllForms();
}

bool TClinFormList::AnythingSelected()
{
    return GetCount() > 0 && FSelectedClinForm;
}

void TClinFormList::RefreshFormById(int AClinFormId)
{
    TDataSet* ds = SQL()->FastQuery(QStringLiteral("EXEC CRF.GetClinForm :ClinFormId"), {AClinFormId});
    TCloseOnExit closer(ds);
    InListBatch(this, [&] {
        if (ds->Eof())
            return;
        if (TClinFormEntry* entry = EntryOf(AClinFormId)) {
            entry->ClinForm()->Load(ds);
            entry->TriggerChange();
        } else {
            TOwned<TClinForm> form = MakeOwned<TClinForm>(0, 0, SQL(), Log());
            form->Load(ds);
            AddForm(std::move(form));
            SortForms();
        }
    });
}

void TClinFormList::RefreshForm(ICRFClinForm* AClinForm)
{
    if (AClinForm)
        RefreshFormById(AClinForm->ClinFormId());
}

int TClinFormList::AddClinForm(int AFormId, TDateTime AEventTime)
{
    int result = -1;
    const QString operation =
        Format(QStringLiteral("AddClinForm(FormId=%d,EventTime=%s)"), {AFormId, DateTimeToStr(AEventTime)});
    EnterMethod(operation);
    try {
        OVRANE_ASSERT(FPersonId >= 1,
                      Format(QStringLiteral("%s.AddClinForm: PatientId must be > 0"), {ClassName(this)}));
        int clinFormId = -1;
        {
            TDataSet* ds = SQL()->FastQuery(
                QStringLiteral("EXEC dbo.AddClinForm :SessId, :PersonId, :FormId, :EventTime"),
                {FStudySession ? FStudySession->Id() : 0, FPersonId, AFormId,
                 QVariant::fromValue(AEventTime)});
            TCloseOnExit closer(ds);
            if (!ds->Eof()) {
                result = ds->Fields(0).AsInteger();
                if (ds->FieldCount() >= 2 && !ds->Fields(1).IsNull())
                    clinFormId = ds->Fields(1).AsInteger();
            }
        }
        if (result > 0) {
            TClinForm* form = nullptr;
            InListBatch(this, [&] {
                if (clinFormId < 1) {
                    LoadAllForms();
                } else if (TClinFormEntry* entry = EntryOf(clinFormId)) {
                    form = entry->ClinForm();
                    Log()->Add(QStringLiteral("Et skjema av samme type finnes allrede på dette tidspunktet."),
                               TLogLevel::ltMessage);
                } else {
                    TOwned<TClinForm> made = MakeOwned<TClinForm>(clinFormId, AFormId, SQL(), Log());
                    made->Fetch(clinFormId);
                    form = AddForm(std::move(made));
                    SortForms();
                }
            });
            if (form)
                result = form->EventId();
        }
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
    LeaveMethod(operation);
    return result;
}

bool TClinFormList::DeleteClinForm(int AClinFormId)
{
    try {
        Unselect(AClinFormId);
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteClinForm :ClinFormId"), {AClinFormId});
        InListBatch(this, [&] { RemoveForm(AClinFormId); });
        return true;
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
        return false;
    }
}

int TClinFormList::UndeleteForm()
{
    IDatabasePickList* pickList = GlobalPickList();
    if (!pickList)
        throw EArgumentException(
            Format(QStringLiteral("%s.UndeleteForm: GlobalPickList must be assigned for this operation"),
                   {ClassName(this)}));
    try {
        const int id = pickList->SelectInteger(
            QStringLiteral("EXEC dbo.GetDeletedClinForms :StudyId, :PersonId"), {StudyId(), FPersonId},
            QStringLiteral("Gjenopprett skjema"), QStringLiteral("Velg et skjema som skal gjenopprettes"),
            QStringLiteral("Det finnes ingen slettede skjema"), false, TLogLevel::ltMessage);
        if (id <= 0)
            return 0;
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UndeleteClinForm :ClinFormId"), {id});
        RefreshFormById(id);
        return id;
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltError);
        return 0;
    }
}

bool TClinFormList::MoveForm(int AClinFormId, TDateTime ANewEventTime)
{
    const QString operation = Format(QStringLiteral("%s(%d): %s"),
                                     {QStringLiteral("MoveForm"), AClinFormId, DateTimeToStr(ANewEventTime)});
    bool result = false;
    EnterMethod(operation);
    try {
        InListBatch(this, [&] {
            SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinFormSetTime :ClinFormId, :NewEventTime"),
                                  {AClinFormId, QVariant::fromValue(ANewEventTime)});
            RefreshFormById(AClinFormId);
            SortForms();
        });
        result = true;
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
    LeaveMethod(operation);
    return result;
}

bool TClinFormList::UpdateArchiveStatus(ICRFClinForm* AClinForm)
{
    if (!AClinForm)
        return false;
    try {
        InListBatch(this, [&] {
            const int id = AClinForm->ClinFormId();
            Unselect(id);
            const bool archived = !AClinForm->Archived();
            SQL()->ExecuteCommand(
                QStringLiteral("EXEC CRF.UpdateClinFormArchiveStatus :ClinFormId, :ArchiveStatus"),
                {id, archived});
            AClinForm->SetArchived(archived);
            if (!FIncludeArchived && archived)
                RemoveForm(id);
        });
        return true;
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
        return false;
    }
}

bool TClinFormList::CanSignForm(int AClinFormId, QString& AErrorMsg)
{
    AErrorMsg.clear();
    try {
        TDataSet* ds =
            SQL()->FastQuery(QStringLiteral("EXEC CRF.CanSignClinForm :ClinFormId"), {AClinFormId});
        TCloseOnExit closer(ds);
        if (ds->Eof())
            return true;
        AErrorMsg = ds->FieldCount() >= 2 ? ds->Fields(1).AsString() : QString();
        return ds->Fields(0).AsInteger() == 1;
    } catch (const std::exception& e) {
        Log()->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                                {ClassName(this), QStringLiteral("CanSignForm"), ExceptionMessage(e)});
        return false;
    }
}

bool TClinFormList::CanUnSignForm(int AClinFormId, QString& AErrorMsg)
{
    AErrorMsg.clear();
    try {
        TDataSet* ds =
            SQL()->FastQuery(QStringLiteral("EXEC CRF.CanUnsignClinForm :ClinFormId"), {AClinFormId});
        TCloseOnExit closer(ds);
        Log()->AddFmt(QStringLiteral("%s.%s: ClinFormId=%d"),
                      {ClassName(this), QStringLiteral("CanUnSignForm"), AClinFormId}, TLogLevel::ltInfo);
        if (ds->Eof())
            return true;
        AErrorMsg = ds->FieldCount() >= 2 ? ds->Fields(1).AsString() : QString();
        return ds->Fields(0).AsInteger() > 0;
    } catch (const std::exception& e) {
        Log()->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                                {ClassName(this), QStringLiteral("CanUnSignForm"), ExceptionMessage(e)});
        return false;
    }
}

bool TClinFormList::UnsignForm(int AClinFormId)
{
    if (AClinFormId <= 0)
        return false;
    try {
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateClinFormUnsign :ClinFormId"), {AClinFormId});
        RefreshFormById(AClinFormId);
        return true;
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
        return false;
    }
}

void TClinFormList::UpdateClinForm(ICRFClinForm* AClinForm, const QString& AComment)
{
    if (!AClinForm)
        return;
    try {
        SQL()->ExecuteCommand(
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
            {AClinForm->ClinFormId(), AComment, FormStatusLetter(AClinForm->FormStatus()),
             AClinForm->FormComplete()});
        RefreshFormById(AClinForm->ClinFormId());
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

bool TClinFormList::SaveLockedForm(ICRFClinForm* AClinForm)
{
    try {
        OVRANE_CHECK(AClinForm && AClinForm->FormStatus() == TCRFFormStatus::fsLocked);
        // A refused save must not read as saved.
        SQL()->ExecuteCommand(
            QStringLiteral("EXEC CRF.UpdateClinForm :ClinFormId, :FormComment, :FormStatus, :FormComplete"),
            {AClinForm->ClinFormId(), AClinForm->Comment(), FormStatusLetter(AClinForm->FormStatus()),
             AClinForm->FormComplete()});
        RefreshFormById(AClinForm->ClinFormId());
        return true;
    } catch (const std::exception& e) {
        Log()->SilentError(ExceptionMessage(e));
        return false;
    }
}

void TClinFormList::SetSelectedClinForm(ICRFClinForm* AClinForm)
{
    FSelectedClinForm = AClinForm;
}

void TClinFormList::UpdateFormText(int AEventId, int AMetaFormId, const QString& AText)
{
    if (AEventId <= 0 || AMetaFormId <= 0)
        return;
    TClinForm* form = nullptr;
    if (!Find(AEventId, AMetaFormId, form) || form->CachedText() == AText)
        return;
    try {
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateFormText :EventId, :FormId, :HtmlText"),
                              {AEventId, AMetaFormId, AText});
        RefreshFormById(form->ClinFormId());
    } catch (const std::exception& e) {
        Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TClinFormList::UpdateStatus(int AClinFormId, TCRFFormStatus AFormStatus, int ACompleteness)
{
    AsOperation(this, QStringLiteral("UpdateStatus"), [&] {
        try {
            InListBatch(this, [&] {
                TClinFormEntry* entry = EntryOf(AClinFormId);
                if (!entry)
                    return;
                TClinForm* form = entry->ClinForm();
                if (form->FormComplete() == ACompleteness && form->FormStatus() == AFormStatus)
                    return;
                form->UpdateStatus(AFormStatus, ACompleteness, StatusTextOf(AFormStatus));
            });
        } catch (const std::exception& e) {
            Log()->Add(ExceptionMessage(e), TLogLevel::ltWarning);
        }
    });
}

bool TClinFormList::FormExists(int AMetaFormId)
{
    for (int i = 0; i < GetCount(); ++i)
        if (FormAt(i)->FormId() == AMetaFormId)
            return true;
    return false;
}

bool TClinFormList::Get_ClinForm(int AIndex, ICRFClinForm*& AClinForm)
{
    AClinForm = nullptr;
    if (AIndex < 0 || AIndex >= GetCount())
        return false;
    AClinForm = FormAt(AIndex);
    return AClinForm != nullptr;
}

bool TClinFormList::TryGetForm(int AClinFormId, ICRFClinForm*& AClinForm)
{
    TClinFormEntry* entry = EntryOf(AClinFormId);
    AClinForm = entry && entry->ClinForm()->ClinFormId() == AClinFormId ? entry->ClinForm() : nullptr;
    return AClinForm != nullptr;
}

bool TClinFormList::TryGetFormAtEvent(int AEventId, int AFormId, ICRFClinForm*& AClinForm)
{
    TClinForm* form = nullptr;
    const bool found = Find(AEventId, AFormId, form);
    AClinForm = form;
    return found;
}
