#pragma once
// The adverse drug reaction list as the main window makes and frees it:
// a record list, a login observer (the scales are read after each login)
// and an observer of the open case.

#include "LIB/Service/Ovrane.Classes.Auditing.h"

class ILog;
class TAdverseDrugReactionList;
class TCRFSimpleContext;

// "DrugReactions" over the context's database: a record list, then a
// login observer, then an observer of the open case.
TOwned<TAdverseDrugReactionList> CreateDrugReactionList(TCRFSimpleContext* AContext, ILog* ALog);

// Frees the list after the open case and the database forgot it; nothing
// for a list never made. The record container's lists were removed before.
void DestroyDrugReactionList(TCRFSimpleContext* AContext, TOwned<TAdverseDrugReactionList>& AList);
