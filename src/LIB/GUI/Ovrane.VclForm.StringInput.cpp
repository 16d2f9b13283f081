#include "LIB/GUI/Ovrane.VclForm.StringInput.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Format.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<TfrmStringInput> gStringInput;

void FreeStringInput()
{
    delete gStringInput.data();
}
} // namespace

TfrmStringInput::TfrmStringInput(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmStringInput"));
    setModal(true);
    setMinimumWidth(380);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(6);
    lblHeader = CreateHeaderLabel(this, QString(), QStringLiteral("lblHeader"));
    main->addWidget(lblHeader);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    main->addWidget(lblInfo);
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    main->addWidget(edtText);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    main->addWidget(lblStatus);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, true);
    main->addLayout(buttons);

    connect(edtText, &QLineEdit::textChanged, this, [this] { CheckInput(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOK->isEnabled())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        edtText->clear();
        reject();
    });
}

TfrmStringInput::~TfrmStringInput() = default;

void TfrmStringInput::CheckInput()
{
    const int length = int(edtText->text().trimmed().length());
    QString why;
    if (length < MinLength)
        why = Format(QStringLiteral("Teksten må ha minst %d tegn."), {MinLength});
    else if (length > MaxLength)
        why = Format(QStringLiteral("Teksten kan ha høyst %d tegn."), {MaxLength});
    btnOK->setEnabled(why.isEmpty());
    lblStatus->setText(why);
}

void TfrmStringInput::showEvent(QShowEvent* AEvent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SysColorToQColor(GuiStyle()->GetLightColor()));
    setPalette(pal);
    setAutoFillBackground(true);
    QDialog::showEvent(AEvent);
    edtText->setFocus();
}

TfrmStringInput* StringInputForm()
{
    if (!gStringInput) {
        gStringInput = new TfrmStringInput();
        qAddPostRoutine(FreeStringInput);
    }
    return gStringInput.data();
}

bool ShowStringInput(const QString& AHeader, const QString& AInfo, const QString& AButtonCaption,
                     int AMinLength, int AMaxLength, QString& AText)
{
    TfrmStringInput* form = StringInputForm();
    form->setWindowTitle(ApplicationTitle());
    form->edtText->setText(AText);
    form->btnOK->setText(AButtonCaption);
    form->btnOK->setEnabled(false);
    form->MinLength = AMinLength;
    form->MaxLength = AMaxLength;
    form->lblHeader->setText(AHeader);
    form->lblInfo->setText(AInfo);
    form->CheckInput();
    const bool ok = form->exec() == QDialog::Accepted;
    AText = form->edtText->text().trimmed();
    return ok;
}

bool ShowStringInput(const QString& AHeader, const QString& AInfo, const QString& AButtonCaption,
                     QString& AText, int AMaxLength, int AMinLength)
{
    return ShowStringInput(AHeader, AInfo, AButtonCaption, AMinLength, AMaxLength, AText);
}
