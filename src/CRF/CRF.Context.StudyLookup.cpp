#include "CRF/CRF.Context.StudyLookup.h"

#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Format.h"

QString TStudyLookupItem::AsListbox(bool ASimple)
{
    return Format(QStringLiteral("%d\t%s"), {FId, FText});
}

QList<QPair<int, QString>> LoadStudyLookup(ISQL* ASQL, const QString& AStatement, int AStudyId,
                                           const QString& AIdField, const QString& ATextField)
{
    QList<QPair<int, QString>> result;
    TDataSet* data = ASQL->FastQuery(AStatement, {AStudyId});
    try {
        for (; !data->Eof(); data->Next())
            result.append(
                {data->FieldByName(AIdField).AsInteger(), data->FieldByName(ATextField).AsString()});
    } catch (...) {
        data->Close();
        throw;
    }
    data->Close();
    return result;
}
