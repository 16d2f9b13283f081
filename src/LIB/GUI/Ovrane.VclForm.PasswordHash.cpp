#include "LIB/GUI/Ovrane.VclForm.PasswordHash.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Hash.Crypt.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<TfrmPasswordHash> gPasswordHash;

void FreePasswordHash()
{
    delete gPasswordHash.data();
}
} // namespace

TfrmPasswordHash::TfrmPasswordHash(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmPasswordHash"));
    setWindowTitle(QStringLiteral("Kryptering"));
    setModal(true);
    setMinimumWidth(420);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(6);
    lblHeader = CreateHeaderLabel(this, QStringLiteral("Kryptering"), QStringLiteral("lblHeader"));
    main->addWidget(lblHeader);

    main->addWidget(new QLabel(QStringLiteral("Tekst som skal krypteres:"), this));
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    main->addWidget(edtText);
    main->addWidget(new QLabel(QStringLiteral("Kryptert utgave av tekst:"), this));
    edtHash = new QLineEdit(this);
    edtHash->setObjectName(QStringLiteral("edtHash"));
    edtHash->setReadOnly(true);
    QPalette cream = edtHash->palette();
    cream.setColor(QPalette::Base, SysColorToQColor(clCream));
    edtHash->setPalette(cream);
    main->addWidget(edtHash);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnClipboard = new QPushButton(QStringLiteral("Clipboard"), this);
    btnClipboard->setObjectName(QStringLiteral("btnClipboard"));
    btnClipboard->setAutoDefault(false);
    buttons->addWidget(btnClipboard);
    main->addLayout(buttons);

    connect(edtText, &QLineEdit::textChanged, this, [this] { UpdateHash(); });
    connect(btnClipboard, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(edtHash->text().trimmed()); });
    UpdateHash();
}

TfrmPasswordHash::~TfrmPasswordHash() = default;

void TfrmPasswordHash::UpdateHash()
{
    const QString text = edtText->text();
    if (text.length() < 5)
        edtHash->setText(QStringLiteral("Teksten må ha minst 5 tegn"));
    else
        edtHash->setText(THash::Encrypt(text));
}

void TfrmPasswordHash::showEvent(QShowEvent* AEvent)
{
    UpdateHash();
    QDialog::showEvent(AEvent);
    edtText->setFocus();
}

void TfrmPasswordHash::hideEvent(QHideEvent* AEvent)
{
    QDialog::hideEvent(AEvent);
    // Not when the window system only minimises it. Clearing the edit also
    // drops its undo history.
    if (!AEvent->spontaneous())
        edtText->clear();
}

TfrmPasswordHash* PasswordHashForm()
{
    if (!gPasswordHash) {
        gPasswordHash = new TfrmPasswordHash();
        qAddPostRoutine(FreePasswordHash);
    }
    return gPasswordHash.data();
}
