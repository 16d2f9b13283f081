#include "EPR/Admin/GUI/EPR.Admin.GUI.Form.UserManager.h"

#include "CRF/CRF.Person.Match.h"
#include "CRF/CRF.User.Interfaces.h"
#include "CRF/CRF.User.StudyUser.h"
#include "LIB/GUI/Ovrane.VclComp.ListView.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Database.RoleList.h"
#include "LIB/Service/Ovrane.Database.User.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kClassName = QStringLiteral("TfrmUserManager");
const QString kNoUser =
    QStringLiteral("Du har ikke valgt noen bruker.\\nIngen endringer er utført i databasen.");

QLabel* Label(const QString& AText, const char* AName, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}

void SetColors(QWidget* AWidget, const QColor& AWindow, const QColor& AText)
{
    AWidget->setAutoFillBackground(true);
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Window, AWindow);
    palette.setColor(QPalette::WindowText, AText);
    AWidget->setPalette(palette);
    for (QLabel* label : AWidget->findChildren<QLabel*>()) {
        QPalette own = label->palette();
        own.setColor(QPalette::WindowText, AText);
        label->setPalette(own);
    }
}
} // namespace

TfrmUserManager::TfrmUserManager(QWidget* AOwner, ICRFActiveUser* AUser, IAddDatabaseUser* AAddDatabaseUser,
                                 IPersonEditor* APersonEditor, ISQL* ASQL, ILog* ALog)
    : QDialog(AOwner), FLog(ALog ? ALog : GlobalLog()), FSQL(ASQL), FMyUser(AUser),
      FPersonEditor(APersonEditor), FAddDatabaseUser(AAddDatabaseUser)
{
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("Brukere og roller"));
    setModal(true);
    resize(900, 600);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panTop = CreateTopPanel(this, QStringLiteral("panTop"));
    auto* top = new QVBoxLayout(panTop);
    lblTop = CreateHeaderLabel(panTop, QStringLiteral("Brukere og roller"), QStringLiteral("lblTop"));
    top->addWidget(lblTop);
    main->addWidget(panTop);

    const auto action = [this](const char* AName, const QString& ACaption, const QString& AHint) {
        auto* result = new QAction(ACaption, this);
        result->setObjectName(QString::fromLatin1(AName));
        result->setToolTip(AHint);
        return result;
    };
    actUserDelete =
        action("actUserDelete", QStringLiteral("Slett bruker"), QStringLiteral("Slett valgt bruker"));
    actUserAdd = action("actUserAdd", QStringLiteral("Ny bruker"), QStringLiteral("Legg til bruker"));
    actUserProfession =
        action("actUserProfession", QStringLiteral("Yrke"), QStringLiteral("Angi yrke for valgt bruker"));
    actUserWorksite = action("actUserWorksite", QStringLiteral("Arbeidsplass"),
                             QStringLiteral("Angi arbeidsplass for valgt bruker"));
    actPersonData = action("actPersonData", QStringLiteral("Personalia"),
                           QStringLiteral("Redigere personalia for valg bruker"));
    actMemberRemove =
        action("actMemberRemove", QStringLiteral("Fjern medlem"), QStringLiteral("Fjern medlem fra gruppen"));
    actUserRecreate = action("actUserRecreate", QStringLiteral("Gjenopprett bruker"), QString());

    auto* split = new QSplitter(Qt::Horizontal, this);
    main->addWidget(split, 1);
    panUsers = new QWidget(split);
    panUsers->setObjectName(QStringLiteral("panUsers"));
    auto* users = new QVBoxLayout(panUsers);
    users->setContentsMargins(0, 0, 0, 0);
    users->setSpacing(0);
    tbUsers = new QToolBar(panUsers);
    tbUsers->setObjectName(QStringLiteral("tbUsers"));
    tbUsers->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {actUserAdd, actPersonData, actUserProfession, actUserWorksite, actUserDelete})
        tbUsers->addAction(a);
    users->addWidget(tbUsers);
    panUserHeader = new QWidget(panUsers);
    panUserHeader->setObjectName(QStringLiteral("panUserHeader"));
    auto* header = new QHBoxLayout(panUserHeader);
    // The style gives a header panel the height of its text: margins of the
    // row on top of that cut the caption.
    header->setContentsMargins(0, 0, 0, 0);
    lblUsers = Label(QStringLiteral("Brukere"), "lblUsers", panUserHeader);
    lblUserCount = Label(QStringLiteral("n = 0"), "lblUserCount", panUserHeader);
    header->addWidget(lblUsers, 1);
    header->addWidget(lblUserCount);
    users->addWidget(panUserHeader);
    panFilter = new QWidget(panUsers);
    panFilter->setObjectName(QStringLiteral("panFilter"));
    auto* filter = new QHBoxLayout(panFilter);
    filter->addWidget(Label(QStringLiteral("Filter:"), "lblFilter", panFilter));
    edtFilter = new QLineEdit(panFilter);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    filter->addWidget(edtFilter, 1);
    users->addWidget(panFilter);
    panGrid = new QWidget(panUsers);
    panGrid->setObjectName(QStringLiteral("panGrid"));
    users->addWidget(panGrid, 1);

    pgMain = new QTabWidget(split);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    // Personalia
    tbsPerson = new QWidget(pgMain);
    tbsPerson->setObjectName(QStringLiteral("tbsPerson"));
    auto* person = new QVBoxLayout(tbsPerson);
    panPersonData = new QWidget(tbsPerson);
    panPersonData->setObjectName(QStringLiteral("panPersonData"));
    auto* personGrid = new QGridLayout(panPersonData);
    hdrPerson = Label(QStringLiteral("Data knyttet til person"), "hdrPerson", panPersonData);
    personGrid->addWidget(hdrPerson, 0, 0, 1, 2);
    lblHPR = Label(QStringLiteral("HPR-nummer"), "lblHPR", panPersonData);
    edtHPR = new QLineEdit(panPersonData);
    edtHPR->setObjectName(QStringLiteral("edtHPR"));
    personGrid->addWidget(lblHPR, 1, 0);
    personGrid->addWidget(edtHPR, 1, 1);
    lblGSM = Label(QStringLiteral("Mobiltelefon"), "lblGSM", panPersonData);
    edtGSM = new QLineEdit(panPersonData);
    edtGSM->setObjectName(QStringLiteral("edtGSM"));
    personGrid->addWidget(lblGSM, 2, 0);
    personGrid->addWidget(edtGSM, 2, 1);
    personGrid->addWidget(Label(QStringLiteral("Endringer lagres automatisk"), "lblAutoSave", panPersonData),
                          3, 0, 1, 2);
    person->addWidget(panPersonData);
    panUserData = new QWidget(tbsPerson);
    panUserData->setObjectName(QStringLiteral("panUserData"));
    auto* userGrid = new QGridLayout(panUserData);
    hdrUser = Label(QStringLiteral("Data knyttet til bruker"), "hdrUser", panUserData);
    userGrid->addWidget(hdrUser, 0, 0, 1, 3);
    const auto editWithButton = [&](int ARow, QLabel*& ALabel, const QString& ACaption,
                                    const char* ALabelName, QLineEdit*& AEdit, const char* AEditName,
                                    QToolButton*& AButton, QAction* AAction) {
        ALabel = Label(ACaption, ALabelName, panUserData);
        AEdit = new QLineEdit(panUserData);
        AEdit->setObjectName(QString::fromLatin1(AEditName));
        AEdit->setReadOnly(true);
        AButton = new QToolButton(panUserData);
        AButton->setText(QStringLiteral("..."));
        connect(AButton, &QToolButton::clicked, AAction, &QAction::trigger);
        userGrid->addWidget(ALabel, ARow, 0);
        userGrid->addWidget(AEdit, ARow, 1);
        userGrid->addWidget(AButton, ARow, 2);
    };
    editWithButton(1, lblProfession, QStringLiteral("Yrke"), "lblProfession", edtProfession, "edtProfession",
                   btnProfession, actUserProfession);
    editWithButton(2, lblWorksite, QStringLiteral("Arbeidssted"), "lblWorksite", edtWorksite, "edtWorksite",
                   btnWorksite, actUserWorksite);
    person->addWidget(panUserData);
    person->addStretch(1);
    pgMain->addTab(tbsPerson, QStringLiteral("Personalia"));
    // Roller
    tbsRoles = new QWidget(pgMain);
    tbsRoles->setObjectName(QStringLiteral("tbsRoles"));
    auto* roles = new QVBoxLayout(tbsRoles);
    lblRolesHeader = Label(QStringLiteral("Brukerens roller"), "lblRolesHeader", tbsRoles);
    roles->addWidget(lblRolesHeader);
    roles->addWidget(Label(QStringLiteral("Sett kryss i rutene for å tildele roller for brukeren."),
                           "lblRolesInfo", tbsRoles));
    lbRoles = new QListWidget(tbsRoles);
    lbRoles->setObjectName(QStringLiteral("lbRoles"));
    roles->addWidget(lbRoles, 1);
    roles->addWidget(Label(QStringLiteral("Informasjon om rollen"), "lblRoleInfo", tbsRoles));
    lblRoleCaption = Label(QStringLiteral("Rolle"), "lblRoleCaption", tbsRoles);
    lblRoleDescription = Label(QStringLiteral("(ingen rolle valgt)"), "lblRoleDescription", tbsRoles);
    lblRoleDescription->setWordWrap(true);
    roles->addWidget(lblRoleCaption);
    roles->addWidget(lblRoleDescription);
    panMessage = new QWidget(tbsRoles);
    panMessage->setObjectName(QStringLiteral("panMessage"));
    auto* message = new QHBoxLayout(panMessage);
    lblMessage =
        Label(QStringLiteral("Endring av roller skjer med umiddelbar virkning"), "lblMessage", panMessage);
    lblMessage->setWordWrap(true);
    message->addWidget(lblMessage);
    roles->addWidget(panMessage);
    pgMain->addTab(tbsRoles, QStringLiteral("Roller"));
    // Medlemmer
    tbsMembers = new QWidget(pgMain);
    tbsMembers->setObjectName(QStringLiteral("tbsMembers"));
    auto* members = new QVBoxLayout(tbsMembers);
    panMemberHeader = new QWidget(tbsMembers);
    auto* memberHeader = new QHBoxLayout(panMemberHeader);
    memberHeader->setContentsMargins(0, 0, 0, 0);
    lblMembers = Label(QStringLiteral("Medlemmer"), "lblMembers", panMemberHeader);
    lblMemberCount = Label(QStringLiteral("n = 0"), "lblMemberCount", panMemberHeader);
    memberHeader->addWidget(lblMembers, 1);
    memberHeader->addWidget(lblMemberCount);
    members->addWidget(panMemberHeader);
    lbMembers = new QListWidget(tbsMembers);
    lbMembers->setObjectName(QStringLiteral("lbMembers"));
    members->addWidget(lbMembers, 1);
    tbMembers = new QToolBar(tbsMembers);
    tbMembers->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbMembers->addAction(actMemberRemove);
    members->addWidget(tbMembers);
    pgMain->addTab(tbsMembers, QStringLiteral("Medlemmer"));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(10, 6, 10, 6);
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("&Avslutt"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose);
    main->addLayout(bottom);

    timClose = new QTimer(this);
    timClose->setObjectName(QStringLiteral("timClose"));
    timClose->setInterval(100);
    connect(timClose, &QTimer::timeout, this, [this] {
        timClose->stop();
        reject();
    });

    // What AfterConstruction makes: the lists, the selected user, the grid.
    fDatabaseRoles = std::make_unique<TDatabaseRoleList>(FSQL, FLog);
    FUserList = MakeOwned<TDatabaseUserList>(FSQL, FLog);
    fSelectedUser = MakeOwned<TStudyUser>(FSQL, FLog);
    FUserView = new TObjectListView(panGrid);
    FUserView->setObjectName(QStringLiteral("UserView"));
    FUserView->Prepare(panGrid, TAlign::alClient);
    FUserView->SetShowDescription(true);
    FUserView->SetSimpleView(false);
    FUserView->SetList(FUserList.get());
    FUserView->OnSelect = [this](QObject*) { OnUserClick(); };
    pmUsers = new QMenu(this);
    pmUsers->addAction(actUserAdd);
    pmUsers->addSeparator();
    for (QAction* a : {actPersonData, actUserProfession, actUserWorksite})
        pmUsers->addAction(a);
    pmUsers->addSeparator();
    pmUsers->addAction(actUserDelete);
    pmUsers->addAction(actUserRecreate);
    FUserView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FUserView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmUsers->popup(FUserView->viewport()->mapToGlobal(APos)); });
    fSelectedUser->Attach(this);
    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbRoles, false, true);

    connect(edtFilter, &QLineEdit::textChanged, this, [this] { RefreshView(); });
    connect(lbRoles, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* AItem) { OnRoleToggle(AItem); });
    connect(lbRoles, &QListWidget::currentRowChanged, this, [this] { lbRolesClick(); });
    connect(lbMembers, &QListWidget::itemClicked, this, [this] { lbMembersClick(); });
    connect(actMemberRemove, &QAction::triggered, this, [this] { actMemberRemoveExecute(); });
    connect(actUserAdd, &QAction::triggered, this, [this] { actUserAddExecute(); });
    connect(actUserDelete, &QAction::triggered, this, [this] { actUserDeleteExecute(); });
    connect(actUserRecreate, &QAction::triggered, this, [this] { actUserRecreateExecute(); });
    connect(actUserWorksite, &QAction::triggered, this, [this] { actUserWorksiteExecute(); });
    connect(actUserProfession, &QAction::triggered, this, [this] { actUserProfessionExecute(); });
    connect(actPersonData, &QAction::triggered, this, [this] { actPersonDataExecute(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(edtHPR, &QLineEdit::editingFinished, this, [this] { SavePersonFields(); });
    connect(edtGSM, &QLineEdit::editingFinished, this, [this] { SavePersonFields(); });
    hdrPerson->installEventFilter(this);
    hdrUser->installEventFilter(this);
    pgMain->setTabVisible(pgMain->indexOf(tbsMembers), false);
}

TfrmUserManager::~TfrmUserManager()
{
    fListBoxController->Detach(lbRoles);
    fSelectedUser->Detach(this);
    FUserView->SetList(nullptr);
}

void TfrmUserManager::UpdateStyle(IGuiStyle* AStyle)
{
    fGuiStyle = AStyle;
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
    AStyle->StyleTopLabel(lblTop);
    for (QWidget* panel : {panPersonData, panUserData, panFilter})
        AStyle->StylePanel(panel);
    for (QWidget* header : {panUserHeader, panMemberHeader})
        AStyle->StyleHeaderPanel(header);
    AStyle->StyleHeaderLabel(lblUsers);
    AStyle->StyleHeaderLabel(lblMembers);
    AStyle->StyleSmallHeaderLabel(lblUserCount);
    AStyle->StyleSmallHeaderLabel(lblMemberCount);
    AStyle->StyleToolBar(tbUsers);
    AStyle->StyleToolBar(tbMembers);
    QFont bold = font();
    bold.setBold(true);
    lblRolesHeader->setFont(bold);
    FUserView->UpdateStyle(AStyle);
}

void TfrmUserManager::AddUser(QObject*)
{
    actUserAddExecute();
}

void TfrmUserManager::ManageDatabaseUsers(QObject*)
{
    exec();
}

void TfrmUserManager::AfterUpdate(QObject*)
{
    FLog->EnterMethod(kClassName, QStringLiteral("AfterUpdate"));
    RefreshPersonPanel();
    RefreshUserPanel();
    FLog->LeaveMethod(kClassName, QStringLiteral("AfterUpdate"));
}

void TfrmUserManager::LoadLists()
{
    TRoleListLines lines;
    fDatabaseRoles->PopulateListBox(lines);
    FFilling = true;
    lbRoles->clear();
    for (const auto& line : lines) {
        // The list painter draws the fields of the role's list text (its
        // caption as the header, its name on the right); a bare caption
        // would be all code, which this list does not show.
        auto* item = new QListWidgetItem(line.first, lbRoles);
        item->setData(Qt::UserRole, line.second->RoleName());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    FFilling = false;
    FUserList->Load();
    RefreshView();
}

void TfrmUserManager::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    if (FSQL && FSQL->GetConnected()) {
        try {
            LoadLists();
        } catch (const std::exception& e) {
            FLog->Add(
                Format(QStringLiteral("Brukeradministrasjon kan ikke startes.\\n%s"), {ExceptionMessage(e)}),
                TLogLevel::ltWarning);
            timClose->start();
        }
    }
    actUserDelete->setEnabled(SelectedRow() != nullptr);
    pgMain->setCurrentIndex(0);
    edtFilter->clear();
    RefreshPersonPanel();
    RefreshUserPanel();
}

void TfrmUserManager::done(int AResult)
{
    SavePersonFields();
    QDialog::done(AResult);
}

bool TfrmUserManager::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if ((AWatched == hdrPerson || AWatched == hdrUser) && AEvent->type() == QEvent::MouseButtonDblClick) {
        actUserAddExecute();
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmUserManager::RefreshView()
{
    FUserView->RefreshView(false, edtFilter->text().trimmed(), false);
    const int shown = FUserView->Count();
    const int all = FUserList->Count();
    if (shown == all) {
        lblUserCount->setText(Format(QStringLiteral("n = %d"), {shown}));
        panUserHeader->setAutoFillBackground(false);
        panUserHeader->setPalette(QPalette());
        for (QLabel* label : {lblUsers, lblUserCount})
            label->setPalette(QPalette());
        if (fGuiStyle) {
            fGuiStyle->StyleHeaderPanel(panUserHeader);
            fGuiStyle->StyleHeaderLabel(lblUsers);
            fGuiStyle->StyleSmallHeaderLabel(lblUserCount);
        }
    } else {
        lblUserCount->setText(Format(QStringLiteral("n = %d av %d"), {shown, all}));
        SetColors(panUserHeader, QColor(0xFF, 0xA5, 0x00), Qt::black);
    }
    RefreshUserPanel();
}

TDatabaseUser* TfrmUserManager::SelectedRow() const
{
    if (!FUserView->AnythingSelected())
        return nullptr;
    return qobject_cast<TDatabaseUser*>(FUserView->SelectedObject());
}

void TfrmUserManager::OnUserClick()
{
    TDatabaseUser* row = SelectedRow();
    const QString name = row ? row->UserName() : QString();
    try {
        fSelectedUser->SetUserName(name);
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
    actUserDelete->setEnabled(row != nullptr);
    const auto caption = [&](QAction* AAction, const QString& AFormat) {
        AAction->setText(Format(AFormat, {name}));
        AAction->setToolTip(AAction->text());
    };
    caption(actUserDelete, QStringLiteral("Slett bruker \"%s\""));
    caption(actUserProfession, QStringLiteral("Velg yrke for \"%s\""));
    caption(actUserWorksite, QStringLiteral("Velg arbeidssted for \"%s\""));
    caption(actUserRecreate, QStringLiteral("Gjenopprett bruker \"%s\""));
    caption(actPersonData, QStringLiteral("Endre personalia for \"%s\""));
    lblRolesHeader->setText(Format(QStringLiteral("Roller for [%s]"), {name}));
    RefreshPersonPanel();
    RefreshUserPanel();
}

void TfrmUserManager::RefreshPersonPanel()
{
    edtGSM->setText(fSelectedUser->GSM());
    edtHPR->setText(fSelectedUser->HPRNo() > 0 ? QString::number(fSelectedUser->HPRNo()) : QString());
    actPersonData->setEnabled(fSelectedUser->UserId() > 0);
    const bool hasPerson = fSelectedUser->PersonId() > 0;
    for (QWidget* control : {static_cast<QWidget*>(edtHPR), static_cast<QWidget*>(edtGSM),
                             static_cast<QWidget*>(lblHPR), static_cast<QWidget*>(lblGSM)})
        control->setEnabled(hasPerson);
    hdrPerson->setText(hasPerson ? Format(QStringLiteral("Data for %s som %s"),
                                          {fSelectedUser->FullName(), QStringLiteral("person")})
                                 : QStringLiteral("Personalia mangler for brukeren"));
}

void TfrmUserManager::RefreshRoleChecks()
{
    TDatabaseUser* row = SelectedRow();
    FFilling = true;
    for (int i = 0; i < lbRoles->count(); ++i) {
        QListWidgetItem* item = lbRoles->item(i);
        const bool member =
            row && fDatabaseRoles->IsRoleMember(item->data(Qt::UserRole).toString(), row->UserName());
        item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
}

void TfrmUserManager::RefreshUserPanel()
{
    const bool hasUser = fSelectedUser->UserId() > 0;
    actUserProfession->setEnabled(hasUser);
    actUserWorksite->setEnabled(hasUser);
    if (!hasUser) {
        hdrUser->setText(QStringLiteral("Det er ikke valgt noen bruker"));
        FFilling = true;
        for (int i = 0; i < lbRoles->count(); ++i)
            lbRoles->item(i)->setCheckState(Qt::Unchecked);
        FFilling = false;
    } else {
        if (FMyUser)
            fSelectedUser->SetStudyId(FMyUser->StudyId());
        hdrUser->setText(Format(QStringLiteral("Data for %s som %s"),
                                {fSelectedUser->UserName(), QStringLiteral("bruker")}));
        RefreshRoleChecks();
    }
    edtProfession->setText(fSelectedUser->Profession());
    edtWorksite->setText(fSelectedUser->CenterName());
    for (QWidget* control : {static_cast<QWidget*>(edtProfession), static_cast<QWidget*>(edtWorksite),
                             static_cast<QWidget*>(lblProfession), static_cast<QWidget*>(lblWorksite),
                             static_cast<QWidget*>(btnProfession), static_cast<QWidget*>(btnWorksite),
                             static_cast<QWidget*>(lbRoles)})
        control->setEnabled(hasUser);
}

void TfrmUserManager::ShowRoleMessage(bool ASuccess)
{
    SetColors(panMessage, ASuccess ? QColor(Qt::darkGreen) : QColor(0x80, 0x00, 0x00), Qt::white);
    lblMessage->setText(fDatabaseRoles->LastMessage());
}

void TfrmUserManager::OnRoleToggle(QListWidgetItem* AItem)
{
    if (FFilling || !AItem)
        return;
    const QString role = AItem->data(Qt::UserRole).toString();
    TDatabaseUser* row = SelectedRow();
    if (!row || fSelectedUser->UserId() <= 0) {
        FLog->Add(kNoUser, TLogLevel::ltWarning);
        RefreshRoleChecks();
        return;
    }
    const bool wanted = AItem->checkState() == Qt::Checked;
    const bool done = fDatabaseRoles->TrySetRoleMember(role, row->UserName(), wanted);
    if (!done) {
        FFilling = true;
        AItem->setCheckState(fDatabaseRoles->IsRoleMember(role, row->UserName()) ? Qt::Checked
                                                                                 : Qt::Unchecked);
        FFilling = false;
    }
    ShowRoleMessage(done);
    lbRolesClick();
}

TDatabaseRole* TfrmUserManager::CurrentRole() const
{
    QListWidgetItem* item = lbRoles->currentItem();
    return item ? fDatabaseRoles->FindRole(item->data(Qt::UserRole).toString()) : nullptr;
}

void TfrmUserManager::lbRolesClick()
{
    TDatabaseRole* role = CurrentRole();
    lbMembers->clear();
    if (role) {
        lblRoleCaption->setText(role->Caption());
        lblRoleDescription->setText(role->Description());
        lblMembers->setText(role->RoleName());
        const QStringList members = role->Members();
        lbMembers->addItems(members);
        lblMemberCount->setText(Format(QStringLiteral("n = %d"), {qint64(members.size())}));
    } else {
        lblRoleCaption->setText(QStringLiteral("Rolle"));
        lblRoleDescription->setText(QStringLiteral("(ingen rolle valgt)"));
        lblMemberCount->clear();
    }
    pgMain->setTabVisible(pgMain->indexOf(tbsMembers), role != nullptr);
}

void TfrmUserManager::lbMembersClick()
{
    QListWidgetItem* item = lbMembers->currentItem();
    if (!item)
        return;
    for (int i = 0; i < FUserList->Count(); ++i) {
        TDatabaseUser* user = FUserList->Users(i);
        if (user->UserName().compare(item->text(), Qt::CaseInsensitive) == 0) {
            FUserView->TrySelectObject(user);
            return;
        }
    }
}

void TfrmUserManager::actMemberRemoveExecute()
{
    QListWidgetItem* item = lbMembers->currentItem();
    TDatabaseRole* role = CurrentRole();
    if (!item || !role)
        return;
    const QString member = item->text();
    if (FUserList->Contains(member)) {
        const int row = lbMembers->row(item);
        if (fDatabaseRoles->TrySetRoleMember(role->RoleName(), member, false)) {
            delete lbMembers->takeItem(row);
            lbMembers->setCurrentRow(std::min(row, lbMembers->count() - 1));
            lblMemberCount->setText(Format(QStringLiteral("n = %d"), {lbMembers->count()}));
            RefreshRoleChecks();
        }
        ShowRoleMessage(fDatabaseRoles->Successful());
    } else {
        FLog->Add(
            Format(QStringLiteral("Du kan ikke fjerne [%s] fra rollen [%s].\\nBare ordinære brukere kan "
                                  "fjernes på denne måten."),
                   {member, role->RoleName()}),
            TLogLevel::ltWarning);
    }
    lbMembersClick();
}

void TfrmUserManager::actUserAddExecute()
{
    if (!FAddDatabaseUser)
        return;
    FAddDatabaseUser->AddUser(this);
    if (!FAddDatabaseUser->Added())
        return;
    try {
        fSelectedUser->SetUserName(FAddDatabaseUser->Username());
        LoadLists();
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmUserManager::actUserDeleteExecute()
{
    TDatabaseUser* row = SelectedRow();
    if (!row || fSelectedUser->UserId() <= 0) {
        FLog->Add(kNoUser, TLogLevel::ltMessage);
        return;
    }
    const QString name = fSelectedUser->UserName();
    const QString question =
        name.contains(QLatin1Char('\\'))
            ? QStringLiteral(
                  "Brukeren også fjernes bør også fjernes fra tilgangsgruppe,\\nog ikke bare deaktiveres "
                  "her i databasen.\\n\\nEr du sikker på at du vil deaktivere denne brukeren?")
            : Format(QStringLiteral(
                         "Du ber om å deaktivere brukeren \"%s\".\\nEventuelt tilhørende SQL Login blir "
                         "ikke slettet.\\nEr du sikker på at du vil deaktivere denne brukeren?"),
                     {name});
    if (!FLog->AskYesNo(question, TLogLevel::ltWarning))
        return;
    try {
        fSelectedUser->RevokeAccess();
        FUserList->Remove(row);
        FUserView->RefreshView(false, edtFilter->text().trimmed(), false);
        OnUserClick();
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmUserManager::actUserRecreateExecute()
{
    fSelectedUser->RecreateUser();
}

bool TfrmUserManager::IsLoggedInUser() const
{
    return FMyUser && ((FMyUser->PersonId() > 0 && FMyUser->PersonId() == fSelectedUser->PersonId()) ||
                       (FMyUser->UserId() > 0 && FMyUser->UserId() == fSelectedUser->UserId()));
}

void TfrmUserManager::ReloadLoggedInUser()
{
    if (IsLoggedInUser())
        FMyUser->Populate();
}

void TfrmUserManager::actUserWorksiteExecute()
{
    fSelectedUser->SelectCenter();
    ReloadLoggedInUser();
    edtWorksite->setText(fSelectedUser->CenterName());
}

void TfrmUserManager::actUserProfessionExecute()
{
    fSelectedUser->SelectProfession();
    ReloadLoggedInUser();
    if (TDatabaseUser* row = SelectedRow()) {
        OVRANE_ASSERT(row->UserName().compare(fSelectedUser->UserName(), Qt::CaseInsensitive) == 0,
                      QStringLiteral("The selected row is not the selected user"));
        row->SetProfName(fSelectedUser->Profession());
        FUserView->viewport()->update();
    }
    edtProfession->setText(fSelectedUser->Profession());
}

void TfrmUserManager::actPersonDataExecute()
{
    OVRANE_ASSERT(FPersonEditor, QStringLiteral("PersonEditor not assigned"));
    try {
        const bool myself = IsLoggedInUser();
        const bool confirmed = fSelectedUser->PersonId() <= 0
                                   ? FPersonEditor->Add(myself, false)
                                   : FPersonEditor->Edit(fSelectedUser.get(), myself, false);
        if (!confirmed || !FPersonEditor->Valid())
            return;
        const TPersonMatcher matcher(FLog);
        if (fSelectedUser->PersonId() > 0 &&
            (matcher.SamePerson(FPersonEditor, fSelectedUser.get()) ||
             matcher.UserConfirmedSamePerson(FPersonEditor, fSelectedUser.get()))) {
            fSelectedUser->Update(FPersonEditor, fSelectedUser->PersonId());
        } else {
            const int id = fSelectedUser->AddPerson(FPersonEditor);
            if (id > 0)
                fSelectedUser->MapToPerson(id);
        }
        ReloadLoggedInUser();
        if (TDatabaseUser* row = SelectedRow()) {
            row->Identify(fSelectedUser->UserId(), fSelectedUser->UserName());
            row->SetReverseName(fSelectedUser->LastName() + QStringLiteral(", ") +
                                fSelectedUser->FirstName());
            row->SetProfName(fSelectedUser->Profession());
            FUserView->AdjustRowHeight(FUserView->Row());
        }
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmUserManager::SavePersonFields()
{
    if (fSelectedUser->PersonId() <= 0)
        return;
    bool changed = false;
    try {
        const QString gsm = edtGSM->text().trimmed();
        if (gsm != fSelectedUser->GSM()) {
            fSelectedUser->SetGSM(gsm);
            changed = true;
        }
        const QString hprText = edtHPR->text().trimmed();
        bool ok = true;
        const int hpr = hprText.isEmpty() ? 0 : hprText.toInt(&ok);
        if (!ok || hpr < 0) {
            // Nothing is written: the stored number stays.
            FLog->Add(QStringLiteral("HPR nummer er ugyldig og blir ikke lagret"), TLogLevel::ltWarning);
        } else if (hpr != fSelectedUser->HPRNo()) {
            fSelectedUser->SetHPRNo(hpr);
            changed = true;
        }
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
    if (changed)
        ReloadLoggedInUser();
}
