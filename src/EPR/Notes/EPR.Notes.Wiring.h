#pragma once
// The notes of the main window: the RTF writer over the note export frame
// and the note engine of the form input frame, made after both frames and
// freed before them.

#include "LIB/Service/Ovrane.Classes.Auditing.h"

#include <QPointer>
#include <memory>

class ICalculator;
class IFormSummaryReset;
class ILog;
class IMacroMediator;
class IPersonIdentity;
class TCRFStudyContext;
class TFormTableRow;
class TNoteEngine;
class TRtfWriterClass;
class TfrmCrfInput;
class TfrmExport;

class TNoteWiring
{
public:
    TNoteWiring();
    ~TNoteWiring();

    // The writer over AExport and the engine over the input frame's note
    // menu; the note button and the frame's refresh run the engine, which
    // observes the study and the input form's identity.
    void Create(TfrmExport* AExport, TfrmCrfInput* AInput, TCRFStudyContext* ASession,
                IPersonIdentity* AStudyCase, IMacroMediator* AMacroMediator, ICalculator* ACalculator,
                IFormSummaryReset* AFormSummaryReset, TFormTableRow* AInputForm, ILog* ALog);
    // Unhooks the engine from the form, the frames and the study, then
    // frees it and the writer. Safe to call when nothing was made. The input
    // form must still live when the engine was made.
    void Destroy();

    TNoteEngine* Engine() const { return fEngine.get(); }
    TRtfWriterClass* Writer() const { return fWriter.get(); }

private:
    std::shared_ptr<TRtfWriterClass> fWriter;
    TOwned<TNoteEngine> fEngine;
    // The frames belong to the GUI container; the engine's connections go
    // with the engine.
    QPointer<TfrmExport> fExport;
    QPointer<TfrmCrfInput> fInput;
    TFormTableRow* fInputForm = nullptr;
};
