#pragma once
// Lookups in the drug catalogue: drugs by a search text (and strength),
// and the other strengths of one drug.
//
//   TDrugObjectList hits;
//   finder.PopulateDrugList("parac", hits, 0, 0);   // TDrugEntity items
//
// Both lookups refill the list they are given; the list owns the items.
// Database errors pass to the caller.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Drug.Interfaces.h"

#include <QString>
#include <memory>
#include <vector>

class ILog;
class ISQL;

// An owning list of catalogue objects (TDrugEntity, TDrugStrength).
using TDrugObjectList = std::vector<std::unique_ptr<IListBoxBase>>;

class IDrugFinder
{
public:
    virtual ~IDrugFinder() = default;
    // Fills AItems with the catalogue's drugs that match AName (the
    // register's procedure matches the text literally) and AStrength (0
    // matches any); items whose list text differs only in letter case come
    // once. ALCID is not used. Answers the number of items.
    virtual int PopulateDrugList(const QString& AName, TDrugObjectList& AItems, double AStrength, int ALCID) = 0;
    // Fills AItems with the strengths of the drug (TDrugStrength), leaving
    // out AExclude. Answers the number of items.
    virtual int PopulateStrengthList(const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                                     TDrugObjectList& AItems, double AExclude) = 0;
};

// One strength of a drug, for the list of strengths to change to.
class TDrugStrength : public IDrugStrength, public IListBoxBase
{
public:
    // Name and form are trimmed.
    TDrugStrength(const QString& ADrugName, const QString& ADrugForm);

    // Reads a strength text: the number at its start (a comma or a full
    // stop is the decimal separator) and the rest, trimmed, as the unit;
    // without a rest the unit is AUnit. An empty text gives 0 and no unit;
    // a number that cannot be read gives 0.
    void ParseStrength(const QString& AText, const QString& AUnit);

    double Strength() const { return fStrength; }
    const QString& StrengthUnit() const { return fUnitStr; }
    const QString& DrugName() const { return fDrugName; }
    const QString& DrugForm() const { return fDrugForm; }

    // IDrugStrength
    double GetStrength() const override { return fStrength; }
    QString GetStrengthUnit() const override { return fUnitStr; }
    // IListBoxBase: "<strength> <unit>", TAB, "<name> <form>".
    QString AsListbox(bool ASimple) override;
    bool IsCurrent() override { return true; }

private:
    QString fUnitStr;
    double fStrength = 0;
    QString fDrugName;
    QString fDrugForm;
};

class TDrugFinder : public IDrugFinder
{
public:
    TDrugFinder(ISQL* ADatabase, ILog* ALog);

    int PopulateDrugList(const QString& AName, TDrugObjectList& AItems, double AStrength, int ALCID) override;
    int PopulateStrengthList(const QString& AATC, const QString& ADrugName, const QString& ADrugForm,
                             TDrugObjectList& AItems, double AExclude) override;

private:
    bool FUseLCID = false;
    ILog* FLog;
    QString FSqlQryStrength;
    ISQL* FDatabase;
};
