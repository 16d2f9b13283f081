#pragma once
// TfrmEditAddress ("Adresse"): the dialog around TframeAddress. Edit fills
// the frame from a site and shows the dialog modally; after OK the caller
// reads the edited values through the dialog's IGeoNamedSite and stores
// them. One dialog per process (EditAddressForm()), reused for every site.

#include "LIB/Service/Ovrane.Interfaces.Geography.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class TframeAddress;

class TfrmEditAddress : public QDialog, public IGeoNamedSite
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    explicit TfrmEditAddress(QWidget* AOwner = nullptr);
    ~TfrmEditAddress() override;

    // True for OK.
    bool Edit(IGeoNamedSite* AGeoLocation);

    // The header line, "Adresse" until set.
    QString Title() const;
    void SetTitle(const QString& AValue);
    // The site last given to Edit.
    IGeoNamedSite* GeoLocation() const { return FGeoLocation; }

    // IGeoNamedSite: the frame's trimmed fields.
    QString GetCity() const override;
    QString GetPostCode() const override;
    QString GetStreetAddress() const override;
    QString GetName() const override;

    QLabel* lblTitle = nullptr;
    QTabWidget* pgcAddress = nullptr;
    TframeAddress* frameAddress = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    IGeoNamedSite* FGeoLocation = nullptr;
};

// The one address dialog of the process, created on first use.
TfrmEditAddress* EditAddressForm();
