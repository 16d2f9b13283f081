#pragma once
// TLabGroupEditor: the lab metadata edits the lab frame makes outside the
// matrix: the merges of a name and their undo, deleting a group or a name.

#include "LIB/Service/Ovrane.Classes.Business.h"

class ISQL;
#include <QStringList>

class TLabGroupEditor : public TBusiness
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Lab.Group")

public:
    TLabGroupEditor(ISQL* ASQL, ILog* ALog);

    // "EXEC dbo.GetLabSynonyms :LabName": for every row the value of the
    // name in column 0 set to the text of column 1. True.
    bool TryGetMergeUndoList(const QString& ALabName, QStringList& AKeyValuePairs);
    // "EXEC dbo.UpdateLabSynonymUndo :LabCodeId"
    void UndoLabMerge(int ALabCodeId);
    // "EXEC dbo.DeleteLabGroup :LabGroupId"
    void DeleteLabGroup(int AGroupId);
    // "EXEC dbo.DeleteLabName :LabName"; refused ("FK_...") while results
    // use the name.
    void DeleteLabName(const QString& ALabName);

private:
    ISQL* FSQL; // not owned
};
