#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Form.AddAlert.h"

#include "LIB/Service/Ovrane.StrUtils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddAlert::TfrmAddAlert(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmAddAlert"));
    setWindowTitle(QStringLiteral("Påminnelse"));
    setModal(true);
    resize(460, 380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panHeader = new QWidget(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    auto* headerLayout = new QHBoxLayout(panHeader);
    headerLayout->setContentsMargins(10, 8, 10, 8);
    imgAlert = new QLabel(panHeader);
    imgAlert->setObjectName(QStringLiteral("imgAlert"));
    const QPixmap icon(QCoreApplication::applicationDirPath() + QStringLiteral("/0000/warning.png"));
    if (!icon.isNull())
        imgAlert->setPixmap(icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    lblBigHeader = new QLabel(QStringLiteral("Ny påminnelse"), panHeader);
    lblBigHeader->setObjectName(QStringLiteral("lblBigHeader"));
    headerLayout->addWidget(imgAlert);
    headerLayout->addWidget(lblBigHeader, 1);
    layout->addWidget(panHeader);

    panMain = new QWidget(this);
    panMain->setObjectName(QStringLiteral("panMain"));
    auto* mainLayout = new QVBoxLayout(panMain);
    mainLayout->setContentsMargins(10, 8, 10, 4);
    lblHeader = new QLabel(QStringLiteral("Overskrift"), panMain);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    edtHeader = new QLineEdit(panMain);
    edtHeader->setObjectName(QStringLiteral("edtHeader"));
    lblText = new QLabel(QStringLiteral("Meldingstekst"), panMain);
    lblText->setObjectName(QStringLiteral("lblText"));
    memMessage = new QPlainTextEdit(panMain);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    mainLayout->addWidget(lblHeader);
    mainLayout->addWidget(edtHeader);
    mainLayout->addWidget(lblText);
    mainLayout->addWidget(memMessage, 1);
    layout->addWidget(panMain, 1);

    panSettings = new QWidget(this);
    panSettings->setObjectName(QStringLiteral("panSettings"));
    auto* settingsLayout = new QFormLayout(panSettings);
    settingsLayout->setContentsMargins(10, 4, 10, 4);
    lblDate = new QLabel(QStringLiteral("Vis første gang"), panSettings);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    dtpHideUntil = new QDateEdit(panSettings);
    dtpHideUntil->setObjectName(QStringLiteral("dtpHideUntil"));
    dtpHideUntil->setCalendarPopup(true);
    dtpHideUntil->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lblLevel = new QLabel(QStringLiteral("Varslingsnivå"), panSettings);
    lblLevel->setObjectName(QStringLiteral("lblLevel"));
    cbAlertLevel = new QComboBox(panSettings);
    cbAlertLevel->setObjectName(QStringLiteral("cbAlertLevel"));
    cbAlertLevel->addItems({QStringLiteral("Blått"), QStringLiteral("Gult"), QStringLiteral("Rødt")});
    cbAlertLevel->setCurrentIndex(1);
    settingsLayout->addRow(lblDate, dtpHideUntil);
    settingsLayout->addRow(lblLevel, cbAlertLevel);
    layout->addWidget(panSettings);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    auto* buttonsLayout = new QHBoxLayout(panButtons);
    buttonsLayout->setContentsMargins(10, 6, 10, 8);
    buttonsLayout->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), panButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), panButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttonsLayout->addWidget(btnOk);
    buttonsLayout->addWidget(btnCancel);
    layout->addWidget(panButtons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddAlert::showEvent(QShowEvent* AEvent)
{
    dtpHideUntil->setDate((Date() + 1).ToQDate());
    QDialog::showEvent(AEvent);
}

QString TfrmAddAlert::GetHeader()
{
    return edtHeader->text();
}

TDateTime TfrmAddAlert::GetHideUntil()
{
    return TDateTime::FromQDate(dtpHideUntil->date());
}

QString TfrmAddAlert::GetMessage()
{
    // The memo holds plain text; the reminder's message is HTML.
    return HtmlEscape(memMessage->toPlainText()).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

int TfrmAddAlert::GetLevel()
{
    return cbAlertLevel->currentIndex() + 1;
}

void TfrmAddAlert::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleHeaderPanel(panHeader);
    AStyle->StyleHeaderLabel(lblBigHeader);
    AStyle->StyleButtonPanel(panButtons);
    AStyle->StyleButton(btnOk);
    AStyle->StyleButton(btnCancel);
}
