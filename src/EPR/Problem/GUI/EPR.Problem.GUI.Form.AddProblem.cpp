#include "EPR/Problem/GUI/EPR.Problem.GUI.Form.AddProblem.h"

#include "EPR/Problem/EPR.Problem.Search.h"
#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Search.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.StandardIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmAddProblem::TfrmAddProblem(QWidget* AOwner, ISQL* ADatabase, ILog* ALog)
    : QDialog(AOwner), FDatabase(ADatabase), FLog(ALog)
{
    setObjectName(QStringLiteral("frmAddProblem"));
    setWindowTitle(QStringLiteral("Legg til diagnose"));
    resize(520, 600);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panHeader = CreateTopPanel(this, QStringLiteral("panHeader"));
    auto* header = new QHBoxLayout(panHeader);
    header->setContentsMargins(8, 8, 8, 8);
    imgLogo = new QLabel(panHeader);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(StandardIcon(style(), QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    header->addWidget(imgLogo);
    lblHeader = CreateHeaderLabel(panHeader, QStringLiteral("Legg til diagnose"), QStringLiteral("lblHeader"));
    header->addWidget(lblHeader, 1);
    main->addWidget(panHeader);

    panMain = new QWidget(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    main->addWidget(panMain, 1);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    AddOkCancelButtons(panButtons, buttons, btnOk, btnCancel, false);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setEnabled(false);
    main->addWidget(panButtons);

    FProblemFinder = MakeOwned<TMetaProblemFinder>(FDatabase, FLog);
    FProbSearchFrame = new TfrmProbSearch(nullptr, FProblemFinder.get(), FLog);
    FProbSearchFrame->Prepare(panMain, TAlign::alClient);
    FProbSearchFrame->OnValid = [this](QObject*) { btnOk->setEnabled(FProbSearchFrame->Valid()); };
    FProbSearchFrame->OnNext = [this](QObject*) {
        if (btnOk->isEnabled())
            btnOkClick();
    };
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TfrmAddProblem::~TfrmAddProblem()
{
    // The frame's lists go before the finder that made them.
    delete FProbSearchFrame;
    FProbSearchFrame = nullptr;
}

bool TfrmAddProblem::Selected() const
{
    return FSelected && FProbSearchFrame->GetDxSystem() != TDxSystem::dxcNone;
}

void TfrmAddProblem::AddProblem(int AListId, const QString& ASearchText)
{
    FProbSearchFrame->Search(AListId, ASearchText);
}

void TfrmAddProblem::AfterLogin(IDatabaseConnection* Sender)
{
    FProbSearchFrame->AfterLogin(Sender);
}

QString TfrmAddProblem::GetProbCode() const
{
    return FProbSearchFrame->GetProbCode();
}

QString TfrmAddProblem::GetProbName() const
{
    return FProbSearchFrame->GetProbName();
}

TDxSystem TfrmAddProblem::GetDxSystem() const
{
    return FProbSearchFrame->GetDxSystem();
}

void TfrmAddProblem::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    if (FDatabase && !FDatabase->GetConnected())
        FDatabase->Connect();
    FSelected = false;
    FProbSearchFrame->FocusHere();
}

void TfrmAddProblem::btnOkClick()
{
    FSelected = true;
    accept();
}

void TfrmAddProblem::btnCancelClick()
{
    reject();
}

void TfrmAddProblem::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panHeader);
    AStyle->StyleButton(btnOk);
    AStyle->StyleButton(btnCancel);
    AStyle->StyleButtonPanel(panButtons);
    QFont font(AStyle->GetFontName());
    font.setPointSize(AStyle->GetFontSize() + 2);
    font.setBold(true);
    lblHeader->setFont(font);
    FProbSearchFrame->UpdateStyle(AStyle);
}
