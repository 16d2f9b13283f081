#include "LIB/GUI/Ovrane.VclForm.GeoAddress.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclFrame.GeoAddress.h"
#include "LIB/Service/Ovrane.Application.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QPointer<TfrmEditAddress> gEditAddress;

void FreeEditAddress()
{
    delete gEditAddress.data();
}
} // namespace

TfrmEditAddress::TfrmEditAddress(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmEditAddress"));
    setWindowTitle(QStringLiteral("Adresse"));
    setModal(true);
    setMinimumWidth(420);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    auto* panHeader = new QWidget(this);
    panHeader->setObjectName(QStringLiteral("panHeader"));
    panHeader->setAutoFillBackground(true);
    QPalette white = panHeader->palette();
    white.setColor(QPalette::Window, Qt::white);
    panHeader->setPalette(white);
    auto* header = new QHBoxLayout(panHeader);
    header->setContentsMargins(12, 10, 12, 10);
    lblTitle = new QLabel(QStringLiteral("Adresse"), panHeader);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont headerFont = lblTitle->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 4);
    lblTitle->setFont(headerFont);
    header->addWidget(lblTitle);
    main->addWidget(panHeader);

    pgcAddress = new QTabWidget(this);
    pgcAddress->setObjectName(QStringLiteral("pgcAddress"));
    frameAddress = new TframeAddress(pgcAddress);
    pgcAddress->addTab(frameAddress, QStringLiteral("Adresse"));
    auto* map = new QWidget(pgcAddress);
    map->setObjectName(QStringLiteral("tsMap"));
    pgcAddress->addTab(map, QStringLiteral("Kart"));
    auto* pages = new QVBoxLayout();
    pages->setContentsMargins(8, 8, 8, 0);
    pages->addWidget(pgcAddress);
    main->addLayout(pages, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, true);
    main->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditAddress::~TfrmEditAddress() = default;

bool TfrmEditAddress::Edit(IGeoNamedSite* AGeoLocation)
{
    FGeoLocation = AGeoLocation;
    frameAddress->SetLocation(AGeoLocation);
    pgcAddress->setCurrentWidget(frameAddress);
    const QString title = ApplicationTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Adresse") : title);
    return exec() == QDialog::Accepted;
}

QString TfrmEditAddress::Title() const
{
    return lblTitle->text();
}

void TfrmEditAddress::SetTitle(const QString& AValue)
{
    lblTitle->setText(AValue);
}

QString TfrmEditAddress::GetCity() const
{
    return frameAddress->GetCity();
}

QString TfrmEditAddress::GetPostCode() const
{
    return frameAddress->GetPostCode();
}

QString TfrmEditAddress::GetStreetAddress() const
{
    return frameAddress->GetStreetAddress();
}

QString TfrmEditAddress::GetName() const
{
    return frameAddress->GetName();
}

TfrmEditAddress* EditAddressForm()
{
    if (!gEditAddress) {
        gEditAddress = new TfrmEditAddress();
        qAddPostRoutine(FreeEditAddress);
    }
    return gEditAddress.data();
}
