#pragma once
// TVarSetCollector: "ITEM.<name>": the values of clinical-form items by the
// item's variable name, for batches of 50 persons. Values below 0 are never
// read.

#include "EPR/QA/EPR.QA.Collector.Standard.h"

class TVarSetCollector : public TSetCollector
{
public:
    TVarSetCollector(const QString& ATitle, const QString& AVarList, TDataPointFactory* AFactory, ISQL* ADb,
                     ILog* ALog);
};
