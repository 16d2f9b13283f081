#include "LIB/GUI/Ovrane.VclFrame.GeoAddress.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TframeAddress::TframeAddress(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("frameAddress"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setHorizontalSpacing(8);

    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtStreetAddress = new QLineEdit(this);
    edtStreetAddress->setObjectName(QStringLiteral("edtStreetAddress"));
    edtPostCode = new QLineEdit(this);
    edtPostCode->setObjectName(QStringLiteral("edtPostCode"));
    edtPostCode->setMaxLength(5);
    edtPostCode->setMaximumWidth(70);
    edtCity = new QLineEdit(this);
    edtCity->setObjectName(QStringLiteral("edtCity"));

    grid->addWidget(new QLabel(QStringLiteral("Navn"), this), 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Adresse"), this), 1, 0);
    grid->addWidget(edtStreetAddress, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Postnummer og sted"), this), 2, 0);
    auto* place = new QHBoxLayout();
    place->addWidget(edtPostCode);
    place->addWidget(edtCity, 1);
    grid->addLayout(place, 2, 1);
    grid->setRowStretch(3, 1);
}

TframeAddress::~TframeAddress() = default;

void TframeAddress::Prepare(QWidget* AParent, TAlign ALayout)
{
    SetParentAligned(this, AParent, ALayout);
}

void TframeAddress::SetLocation(IGeoNamedSite* AGeoLocation)
{
    edtName->setText(AGeoLocation ? AGeoLocation->GetName() : QString());
    edtStreetAddress->setText(AGeoLocation ? AGeoLocation->GetStreetAddress() : QString());
    edtPostCode->setText(AGeoLocation ? AGeoLocation->GetPostCode() : QString());
    edtCity->setText(AGeoLocation ? AGeoLocation->GetCity() : QString());
}

QString TframeAddress::GetCity() const
{
    return edtCity->text().trimmed();
}

QString TframeAddress::GetPostCode() const
{
    return edtPostCode->text().trimmed();
}

QString TframeAddress::GetStreetAddress() const
{
    return edtStreetAddress->text().trimmed();
}

QString TframeAddress::GetName() const
{
    return edtName->text().trimmed();
}
