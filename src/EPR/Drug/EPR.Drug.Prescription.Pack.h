#pragma once
// TDrugPack: one pack of a drug that a prescription can ask for (name, size
// and unit of the size), as the register's pack options list it.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"

#include <QString>

class TDrugPack : public IListBoxBase, public ILoad
{
public:
    const QString& PackName() const { return FPackName; }
    void SetPackName(const QString& AValue) { FPackName = AValue; }
    double PackSize() const { return FPackSize; }
    void SetPackSize(double AValue) { FPackSize = AValue; }
    const QString& PackSizeUnit() const { return FPackSizeUnit; }
    void SetPackSizeUnit(const QString& AValue) { FPackSizeUnit = AValue; }

    // "PackSize", "PackSizeUnit" and "PackName" (texts trimmed); a missing
    // column gives -1 or an empty text.
    void Load(TDataSet* ADataSet) override;
    void Assign(const TDrugPack& ASource);
    // "%g %s" of size and unit, a tab, the name.
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }

private:
    QString FPackName;
    double FPackSize = 0;
    QString FPackSizeUnit;
};
