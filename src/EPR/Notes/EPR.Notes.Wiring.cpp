#include "EPR/Notes/EPR.Notes.Wiring.h"

#include "CRF/CRF.Context.Session.h"
#include "CRF/CRF.Meta.Form.h"
#include "EPR/CRF/GUI/EPR.CRF.GUI.Frame.Input.h"
#include "EPR/Notes/EPR.Notes.Engine.h"
#include "EPR/Notes/GUI/EPR.Notes.GUI.Frame.h"
#include "LIB/Service/Ovrane.RTF.WriterClass.h"

#include <QMenu>
#include <QToolButton>

TNoteWiring::TNoteWiring() = default;

TNoteWiring::~TNoteWiring()
{
    Destroy();
}

void TNoteWiring::Create(TfrmExport* AExport, TfrmCrfInput* AInput, TCRFStudyContext* ASession,
                         IPersonIdentity* AStudyCase, IMacroMediator* AMacroMediator, ICalculator* ACalculator,
                         IFormSummaryReset* AFormSummaryReset, TFormTableRow* AInputForm, ILog* ALog)
{
    Destroy();
    if (!AExport || !AInput || !ASession)
        return;
    fExport = AExport;
    fInput = AInput;
    fInputForm = AInputForm;
    fWriter = std::make_shared<TRtfWriterClass>(AExport);
    auto* studyId = dynamic_cast<IStudyId*>(ASession);
    fEngine = MakeOwned<TNoteEngine>(AInput->popMenuNoteExport, static_cast<ISaveForm*>(AInput), fWriter.get(),
                                     studyId, AStudyCase, AMacroMediator, ACalculator, AFormSummaryReset, ALog);
    TNoteEngine* engine = fEngine.get();
    QObject::connect(AInput->btnSummary, &QToolButton::clicked, engine,
                     [engine, AInput] { engine->HandleNoteButtonClick(AInput->btnSummary); });
    ASession->AddStudyObserver(engine);
    // A study chosen before the engine existed.
    if (!studyId->StudyName().isEmpty())
        engine->AfterStudyChange(studyId);
    if (fInputForm)
        fInputForm->AddFormIdObserver(engine);
    AExport->OnRefreshRequested = [engine](QObject* Sender) { engine->Refresh(Sender); };
}

void TNoteWiring::Destroy()
{
    if (fEngine) {
        if (fInputForm)
            fInputForm->RemoveFormIdObserver(fEngine.get());
        if (fExport)
            fExport->OnRefreshRequested = nullptr;
    }
    fEngine.reset();
    fWriter.reset();
    fExport = nullptr;
    fInput = nullptr;
    fInputForm = nullptr;
}
