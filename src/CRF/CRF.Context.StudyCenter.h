#pragma once
// TStudyCenter: a work place of the studies with its address, one row of
// the table StudyCenter (CenterId, CenterName, CenterAddress,
// CenterPostCode, CenterCity, CenterPhone). The street address holds the
// house number, so the house number stays empty. Setting CenterId reads
// the row; writing a value changes the table's column at once (the
// superuser role may).

#include "LIB/Service/Ovrane.Person.GeoLocation.h"

class TStudyCenter : public TGeoLocation
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Context.StudyCenter")
    Q_PROPERTY(int CenterId READ CenterId WRITE SetCenterId)

public:
    TStudyCenter(ISQL* ADatabase, ILog* ALog);

    // Renames the key and the address columns.
    void AfterConstruction() override;

    int CenterId() const { return LocationId(); }
    // A new id clears the centre and reads its row; the current id reads
    // nothing.
    void SetCenterId(int AValue) { SetLocationId(AValue); }

    // The address columns, then the key from CenterId (-1 when missing);
    // the house number empty. Listeners are told once.
    void Load(TDataSet* ADataSet) override;
};
