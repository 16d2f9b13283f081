#pragma once
// TframeAddress: edits a named site's name and postal address (street
// address, post code and place). It answers IGeoNamedSite with the trimmed
// contents of its fields, so a caller reads the edited site through it.

#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/Service/Ovrane.Interfaces.Geography.h"

#include <QWidget>

class QLineEdit;

class TframeAddress : public QWidget, public IGeoNamedSite
{
    Q_OBJECT
public:
    explicit TframeAddress(QWidget* AOwner = nullptr);
    ~TframeAddress() override;

    // Places the frame in AParent with the given alignment.
    void Prepare(QWidget* AParent, TAlign ALayout);
    // Fills every field from the site; nil empties them.
    void SetLocation(IGeoNamedSite* AGeoLocation);

    // IGeoNamedSite
    QString GetCity() const override;
    QString GetPostCode() const override;
    QString GetStreetAddress() const override;
    QString GetName() const override;

    QLineEdit* edtName = nullptr;
    QLineEdit* edtStreetAddress = nullptr;
    QLineEdit* edtPostCode = nullptr;
    QLineEdit* edtCity = nullptr;
};
