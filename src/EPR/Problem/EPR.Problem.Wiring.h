#pragma once
// The problem module's business objects as the main window makes, attaches
// and frees them: the open patient's problem list ("ProblemList"), its
// narrator ("Problems") and the own database's problem reader
// ("ProblemReader").

#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <memory>

class ILog;
class TClinProblemList;
class TCRFSimpleContext;
class TProblemNarrator;
class TQuenlarProblemReader;

struct TProblemModule
{
    TProblemModule();
    ~TProblemModule();

    TOwned<TClinProblemList> fProblemList;
    std::unique_ptr<TProblemNarrator> fProblemNarrator;
    std::unique_ptr<TQuenlarProblemReader> fProblemReaderQuenlar;
};

// Makes, in order: the problem list over the context's database; the
// narrator over it, published as "Problems"; the list an observer of the
// open case; the reader, published as "ProblemReader"; the list a record
// list and a login observer.
std::unique_ptr<TProblemModule> IncludeProblemModule(TCRFSimpleContext* AContext, ILog* ALog);
// The same into a module its caller holds already, so that what was made
// before a failure can be freed by DestroyProblemModule.
void IncludeProblemModule(TProblemModule& AModule, TCRFSimpleContext* AContext, ILog* ALog);

// Attaches every problem reader the context's object tree holds, in the
// tree's order, to the problem list, each with the silent success line
// "ProblemReader %s attached". Nothing without a problem list.
void AttachProblemReaders(TProblemModule* AModule, TCRFSimpleContext* AContext, ILog* ALog);

// Frees the narrator, the list (after the open case and the login forgot
// it) and the reader, in that order. The record container's lists and the
// named objects were removed before.
void DestroyProblemModule(std::unique_ptr<TProblemModule>& AModule, TCRFSimpleContext* AContext);
