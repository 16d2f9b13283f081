#include "EPR/Notes/EPR.Notes.Engine.h"

#include "CRF/CRF.Output.Interfaces.h"
#include "EPR/Notes/EPR.Notes.Generator.h"
#include "EPR/Notes/EPR.Notes.NoteList.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.RTF.Interfaces.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

TNoteEngine::TNoteEngine(QMenu* AMenu, ISaveForm* ASaveForm, INoteWriter* AWriter, IStudyId* AStudyId,
                         IPersonIdentity* AStudyCase, IMacroMediator* AMacroMediator, ICalculator* ACalculator,
                         IFormSummaryReset* AFormSummaryReset, ILog* ALog)
    : fLog(ALog), fStudyCase(AStudyCase), fFormSummaryReset(AFormSummaryReset), fCalculator(ACalculator),
      fStudyId(AStudyId), fSaveForm(ASaveForm), fMacroMediator(AMacroMediator), fRtfWriter(AWriter), fMenu(AMenu)
{
}

TNoteEngine::~TNoteEngine() = default;

void TNoteEngine::AfterConstruction()
{
    CheckInterfaceAssigned(QStringLiteral("Log"), fLog);
    OVRANE_ASSERT(dynamic_cast<IStudyFolder*>(fStudyId), QStringLiteral("StudyId must be a study folder"));
    fNoteGenerator = MakeOwned<TNoteGenerator>(fSaveForm, fRtfWriter, fMacroMediator, fCalculator, fLog);
    fNoteSpecList = MakeOwned<TNoteSpecList>(fLog);
    fNoteSpecList->Attach(this);
}

void TNoteEngine::BeforeDestruction()
{
    if (fNoteSpecList)
        fNoteSpecList->Detach(this);
    fNoteSpecList.reset();
    fNoteGenerator.reset();
}

QString TNoteEngine::StudyTemplateFile() const
{
    return fNoteSpecList->StudyTemplateFile();
}

INoteSpecList* TNoteEngine::NoteSpecList() const
{
    return fNoteSpecList.get();
}

bool TNoteEngine::TryGetNoteSpec(const QString& ATitle, INoteSpec*& ANoteSpec) const
{
    return fNoteSpecList->TryGetNoteSpec(ATitle, ANoteSpec);
}

QString TNoteEngine::TitleToCaption(const QString& ATitle)
{
    return QString(ATitle).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString TNoteEngine::CaptionToTitle(const QString& ACaption)
{
    QString title;
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        if (ACaption.at(i) == QLatin1Char('&')) {
            if (i + 1 < ACaption.size() && ACaption.at(i + 1) == QLatin1Char('&'))
                title += ACaption.at(++i);
            continue; // the mnemonic mark
        }
        title += ACaption.at(i);
    }
    return title;
}

void TNoteEngine::AfterStudyChange(IStudyId* Sender)
{
    fNoteSpecList->AfterStudyChange(Sender);
}

void TNoteEngine::AfterFormChange(ICRFFormId* Sender)
{
    OVRANE_ASSERT(Sender, QStringLiteral("Sender must be assigned"));
    const auto* folder = dynamic_cast<IStudyFolder*>(fStudyId);
    const QString root = folder ? folder->Root() : QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString study = fStudyId ? fStudyId->StudyName() : QString();
    const QString form = Sender->Name();
    if (TNoteSpecList::IsSafeName(study) && TNoteSpecList::IsSafeName(form))
        fFormFile = Format(QStringLiteral("%s%s/Patient/%s.note"), {root, study, form});
    else
        fFormFile.clear();
    fNoteGenerator->SetDefaultFile(fFormFile);
    try {
        fNoteSpecList->AfterFormChange(Sender);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("AfterFormChange"), ExceptionMessage(e)});
    }
    fRtfWriter->Clear();
}

void TNoteEngine::AfterUpdate(QObject* ASender)
{
    // The input form tells its identity observers' listeners too: only the
    // list's changes concern the menu.
    if (ASender != fNoteSpecList.get())
        return;
    if (!fMenu) {
        fLog->SilentWarningFmt(QStringLiteral("%s.AfterUpdate: Menu is unassigned"), {ClassName(this)});
        return;
    }
    RebuildMenu();
}

void TNoteEngine::RebuildMenu()
{
    fMenu->clear();
    for (int i = 0; i < fNoteSpecList->GetCount(); ++i) {
        INoteSpec* offer = fNoteSpecList->Get_Item(i);
        QAction* item = fMenu->addAction(TitleToCaption(offer->Title()));
        item->setEnabled(offer->Visible());
        connect(item, &QAction::triggered, this, [this, item] { HandleNoteMenuClick(item); });
    }
}

void TNoteEngine::Refresh(QObject* Sender)
{
    try {
        fNoteGenerator->Refresh(Sender);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("Refresh"), ExceptionMessage(e)});
    }
}

bool TNoteEngine::TryPrepareNote(const QString& ATitle)
{
    INoteSpec* offer = nullptr;
    if (!fNoteSpecList->TryGetNoteSpec(ATitle, offer))
        return false;
    try {
        fNoteGenerator->PrepareCustomTemplate(offer);
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("PrepareNote"), ExceptionMessage(e)});
        return false;
    }
    return fNoteGenerator->TryPrepareNote(this);
}

void TNoteEngine::CopyToClipboard()
{
    fRtfWriter->CopyToClipboard();
}

bool TNoteEngine::PrepareDefaultNote()
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("PrepareDefaultNote"));
    if (fFormSummaryReset)
        fFormSummaryReset->Reset();
    INoteSpec* offer = nullptr;
    if (fNoteSpecList->GetCount() == 1)
        offer = fNoteSpecList->Get_Item(0);
    else
        for (int i = 0; i < fNoteSpecList->GetCount(); ++i)
            if (fNoteSpecList->Get_Item(i)->IsDefault())
                offer = fNoteSpecList->Get_Item(i); // the last one wins
    try {
        if (offer) {
            fLog->AddFmt(QStringLiteral("Found default noteSpec: %s"), {offer->Title()}, TLogLevel::ltInfo);
            fNoteGenerator->PrepareCustomTemplate(offer);
        } else if (auto* form = dynamic_cast<ICRFMetaForm*>(fNoteSpecList->CurrForm())) {
            // The summary answers in RTF, so its text goes in as written.
            fNoteGenerator->PrepareSimpleTemplate(
                QString(), QStringLiteral("[Summary.") + form->Name() + QStringLiteral(" Output=RTF]"));
        } else
            return false;
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("PrepareDefaultNote"), ExceptionMessage(e)});
        return false;
    }
    return fNoteGenerator->TryPrepareNote(this);
}

void TNoteEngine::HandleNoteButtonClick(QObject*)
{
    if (PrepareDefaultNote())
        CopyToClipboard();
}

void TNoteEngine::HandleNoteMenuClick(QObject* Sender)
{
    TMethodTrace trace(fLog, ClassName(this), QStringLiteral("HandleNoteMenuClick"));
    if (fFormSummaryReset)
        fFormSummaryReset->Reset();
    auto* item = qobject_cast<QAction*>(Sender);
    const QString title = item ? CaptionToTitle(item->text()) : QString();
    if (TryPrepareNote(title)) {
        CopyToClipboard();
        fLog->SilentSuccessFmt(QStringLiteral("%s.%s: Created \"%s\" on clipboard"),
                               {ClassName(this), QStringLiteral("HandleNoteMenuClick"), title});
    } else
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: No such note: %s"),
                             {ClassName(this), QStringLiteral("HandleNoteMenuClick"), title});
}
