#include "EPR/GUI/EPR.VclForm.Login.h"
#include "EPR/Quenlar.Resources.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/Service/Ovrane.Application.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Turns every typed letter into a capital, keeping the cursor in place.
class TUpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& AInput, int&) const override
    {
        AInput = AInput.toUpper();
        return Acceptable;
    }
};

QWidget* row(QWidget* AParent, const QString& ACaption, QWidget* AEditor)
{
    auto* panel = new QWidget(AParent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(12, 4, 12, 4);
    auto* label = new QLabel(ACaption, panel);
    label->setMinimumWidth(90);
    layout->addWidget(label);
    layout->addWidget(AEditor, 1);
    return panel;
}
} // namespace

TfrmContextLogin::TfrmContextLogin(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmContextLogin"));
    setWindowTitle(QStringLiteral("Pålogging"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);

    auto* panWhite = new QWidget(this);
    panWhite->setObjectName(QStringLiteral("panWhite"));
    panWhite->setAutoFillBackground(true);
    QPalette white = panWhite->palette();
    white.setColor(QPalette::Window, Qt::white);
    panWhite->setPalette(white);
    auto* header = new QHBoxLayout(panWhite);
    lblHeader = new QLabel(QStringLiteral("Pålogging"), panWhite);
    QFont headerFont = lblHeader->font();
    headerFont.setPointSize(headerFont.pointSize() + 4);
    headerFont.setBold(true);
    lblHeader->setFont(headerFont);
    header->addWidget(lblHeader, 1);
    auto* imgKey = new QLabel(panWhite);
    imgKey->setObjectName(QStringLiteral("imgKey"));
    imgKey->setPixmap(KeyIcon().pixmap(32, 32));
    header->addWidget(imgKey);
    main->addWidget(panWhite);

    edtUsername = new QLineEdit(this);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtUsername->setValidator(new TUpperCaseValidator(edtUsername));
    main->addWidget(row(this, QStringLiteral("Brukernavn"), edtUsername));

    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    main->addWidget(row(this, QStringLiteral("Passord"), edtPassword));

    lbContext = new QComboBox(this);
    lbContext->setObjectName(QStringLiteral("lbContext"));
    lbContext->setEditable(false);
    main->addWidget(row(this, QStringLiteral("Fagjournal"), lbContext));

    auto* panBottom = new QWidget(this);
    auto* buttons = new QHBoxLayout(panBottom);
    buttons->addStretch(1);
    AddOkCancelButtons(panBottom, buttons, btnOK, btnCancel, false);
    main->addWidget(panBottom);

    connect(edtUsername, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : {static_cast<QWidget*>(edtUsername), static_cast<QWidget*>(edtPassword),
                       static_cast<QWidget*>(lbContext)})
        w->installEventFilter(this);

    edtUsername->clear();
    UpdateOkButton();
}

void TfrmContextLogin::UpdateOkButton()
{
    btnOK->setEnabled(!edtUsername->text().trimmed().isEmpty() && !edtPassword->text().trimmed().isEmpty());
}

void TfrmContextLogin::Confirm()
{
    if (edtUsername->text().trimmed().isEmpty()) {
        edtUsername->setFocus();
        return;
    }
    if (edtPassword->text().trimmed().isEmpty()) {
        edtPassword->setFocus();
        return;
    }
    accept();
}

bool TfrmContextLogin::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (AWatched == edtUsername)
                edtPassword->setFocus();
            else
                Confirm();
            return true; // the Enter key itself is consumed
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmContextLogin::keyPressEvent(QKeyEvent* AEvent)
{
    // Enter never closes the dialog by itself; Escape cancels.
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        AEvent->accept();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

void TfrmContextLogin::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    const QString title = ApplicationTitle();
    if (!title.isEmpty())
        setWindowTitle(title);
    if (edtUsername->text().isEmpty() && edtUsername->isEnabled())
        edtUsername->setFocus();
    else
        edtPassword->setFocus();
}

bool TfrmContextLogin::Login(QString& AUsername, QString& APassword)
{
    if (!AUsername.isEmpty())
        SetUserName(AUsername);
    edtPassword->clear();
    const bool ok = exec() == QDialog::Accepted;
    AUsername = edtUsername->text().trimmed();
    APassword = edtPassword->text().trimmed();
    edtPassword->clear();
    return ok;
}

void TfrmContextLogin::SetContextList(const QString& AContextList)
{
    QStringList names;
    for (const QString& n : AContextList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    names.sort(Qt::CaseInsensitive);
    lbContext->clear();
    lbContext->addItems(names);
    lbContext->setEnabled(names.size() != 1);
    if (names.size() == 1)
        lbContext->setCurrentIndex(0);
}

void TfrmContextLogin::SetUserName(const QString& AUsername)
{
    edtUsername->setText(AUsername.toUpper());
}

QString TfrmContextLogin::Username() const
{
    return edtUsername->text().trimmed();
}
