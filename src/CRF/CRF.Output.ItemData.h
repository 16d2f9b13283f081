#pragma once
// TCRFReportItemData: the macro object through which templates reach the
// latest stored value of a study item by its variable name. As an object
// tree it answers the study's catalogue item, emptied and filled from the
// newest stored value; as a macro answer it gives that item narrated,
// optionally only when the value is recent ("MaxAge" days) and without
// trailing punctuation ("Clean").
//
// The catalogue items are shared: every lookup clears the item it touches
// and reloads it.

#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"

class IClinData;
class IClinDatapoint;
class ICRFItemNarrator;
class ICRFProtocol;

class TCRFReportItemData : public TBusiness, public IMacroRequestFulfiller, public IObjectTree
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Output.ItemData")

public:
    // The clinical data must also answer IObjectTree.
    TCRFReportItemData(ICRFProtocol* AProtocol, ICRFItemNarrator* ANarrator, IClinData* AClinData,
                       ILog* ALog);

    // IObjectTree: the catalogue item of the variable name, holding the
    // newest stored value when there is one; false for a name that is no
    // study item.
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    // The clinical data's names.
    void GetObjectNames(QStringList& AStrings) override;

    // IMacroRequestFulfiller: true for every study item, with an empty text
    // when the value is older than "MaxAge" days.
    bool TryGetString(const QString& AVarName, const IParameters* AParams, QString& AValue) override;

protected:
    void CheckDependencies() override;

private:
    IClinData* fClinData;                       // not owned
    IObjectTree* fDatapointFinder = nullptr;    // the clinical data's tree
    IClinDatapoint* fDatapointObject = nullptr; // found by the last lookup, not owned
    ICRFItemNarrator* fNarrator;                // not owned
    ICRFProtocol* fProtocol;                    // not owned
};
