#include "CRF/CRF.Context.StudyCenter.h"

TStudyCenter::TStudyCenter(ISQL* ADatabase, ILog* ALog) : TGeoLocation(ADatabase, ALog) {}

void TStudyCenter::AfterConstruction()
{
    TGeoLocation::AfterConstruction();
    fnPrimaryKeyName = QStringLiteral("CenterId");
    fnName = QStringLiteral("CenterName");
    fnStreetName = QStringLiteral("CenterAddress");
    fnPostCode = QStringLiteral("CenterPostCode");
    fnCity = QStringLiteral("CenterCity");
    fnPhone = QStringLiteral("CenterPhone");
}

void TStudyCenter::Load(TDataSet* ADataSet)
{
    BeginUpdate();
    try {
        TGeoLocation::Load(ADataSet);
        SetPrimaryKey(ReadInteger(ADataSet, QStringLiteral("CenterId"), -1));
        SetStreetNumber(QString());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}
