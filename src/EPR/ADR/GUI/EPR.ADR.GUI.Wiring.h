#pragma once
// The adverse drug reactions' frames as the main window makes them: the
// reaction list on the drug page's "Bivirkning" tab and the one wizard that
// registers and changes reactions.

#include "EPR/GUI/EPR.GUI.Modules.Host.h"

class ILog;
class ISQL;
class TAdverseDrugReactionList;
class TfrmAddAdverseDrugReaction;
class TfrmAdverseDrugReactionList;
class TfrmDrug;

struct TAdrPage
{
    TfrmAdverseDrugReactionList* List = nullptr;
    TfrmAddAdverseDrugReaction* Wizard = nullptr;
};

// The list frame placed as cvAllergy, then the wizard wired without a place
// (a login observer: its scales are read at each login); the list frame
// edits through the wizard, and ADrugFrame (when given) registers a
// reaction for a treatment through it.
TAdrPage CreateAdrPage(const TGuiModuleHost& AHost, TAdverseDrugReactionList* AReactions,
                       TfrmDrug* ADrugFrame, ISQL* ADatabase, ILog* ALog);
