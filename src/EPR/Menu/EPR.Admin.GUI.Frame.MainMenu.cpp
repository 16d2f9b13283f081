#include "EPR/Menu/EPR.Admin.GUI.Frame.MainMenu.h"

#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Context.StudyCenter.h"
#include "CRF/CRF.Person.Match.h"
#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.User.Interfaces.h"
#include "EPR/Admin/EPR.Admin.Interfaces.h"
#include "LIB/GUI/Ovrane.VclForm.GeoAddress.h"
#include "LIB/GUI/Ovrane.VclForm.PasswordHash.h"
#include "LIB/GUI/Ovrane.VclForm.StringInput.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Download.VersionedFile.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Graphics.Color.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kClassName = QStringLiteral("TfrmSystemMenu");

QString ProgramPath(IContextParameters* ASettings, const QString& ASection, const QString& AKey,
                    const QString& ADefault)
{
    QString path =
        ASettings ? ASettings->ReadString(TSettingsScope::ssInstall, ASection, AKey, ADefault) : ADefault;
    if (QFileInfo(path).isRelative())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    return QDir::cleanPath(path);
}
} // namespace

TfrmSystemMenu::TfrmSystemMenu(QWidget* AOwner, ICRFActiveUser* AUser, IActiveStudyCase* AStudyCase,
                               IStudyContext* AStudyContext, IPersonFinder* APersonFinder,
                               IPersonEditor* APersonEditor, IDatabaseUserManager* AUserManager, ISQL* ASQL,
                               ILog* ALog, IContextParameters* ASettings)
    : QWidget(AOwner), FLog(ALog), FSQL(ASQL), FUser(AUser), FUserManager(AUserManager),
      FActiveCase(AStudyCase), FStudyContext(AStudyContext), FPersonEditor(APersonEditor),
      FPersonFinder(APersonFinder), FSettings(ASettings)
{
    OVRANE_ASSERT(FLog, QStringLiteral("Log must be assigned"));
    OVRANE_ASSERT(FSQL, QStringLiteral("SQL must be assigned"));
    OVRANE_ASSERT(FUser, QStringLiteral("User must be assigned"));
    OVRANE_ASSERT(FActiveCase, QStringLiteral("StudyCase must be assigned"));
    OVRANE_ASSERT(FStudyContext, QStringLiteral("StudyContext must be assigned"));
    OVRANE_ASSERT(FPersonEditor, QStringLiteral("PersonEditor must be assigned"));
    OVRANE_ASSERT(FPersonFinder, QStringLiteral("PersonFinder must be assigned"));
    OVRANE_ASSERT(FUserManager, QStringLiteral("UserManager must be assigned"));
    setObjectName(QStringLiteral("frmSystemMenu"));
    Launcher = [](const QString& AProgram) { return QProcess::startDetached(AProgram, {}); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grpBarMain = new QToolBox(this);
    grpBarMain->setObjectName(QStringLiteral("grpBarMain"));
    layout->addWidget(grpBarMain);
    const auto group = [this](const QString& ACaption) {
        auto* page = new QWidget(grpBarMain);
        auto* items = new QVBoxLayout(page);
        items->setContentsMargins(4, 4, 4, 4);
        items->setSpacing(2);
        items->addStretch(1);
        grpBarMain->addItem(page, ACaption);
        return page;
    };
    QWidget* patient = group(QStringLiteral("Pasient"));
    actAddCase = AddItem(patient, "actAddCase", QStringLiteral("Ny person"),
                         QStringLiteral("Legg til person i prosjektet"));
    actAddCase->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    actFindPatient = AddItem(patient, "actFindPatient", QStringLiteral("Finn person"),
                             QStringLiteral("Search for a person"));
    actFindPatient->setShortcut(QKeySequence(Qt::Key_F3));
    actFromEPR = AddItem(patient, "actFromEPR", QStringLiteral("Oppdaget i eksternt system"));
    actFromEPR->setData(0);
    actFromEPR->setVisible(false);
    QWidget* own = group(QStringLiteral("Min bruker"));
    actUserDemographics = AddItem(own, "actUserDemographics", QStringLiteral("Endre egne personalia"));
    actEditHPR = AddItem(own, "actEditHPR", QStringLiteral("Endre eget HPR-nummer"));
    actUserUpdatePhone = AddItem(own, "actUserUpdatePhone", QStringLiteral("Endre eget telefonnummer"));
    actStartSupportClient =
        AddItem(own, "actStartSupportClient", QStringLiteral("Brukerstøtte via fjernhelp"));
    QWidget* super = group(QStringLiteral("Superbruker"));
    actSuperuserAddUser = AddItem(super, "actSuperuserAddUser", QStringLiteral("Legg til bruker"));
    actSuperuserManageUsers = AddItem(super, "actSuperuserManageUsers", QStringLiteral("Brukere og roller"),
                                      QStringLiteral("Tildel roller til brukerne i databasen"));
    actSuperuserAddGroup = AddItem(super, "actSuperuserAddGroup", QStringLiteral("Ny gruppe"));
    actEditAddress = AddItem(super, "actEditAddress", QStringLiteral("Arbeidsstedets adresse"));
    actStartUpdateClient = AddItem(super, "actStartUpdateClient", QStringLiteral("Hent oppdateringer"));
    QWidget* relations = group(QStringLiteral("Relasjoner"));
    actRelationEnable = AddItem(relations, "actRelationEnable", QStringLiteral("Aktiver relasjon"));
    actRelationDisable = AddItem(relations, "actRelationDisable", QStringLiteral("Deaktiver relasjon"));
    QWidget* admin = group(QStringLiteral("Administrator"));
    actAdminEncrypt = AddItem(admin, "actAdminEncrypt", QStringLiteral("Kryptering"));

    connect(actUserDemographics, &QAction::triggered, this, [this] { actUserDemographicsExecute(); });
    connect(actEditHPR, &QAction::triggered, this, [this] { actEditHPRExecute(); });
    connect(actUserUpdatePhone, &QAction::triggered, this, [this] { actUserUpdatePhoneExecute(); });
    connect(actStartSupportClient, &QAction::triggered, this, [this] { actSupportExecute(); });
    connect(actSuperuserAddUser, &QAction::triggered, this,
            [this] { FUserManager->AddUser(actSuperuserAddUser); });
    connect(actSuperuserManageUsers, &QAction::triggered, this,
            [this] { FUserManager->ManageDatabaseUsers(actSuperuserManageUsers); });
    connect(actSuperuserAddGroup, &QAction::triggered, this, [this] { actSuperuserAddGroupExecute(); });
    connect(actEditAddress, &QAction::triggered, this, [this] { actEditAddressExecute(); });
    connect(actStartUpdateClient, &QAction::triggered, this, [this] { actStartUpdateClientExecute(); });
    connect(actRelationEnable, &QAction::triggered, this, [this] { actRelationEnableExecute(); });
    connect(actRelationDisable, &QAction::triggered, this, [this] { actRelationDisableExecute(); });
    connect(actAdminEncrypt, &QAction::triggered, this, [this] { actAdminEncryptExecute(); });
}

TfrmSystemMenu::~TfrmSystemMenu() = default;

QAction* TfrmSystemMenu::AddItem(QWidget* AGroup, const char* AName, const QString& ACaption,
                                 const QString& AHint)
{
    auto* action = new QAction(ACaption, this);
    action->setObjectName(QString::fromLatin1(AName));
    if (!AHint.isEmpty())
        action->setToolTip(AHint);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    auto* button = new QToolButton(AGroup);
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(AName).mid(3));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A hidden action hides its button.
    connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
    auto* items = static_cast<QVBoxLayout*>(AGroup->layout());
    items->insertWidget(items->count() - 1, button);
    return action;
}

void TfrmSystemMenu::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent) {
        setFont(AParent->font());
        SetParentAligned(this, AParent, ALayout);
    }
    disconnect(actAddCase, &QAction::triggered, this, nullptr);
    disconnect(actFindPatient, &QAction::triggered, this, nullptr);
    connect(actAddCase, &QAction::triggered, this, [this] { AddPatient(actAddCase); });
    connect(actFindPatient, &QAction::triggered, this, [this] { FindPatient(actFindPatient); });
    grpBarMain->setCurrentIndex(0);
}

void TfrmSystemMenu::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    // Captions: a gradient from the light to the medium colour, bold in the
    // dark colour, one point larger than the frame's font, blue under the
    // mouse; each group on the very light colour.
    grpBarMain->setStyleSheet(
        QStringLiteral("QToolBox::tab { font-weight: bold; font-size: %1pt; color: %2; background: "
                       "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); }"
                       "QToolBox::tab:hover { color: #0000ff; }")
            .arg(font().pointSize() + 1)
            .arg(ColorToQColor(AStyle->GetDarkColor()).name(), ColorToQColor(AStyle->GetLightColor()).name(),
                 ColorToQColor(AStyle->GetMediumColor()).name()));
    for (int i = 0; i < grpBarMain->count(); ++i) {
        QWidget* page = grpBarMain->widget(i);
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, ColorToQColor(AStyle->GetVeryLightColor()));
        page->setPalette(palette);
    }
}

bool TfrmSystemMenu::Connected() const
{
    return FSQL && FSQL->GetConnected();
}

void TfrmSystemMenu::FindPatient(QObject* Sender)
{
    FPersonFinder->Find(Sender);
}

void TfrmSystemMenu::AddPatient(QObject*)
{
    if (!FPersonEditor->Add(false, true))
        return;
    const int id =
        FActiveCase->AddPerson(FPersonEditor->DOB(), FPersonEditor->GenderId(), FPersonEditor->FirstName(),
                               FPersonEditor->LastName(), FPersonEditor->NationalId());
    FActiveCase->Select(id);
    FActiveCase->AddToStudy(FStudyContext->StudyId(), id);
}

void TfrmSystemMenu::AfterPersonOpen(IPersonId* APatient)
{
    FLog->EnterMethod(kClassName, QStringLiteral("AfterPersonOpen"));
    const auto leave =
        qScopeGuard([this] { FLog->LeaveMethod(kClassName, QStringLiteral("AfterPersonOpen")); });
    const int patient = APatient ? APatient->PersonId() : 0;
    OVRANE_ASSERT(patient == FActiveCase->PersonId(),
                  Format(QStringLiteral("%s.%s: Unexpected patient in StudyCase"),
                         {kClassName, QStringLiteral("AfterPersonOpen")}));
    const bool connected = Connected();
    actAddCase->setVisible(connected && actAddCase->isEnabled());
    actSuperuserAddUser->setVisible(connected);
    actFindPatient->setVisible(connected);
    actUserDemographics->setVisible(connected);
    const int offered = actFromEPR->data().toInt();
    actFromEPR->setVisible(offered > 0 && offered != patient);
}

void TfrmSystemMenu::AfterLogin(IDatabaseConnection*)
{
    if (FUser->PersonId() >= 1)
        return;
    FLog->Add(
        QStringLiteral("Du må identifisere deg før du kan bruke Quenlar.\\nFyll ut personalia i det neste "
                       "skjermbildet!"),
        TLogLevel::ltWarning);
    actUserDemographicsExecute();
}

void TfrmSystemMenu::actUserDemographicsExecute()
{
    if (FUser->PersonId() < 1) {
        if (FPersonEditor->Add(true, false))
            FUser->AddMyself(FPersonEditor);
        else
            FLog->Add(QStringLiteral("Egne personalia ble ikke oppdatert."), TLogLevel::ltMessage);
    } else if (FPersonEditor->Edit(FUser, true, false)) {
        const TPersonMatcher matcher(FLog);
        if (matcher.SamePerson(FPersonEditor, FUser) ||
            matcher.UserConfirmedSamePerson(FPersonEditor, FUser)) {
            FUser->Update(FPersonEditor, FUser->PersonId());
        } else {
            const int id = FUser->AddPerson(FPersonEditor);
            if (id > 0)
                FUser->MapToPerson(id);
        }
    }
    FUser->Populate();
}

void TfrmSystemMenu::actEditHPRExecute()
{
    QString text = FUser->HPRNo() > 0 ? QString::number(FUser->HPRNo()) : QString();
    if (!ShowStringInput(QStringLiteral("HPR-nummer"),
                         QStringLiteral("Skriv inn HPR-nummer (6-8 tegn, kun tall)"), QStringLiteral("Lagre"),
                         text, 8, 6))
        return;
    try {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {text}));
        FUser->SetHPRNo(value);
    } catch (const std::exception& e) {
        FLog->Add(Format(QStringLiteral("Kunne ikke oppdatere HPR-nummer.\\n%s"), {ExceptionMessage(e)}),
                  TLogLevel::ltWarning);
    }
}

void TfrmSystemMenu::actUserUpdatePhoneExecute()
{
    QString text = FUser->GSM();
    if (!ShowStringInput(QStringLiteral("Mobilnummer"), QStringLiteral("Skriv inn ditt mobilnummer"),
                         QStringLiteral("Lagre"), text, 10, 5))
        return;
    try {
        FUser->SetGSM(text);
    } catch (const std::exception& e) {
        FLog->Add(Format(QStringLiteral("Kunne ikke oppdatere telefonnummeret.\\n%s"), {ExceptionMessage(e)}),
                  TLogLevel::ltWarning);
    }
}

QString TfrmSystemMenu::SupportProgram() const
{
    return ProgramPath(FSettings, QStringLiteral("Support"), QStringLiteral("Program"),
                       QStringLiteral("Support/quenlar-support"));
}

QString TfrmSystemMenu::SupportPhone() const
{
    return FSettings ? FSettings->ReadString(TSettingsScope::ssInstall, QStringLiteral("Support"),
                                             QStringLiteral("Phone"), QString())
                     : QString();
}

QString TfrmSystemMenu::UpdateProgram() const
{
    return ProgramPath(FSettings, QStringLiteral("Update"), QStringLiteral("UpdateProgram"),
                       QStringLiteral("bin/QuenlarUpdate"));
}

bool TfrmSystemMenu::Launch(const QString& AProgram)
{
    return Launcher && Launcher(AProgram);
}

void TfrmSystemMenu::actSupportExecute()
{
    FLog->EnterMethod(kClassName, QStringLiteral("actSupportExecute"));
    const auto leave =
        qScopeGuard([this] { FLog->LeaveMethod(kClassName, QStringLiteral("actSupportExecute")); });
    const QString program = SupportProgram();
    if (QFileInfo(program).isFile() && Launch(program))
        return;
    FLog->Add(Format(QStringLiteral("Supportprogrammet \"%s\" er ikke tilgjengelig.\\nDu må kontakte lokal "
                                    "brukerstøtte eller ringe"),
                     {program}) +
                  QLatin1Char(' ') + SupportPhone() + QLatin1Char('.'),
              TLogLevel::ltMessage);
}

void TfrmSystemMenu::actStartUpdateClientExecute()
{
    const QString program = UpdateProgram();
    const QString missing = Format(QStringLiteral("Fant ikke oppdateringsprogrammet:\\n%s"), {program});
    if (!QFileInfo(program).isFile()) {
        FLog->Add(missing, TLogLevel::ltMessage);
        return;
    }
    try {
        TVersionedFileUpdater updater(FLog);
        updater.ReadSettings(FSettings);
        const QString source = QFileInfo(program).fileName();
        switch (updater.CheckForUpdates(source, program)) {
        case TVersionCheckResult::vcError:
            FLog->Add(
                QStringLiteral("Du har ikke kontakt med oppdateringsserveren.\\nDu kan bare oppdatere fra "
                               "programmet fra lokale filer."),
                TLogLevel::ltWarning);
            break;
        case TVersionCheckResult::vcRemoteIsNewer:
            if (FLog->AskYesNo(
                    QStringLiteral("Det finnes en nyere versjon av oppdateringsprogrammet.\\nVil du prøve "
                                   "å laste den nye versjonen nå?"),
                    TLogLevel::ltMessage)) {
                QString message;
                if (!updater.TryReplaceFile(source, program, message))
                    FLog->Add(Format(QStringLiteral("Kunne ikke laste ned nytt oppdateringsprogram:\\n%s"),
                                     {message}),
                              TLogLevel::ltWarning);
            }
            break;
        default:
            break;
        }
        if (!QFileInfo(program).isFile() || !Launch(program))
            FLog->Add(missing, TLogLevel::ltMessage);
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmSystemMenu::actSuperuserAddGroupExecute()
{
    QString name;
    if (!ShowStringInput(Format(QStringLiteral("Legg til gruppe i %s"), {FStudyContext->StudyName()}),
                         Format(QStringLiteral("Gruppen er lokal for %s"), {FUser->CenterName()}),
                         QStringLiteral("Legg til"), name, 64, 2))
        return;
    try {
        FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.AddStudyGroup :GroupId, :GroupName, :CenterId"),
                             {FUser->StudyId(), name, FUser->CenterId()});
    } catch (const std::exception& e) {
        FLog->Add(Format(QStringLiteral("Kunne ikke legge til gruppen.\\n%s"), {ExceptionMessage(e)}),
                  TLogLevel::ltWarning);
    }
}

void TfrmSystemMenu::actEditAddressExecute()
{
    try {
        auto center = MakeOwned<TStudyCenter>(FSQL, FLog);
        center->SetCenterId(FUser->CenterId());
        TfrmEditAddress* dialog = EditAddressForm();
        dialog->SetTitle(QStringLiteral("Arbeidsstedets adresse"));
        if (!dialog->Edit(center.get()))
            return;
        center->SetName(dialog->GetName());
        center->SetCity(dialog->GetCity());
        center->SetStreetName(dialog->GetStreetAddress());
        center->SetStreetNumber(QString());
        center->SetPostCode(dialog->GetPostCode());
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmSystemMenu::SwitchRelation(bool AEnable)
{
    OVRANE_ASSERT(GlobalPickList(), QStringLiteral("GlobalPickList interface not assigned"));
    try {
        const int relation =
            AEnable ? GlobalPickList()->SelectInteger(
                          QStringLiteral("EXEC dbo.GetDisabledRelations"), {}, actRelationEnable->text(),
                          QStringLiteral("Velg relasjon som skal aktiveres. Merk: Gjelder alle steder."),
                          QStringLiteral("Fant ingen deaktiverte relasjoner"), false, TLogLevel::ltMessage)
                    : GlobalPickList()->SelectInteger(
                          QStringLiteral("EXEC dbo.GetEnabledRelations"), {}, actRelationDisable->text(),
                          QStringLiteral("Velg relasjon som skal deaktiveres. Merk: Gjelder alle steder."),
                          QStringLiteral("Fant ingen aktive relasjoner"), false, TLogLevel::ltMessage);
        if (relation <= 0)
            return;
        FSQL->ExecuteCommand(AEnable ? QStringLiteral("EXEC dbo.EnableRelation :RelId")
                                     : QStringLiteral("EXEC dbo.DisableRelation :RelId"),
                             {relation});
        FLog->Add(AEnable ? QStringLiteral("Relasjonen er nå aktivert")
                          : QStringLiteral("Relasjonen er nå deaktivert"),
                  TLogLevel::ltMessage);
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmSystemMenu::actRelationEnableExecute()
{
    SwitchRelation(true);
}

void TfrmSystemMenu::actRelationDisableExecute()
{
    SwitchRelation(false);
}

void TfrmSystemMenu::actAdminEncryptExecute()
{
    TfrmPasswordHash dialog(window());
    dialog.exec();
}
