#pragma once
// TReimbursementCode: a code that makes a blue prescription reimbursed, with
// its heading and the conditions of its use, as the register lists them.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"

#include <QString>

class ISQL;

class TReimbursementCode : public IListBoxBase, public ILoad
{
public:
    int CodeId() const { return FCodeId; }
    void SetCodeId(int AValue) { FCodeId = AValue; }
    const QString& CodeInfo() const { return FCodeInfo; }
    const QString& CodeHeader() const { return FCodeHeader; }
    const QString& CodeText() const { return FCodeText; }

    // "CodeId", "CodeText", "CodeHeader", "CodeInfo"; a missing column gives
    // -1 or an empty text.
    void Load(TDataSet* ADataSet) override;
    // Code text, a tab, heading, two tabs, explanation.
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }
    // Loads itself from "EXEC dbo.LoadReimbursementCode :CodeId" with its own
    // id; an unknown id leaves it as it was. Database errors go on.
    void Populate(ISQL* ASQL);

private:
    int FCodeId = 0;
    QString FCodeInfo;
    QString FCodeHeader;
    QString FCodeText;
};
