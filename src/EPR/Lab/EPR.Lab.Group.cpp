#include "EPR/Lab/EPR.Lab.Group.h"

#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QStringList>

TLabGroupEditor::TLabGroupEditor(ISQL* ASQL, ILog* ALog) : TBusiness(ALog), FSQL(ASQL)
{
}

bool TLabGroupEditor::TryGetMergeUndoList(const QString& ALabName, QStringList& AKeyValuePairs)
{
    TDataSet* ds = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetLabSynonyms :LabName"), {ALabName});
    TCloseOnExit closer(ds);
    for (; !ds->Eof(); ds->Next()) {
        const QString name = ds->Fields(0).AsString();
        const QString value = ds->Fields(1).AsString();
        const QString prefix = name + QLatin1Char('=');
        bool found = false;
        for (QString& line : AKeyValuePairs) {
            if (line.startsWith(prefix, Qt::CaseInsensitive)) {
                line = prefix + value;
                found = true;
                break;
            }
        }
        if (!found)
            AKeyValuePairs.append(prefix + value);
    }
    return true;
}

void TLabGroupEditor::UndoLabMerge(int ALabCodeId)
{
    FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateLabSynonymUndo :LabCodeId"), {ALabCodeId});
}

void TLabGroupEditor::DeleteLabGroup(int AGroupId)
{
    FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteLabGroup :LabGroupId"), {AGroupId});
}

void TLabGroupEditor::DeleteLabName(const QString& ALabName)
{
    FSQL->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteLabName :LabName"), {ALabName});
}
