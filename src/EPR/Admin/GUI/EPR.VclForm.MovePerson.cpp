#include "EPR/Admin/GUI/EPR.VclForm.MovePerson.h"

#include "CRF/CRF.Context.StudyGroup.h"
#include "CRF/CRF.Context.StudyStatus.h"
#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "CRF/CRF.User.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* Label(const QString& AText, const char* AName, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}
} // namespace

TfrmMoveStudyCase::TfrmMoveStudyCase(QWidget* AOwner, ILog* ALog)
    : QDialog(AOwner), FLog(ALog ? ALog : GlobalLog()), fStudyGroupList(std::make_unique<TStudyGroupList>()),
      fStudyStatusList(std::make_unique<TStudyStatusList>())
{
    setObjectName(QStringLiteral("frmMoveStudyCase"));
    setWindowTitle(QStringLiteral("Overflytt person"));
    setModal(true);
    resize(520, 440);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panTop = CreateTopPanel(this, QStringLiteral("panTop"));
    auto* top = new QVBoxLayout(panTop);
    lblHeader = CreateHeaderLabel(panTop, QStringLiteral("Overflytt person"), QStringLiteral("lblHeader"));
    top->addWidget(lblHeader);
    lblVisualId = Label(QStringLiteral("000000 00000 - Nobody selected"), "lblVisualId", panTop);
    lblOldCenterName = Label(QStringLiteral("Sted: (ingen)"), "lblOldCenterName", panTop);
    lblGroupName = Label(QStringLiteral("Gruppe: (ingen)"), "lblGroupName", panTop);
    lblStatusText = Label(QStringLiteral("Status: (ingen)"), "lblStatusText", panTop);
    lblMoveTo = Label(QStringLiteral("Overflyttes til"), "lblMoveTo", panTop);
    lblNewCenterName = Label(QStringLiteral("(ikke valgt)"), "lblNewCenterName", panTop);
    for (QLabel* label :
         {lblVisualId, lblOldCenterName, lblGroupName, lblStatusText, lblMoveTo, lblNewCenterName})
        top->addWidget(label);
    main->addWidget(panTop);

    panMain = new QWidget(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    auto* lists = new QHBoxLayout(panMain);
    lists->setContentsMargins(FGroupMargin, FGroupMargin, FGroupMargin, FGroupMargin);
    lists->setSpacing(FGroupMargin);
    const auto column = [&](QWidget*& APanel, QLabel*& AHeader, QListWidget*& AList, const QString& ACaption,
                            const char* AListName) {
        APanel = new QWidget(panMain);
        auto* layout = new QVBoxLayout(APanel);
        layout->setContentsMargins(0, 0, 0, 0);
        AHeader = CreateHeaderLabel(APanel, ACaption, QStringLiteral("hdr") + QString::fromLatin1(AListName));
        layout->addWidget(AHeader);
        AList = new QListWidget(APanel);
        AList->setObjectName(QString::fromLatin1(AListName));
        AList->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(AList, 1);
        lists->addWidget(APanel);
    };
    column(panGroup, hdrGroup, lbGroupNames, QStringLiteral("Ny gruppe"), "lbGroupNames");
    column(panStatus, hdrStatus, lbStatusCodes, QStringLiteral("Ny status"), "lbStatusCodes");
    main->addWidget(panMain, 1);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    panButtons->setAutoFillBackground(true);
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->addStretch(1);
    AddOkCancelButtons(panButtons, buttons, btnOk, btnCancel, false);
    btnCancel->setText(QStringLiteral("Avbryt"));
    main->addWidget(panButtons);

    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbGroupNames, true, true);
    fListBoxController->Attach(lbStatusCodes, true, true);
    connect(lbGroupNames, &QListWidget::itemSelectionChanged, this, [this] { ListClick(); });
    connect(lbStatusCodes, &QListWidget::itemSelectionChanged, this, [this] { ListClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (btnOk->isEnabled())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMoveStudyCase::~TfrmMoveStudyCase()
{
    fListBoxController->Detach(lbGroupNames);
    fListBoxController->Detach(lbStatusCodes);
}

void TfrmMoveStudyCase::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
    AStyle->StyleButtonPanel(panButtons);
    for (QLabel* header : {hdrGroup, hdrStatus}) {
        AStyle->StyleHeaderPanel(header);
        AStyle->StyleHeaderLabel(header);
    }
}

void TfrmMoveStudyCase::ListClick()
{
    const int group = lbGroupNames->currentRow();
    const int status = lbStatusCodes->currentRow();
    fSelectedGroup =
        group >= 0 && lbGroupNames->currentItem()->isSelected() && group < fStudyGroupList->Count()
            ? fStudyGroupList->Items(group)
            : nullptr;
    fSelectedStatus =
        status >= 0 && lbStatusCodes->currentItem()->isSelected() && status < fStudyStatusList->Count()
            ? fStudyStatusList->Items(status)
            : nullptr;
    btnOk->setEnabled(fSelectedGroup && fSelectedStatus && fSelectedStatus->StatusId() > 0);
}

bool TfrmMoveStudyCase::MoveStudyCase(ICRFStudyCase* AStudyCase, ICRFActiveUser* AUser)
{
    ISQL* database = AUser->SQL();
    btnOk->setEnabled(false);
    fSelectedGroup = nullptr;
    fSelectedStatus = nullptr;
    lblVisualId->setText(AStudyCase->VisualId());
    lblOldCenterName->setText(Format(QStringLiteral("Sted: %s"), {AStudyCase->CenterName()}));
    lblGroupName->setText(Format(QStringLiteral("Gruppe: %s"), {AStudyCase->GroupName()}));
    lblStatusText->setText(Format(QStringLiteral("Status: %s"), {AStudyCase->StatusText()}));
    lblNewCenterName->setText(AUser->CenterName());

    lbGroupNames->clear();
    lbStatusCodes->clear();
    fStudyGroupList->Load(AStudyCase->StudyId(), database);
    for (int i = 0; i < fStudyGroupList->Count(); ++i)
        lbGroupNames->addItem(fStudyGroupList->Items(i)->AsListbox(false));
    fStudyStatusList->Load(AStudyCase->StudyId(), database);
    for (int i = 0; i < fStudyStatusList->Count(); ++i)
        lbStatusCodes->addItem(fStudyStatusList->Items(i)->AsListbox(false));
    lbGroupNames->setCurrentRow(-1);
    lbStatusCodes->setCurrentRow(-1);
    ListClick();

    lbGroupNames->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    ListClick();
    if (!confirmed || !fSelectedGroup || !fSelectedStatus || fSelectedStatus->StatusId() <= 0)
        return false;
    // The group first: the server lets a user set the state of a case at
    // the user's own work place, which the case is only after the move.
    AStudyCase->SetGroupId(fSelectedGroup->GroupId());
    AStudyCase->SetStatusId(fSelectedStatus->StatusId());
    return true;
}

void TfrmMoveStudyCase::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    // Both lists share the width of the main panel.
    const int width = (panMain->contentsRect().width() - 3 * FGroupMargin) / 2;
    if (width > 0) {
        panGroup->setFixedWidth(width);
        panStatus->setFixedWidth(width);
    }
}
