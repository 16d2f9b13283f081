#pragma once
// A recipient of messages to health-care partners: the partner, its
// institution (id in the register of health-care units, organisation
// number) and, for a person, the health personnel number; and the KITH XML
// that names it in a message.

#include <QObject>
#include <QString>

class TDataSet;

// A health-care person: valid with an HPR number above 0.
class THCPerson
{
public:
    int HPRNo() const { return FHPRNo; }
    // A different number forgets the name.
    void SetHPRNo(int AValue);
    QString Name() const { return FName; }
    void SetName(const QString& AValue) { FName = AValue; }
    bool Valid() const { return FHPRNo > 0; }
    // "<HCPerson><Name>..</Name><Id>..</Id><TypeId V="HPR" .../></HCPerson>"
    QString AsXML() const;

private:
    int FHPRNo = 0;
    QString FName;
};

class TRecipient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int PartnerId READ PartnerId)
    Q_PROPERTY(int HERId READ HERId)
    Q_PROPERTY(int HPRNo READ HPRNo)
    Q_PROPERTY(QString PartnerName READ PartnerName)
    Q_PROPERTY(QString OrgName READ OrgName)
    Q_PROPERTY(int OrgId READ OrgId)
    Q_PROPERTY(QString AsXML READ AsXML)

public:
    TRecipient() = default;
    // Reads the current row (PartnerId, PartnerName, HERId, HPRNo, OrgName,
    // OrgId; missing columns stay empty).
    void Load(TDataSet* ADataSet);

    int PartnerId() const { return FPartnerId; }
    void SetPartnerId(int AValue) { FPartnerId = AValue; }
    int HERId() const { return FHERId; }
    void SetHERId(int AValue) { FHERId = AValue; }
    int HPRNo() const { return FHCPerson.HPRNo(); }
    QString PartnerName() const { return FPartnerName; }
    void SetPartnerName(const QString& AValue) { FPartnerName = AValue; }
    QString OrgName() const { return FOrgName; }
    void SetOrgName(const QString& AValue) { FOrgName = AValue; }
    int OrgId() const { return FOrgId; }
    void SetOrgId(int AValue) { FOrgId = AValue; }
    THCPerson& HCPerson() { return FHCPerson; }

    // Tab-separated fields for the list painter.
    QString AsListbox() const;
    // The <HCP> element, lines ended by line breaks.
    QString AsXML() const;

private:
    int FPartnerId = 0;
    QString FPartnerName;
    int FHERId = 0;
    QString FOrgName;
    int FOrgId = 0;
    THCPerson FHCPerson;
};

// The XML escaping of message values: &, <, > and " become entities.
QString KithEscape(const QString& AText);
