#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStop.h"

#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A capsule, half red and half white, lying on its side.
QPixmap PillPicture()
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(20, 20);
    p.rotate(-35);
    const QRectF body(-16, -7, 32, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD9, 0x35, 0x35));
    p.drawRoundedRect(body, 7, 7);
    p.setBrush(Qt::white);
    p.setClipRect(QRectF(0, -8, 17, 16));
    p.drawRoundedRect(body, 7, 7);
    p.setClipping(false);
    p.setPen(QPen(QColor(0x70, 0x20, 0x20), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 7, 7);
    p.drawLine(QPointF(0, -7), QPointF(0, 7));
    return pixmap;
}

} // namespace

TfrmStopDrug::TfrmStopDrug(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmStopDrug"));
    setWindowTitle(QStringLiteral("Avslutt behandling"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panTop = CreateTopPanel(this, QStringLiteral("panTop"));
    auto* top = new QHBoxLayout(panTop);
    top->setContentsMargins(12, 10, 12, 10);
    lblHeader = CreateHeaderLabel(panTop, QStringLiteral("Avslutt behandling"), QStringLiteral("lblHeader"));
    top->addWidget(lblHeader, 1);
    imgPill = new QLabel(panTop);
    imgPill->setObjectName(QStringLiteral("imgPill"));
    imgPill->setPixmap(PillPicture());
    top->addWidget(imgPill);
    main->addWidget(panTop);

    auto* form = new QFormLayout();
    form->setContentsMargins(12, 10, 12, 6);
    form->setVerticalSpacing(8);
    lblStop = new QLabel(QStringLiteral("Siste dag"), this);
    lblStop->setObjectName(QStringLiteral("lblStop"));
    dteStopAt = new QDateEdit(this);
    dteStopAt->setObjectName(QStringLiteral("dteStopAt"));
    dteStopAt->setCalendarPopup(true);
    dteStopAt->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lblStop->setBuddy(dteStopAt);
    form->addRow(lblStop, dteStopAt);
    lblStopReason = new QLabel(QStringLiteral("Seponeringsgrunn"), this);
    lblStopReason->setObjectName(QStringLiteral("lblStopReason"));
    cbStopReason = new QComboBox(this);
    cbStopReason->setObjectName(QStringLiteral("cbStopReason"));
    cbStopReason->setEditable(true);
    cbStopReason->setInsertPolicy(QComboBox::NoInsert);
    cbStopReason->setMinimumWidth(280);
    lblStopReason->setBuddy(cbStopReason);
    form->addRow(lblStopReason, cbStopReason);
    cbAddADR = new QCheckBox(QStringLiteral("Registrer bivirkning/uønsket reaksjon"), this);
    cbAddADR->setObjectName(QStringLiteral("cbAddADR"));
    form->addRow(QString(), cbAddADR);
    lblAdminStatus = new QLabel(QStringLiteral("Administrasjonsstatus"), this);
    lblAdminStatus->setObjectName(QStringLiteral("lblAdminStatus"));
    cbAdminStatus = new QComboBox(this);
    cbAdminStatus->setObjectName(QStringLiteral("cbAdminStatus"));
    cbAdminStatus->addItems({QStringLiteral("Inntatt i sin helhet"), QStringLiteral("Delvis inntatt"),
                             QStringLiteral("Nektet inntatt"), QStringLiteral("Ikke gitt")});
    cbAdminStatus->setCurrentIndex(-1);
    lblAdminStatus->setEnabled(false);
    cbAdminStatus->setEnabled(false);
    form->addRow(lblAdminStatus, cbAdminStatus);
    main->addLayout(form);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 12);
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("Avslutt behandling"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Angre (ikke avslutt)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmStopDrug::~TfrmStopDrug() = default;

void TfrmStopDrug::showEvent(QShowEvent* AEvent)
{
    FShowTime = Now();
    SetStopDay(FShowTime);
    cbStopReason->setCurrentIndex(-1);
    cbStopReason->clearEditText();
    QDialog::showEvent(AEvent);
    cbStopReason->setFocus();
}

TDateTime TfrmStopDrug::StopDay() const
{
    return TDateTime::FromQDate(dteStopAt->date());
}

void TfrmStopDrug::SetStopDay(TDateTime ADay)
{
    dteStopAt->setDate(ADay.ToQDate());
}

TDateTime TfrmStopDrug::StopTime() const
{
    const TDateTime day = DateOf(StopDay());
    if (day.Value == DateOf(FShowTime).Value)
        return FShowTime;
    return TDateTime(day.Value + 1);
}

QString TfrmStopDrug::StopReason() const
{
    return cbStopReason->currentText();
}

QStringList TfrmStopDrug::AllReasons() const
{
    QStringList result;
    for (int i = 0; i < cbStopReason->count(); ++i)
        result << cbStopReason->itemText(i);
    return result;
}

void TfrmStopDrug::SetAllReasons(const QStringList& AReasons)
{
    const QString typed = cbStopReason->currentText();
    cbStopReason->clear();
    cbStopReason->addItems(AReasons);
    cbStopReason->setCurrentIndex(-1);
    cbStopReason->setEditText(typed);
}

bool TfrmStopDrug::AddADR() const
{
    return cbAddADR->isChecked();
}

bool TfrmStopDrug::ReasonFromList() const
{
    return cbStopReason->findText(StopReason(), Qt::MatchExactly) >= 0;
}

int TfrmStopDrug::AdminStatus() const
{
    return cbAdminStatus->currentIndex() + 1;
}

void TfrmStopDrug::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
}
