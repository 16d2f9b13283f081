#include "LIB/GUI/Ovrane.VclForm.AddUser.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString msgNoPasswordNeeded =
    QStringLiteral("Det er ikke nødvendig å skrive passord for denne brukeren.");
const QString msgUserNameForm =
    QStringLiteral("Brukernavn skal ha formen  \"domene\\bruker\" de fleste steder.");
const QString msgUserAdded = QStringLiteral("Brukeren er lagt til i programmet.");
const QString msgDomainUserAdded = QStringLiteral("Brukeren er lagt til i programmet.\\nInnmelding i "
                                                  "tilgangsgruppe må\\nbestilles hos Helpdesk/Brukerstøtte.");
const QString msgNameMissing = QStringLiteral("Skriv brukernavnet.");
const QString msgPasswordMissing = QStringLiteral("Skriv passordet.");
const QString msgPasswordsDiffer = QStringLiteral("Passordet og bekreftelsen er ulike.");
} // namespace

TfrmAddUser::TfrmAddUser(QWidget* AOwner, IDatabaseAddUser* ADatabaseAddUser, ILog* ALog)
    : QDialog(AOwner), FDatabaseAddUser(ADatabaseAddUser), FLog(ALog ? ALog : GlobalLog())
{
    setObjectName(QStringLiteral("frmAddUser"));
    setWindowTitle(QStringLiteral("Add Database User"));
    setModal(true);
    setMinimumWidth(420);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panHeader = new QWidget(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setAutoFillBackground(true);
    QPalette white = panHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    panHeader->setPalette(white);
    auto* header = new QHBoxLayout(panHeader);
    header->setContentsMargins(12, 8, 12, 8);
    lblHeader = new QLabel(QStringLiteral("Ny bruker"), panHeader);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = lblHeader->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 4);
    lblHeader->setFont(headerFont);
    header->addWidget(lblHeader, 1);
    imgKey = new QLabel(panHeader);
    imgKey->setObjectName(QStringLiteral("imgKey"));
    imgKey->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    header->addWidget(imgKey);
    main->addWidget(panHeader);

    auto* fields = new QGridLayout();
    fields->setContentsMargins(12, 10, 12, 4);
    fields->setHorizontalSpacing(8);
    lblUsername = new QLabel(QStringLiteral("Brukernavn"), this);
    edtUsername = new QLineEdit(this);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtUsername->setPlaceholderText(QStringLiteral("(ny)"));
    lblPassword = new QLabel(QStringLiteral("Passord"), this);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    lblConfirm = new QLabel(QStringLiteral("Bekreft passord"), this);
    edtConfirm = new QLineEdit(this);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    edtConfirm->setEchoMode(QLineEdit::Password);
    fields->addWidget(lblUsername, 0, 0);
    fields->addWidget(edtUsername, 0, 1);
    fields->addWidget(lblPassword, 1, 0);
    fields->addWidget(edtPassword, 1, 1);
    fields->addWidget(lblConfirm, 2, 0);
    fields->addWidget(edtConfirm, 2, 1);
    main->addLayout(fields);

    auto* lines = new QVBoxLayout();
    lines->setContentsMargins(12, 4, 12, 0);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lines->addWidget(lblInfo);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lines->addWidget(lblStatus);
    main->addLayout(lines);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, false);
    main->addLayout(buttons);

    connect(edtUsername, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (AText.contains(QLatin1Char('/'))) {
            const int cursor = edtUsername->cursorPosition();
            edtUsername->setText(QString(AText).replace(QLatin1Char('/'), QLatin1Char('\\')));
            edtUsername->setCursorPosition(cursor);
            return; // the replaced text comes back here
        }
        CheckInput();
    });
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { CheckInput(); });
    connect(edtConfirm, &QLineEdit::textChanged, this, [this] { CheckInput(); });
    for (QLineEdit* edit : {edtUsername, edtPassword, edtConfirm})
        edit->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    CheckInput();
    GuiStyle()->RegisterClient(this);
}

TfrmAddUser::~TfrmAddUser() = default;

QString TfrmAddUser::Username() const
{
    return edtUsername->text().trimmed();
}

QString TfrmAddUser::Password() const
{
    return edtPassword->text().trimmed();
}

bool TfrmAddUser::IsDomainAccount() const
{
    return edtUsername->text().contains(QLatin1Char('\\'));
}

void TfrmAddUser::AddUser(QObject* Sender)
{
    Q_UNUSED(Sender);
    FAdded = false;
    const QString title = ApplicationTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Add Database User") : title);
    lblHeader->setText(QStringLiteral("Ny bruker"));
    lblUsername->setText(QStringLiteral("Brukernavn"));
    edtUsername->setEchoMode(QLineEdit::Normal);
    edtUsername->clear();
    exec();
}

void TfrmAddUser::CheckInput()
{
    const bool domain = IsDomainAccount();
    for (QWidget* w : {static_cast<QWidget*>(lblPassword), static_cast<QWidget*>(edtPassword),
                       static_cast<QWidget*>(lblConfirm), static_cast<QWidget*>(edtConfirm)})
        w->setEnabled(!domain);
    if (domain) {
        const QSignalBlocker blockPassword(edtPassword), blockConfirm(edtConfirm);
        edtPassword->clear();
        edtConfirm->clear();
    }
    lblInfo->setText(domain ? msgNoPasswordNeeded : msgUserNameForm);

    QString why;
    if (Username().isEmpty())
        why = msgNameMissing;
    else if (edtPassword->text() != edtConfirm->text())
        why = msgPasswordsDiffer;
    else if (edtPassword->text().isEmpty() && !domain)
        why = msgPasswordMissing;
    lblStatus->setText(why);
    btnOK->setEnabled(why.isEmpty());
}

void TfrmAddUser::Confirm()
{
    if (!btnOK->isEnabled())
        return;
    const bool domain = IsDomainAccount();
    try {
        OVRANE_ASSERT(FDatabaseAddUser, QStringLiteral("IDatabaseAddUser is unassigned"));
        FDatabaseAddUser->AddUser(Username(), Password());
        FAdded = true;
    } catch (const std::exception& e) {
        FAdded = false;
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
    accept();
    if (FAdded)
        FLog->Add(domain ? msgDomainUserAdded : msgUserAdded, TLogLevel::ltMessage);
}

void TfrmAddUser::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    {
        const QSignalBlocker blockPassword(edtPassword), blockConfirm(edtConfirm);
        edtPassword->clear();
        edtConfirm->clear();
    }
    CheckInput();
    if (edtUsername->isEnabled())
        edtUsername->setFocus();
    else
        edtPassword->setFocus();
}

bool TfrmAddUser::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (AWatched == edtUsername) {
                if (edtPassword->isEnabled())
                    edtPassword->setFocus();
            } else if (AWatched == edtPassword) {
                edtConfirm->setFocus();
            } else if (AWatched == edtConfirm && btnOK->isEnabled()) {
                btnOK->click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmAddUser::keyPressEvent(QKeyEvent* AEvent)
{
    if (!ClickFocusedButtonOnEnter(this, AEvent))
        QDialog::keyPressEvent(AEvent);
}

void TfrmAddUser::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panHeader);
    AStyle->StyleInfoLabel(lblInfo);
}
