#pragma once
// TCRFFormSummary: the macro object that narrates the open patient's most
// recent stored form of a name ("[Summary.Vekt MaxAge=30]"). It looks
// through the patient's form list from the newest form down to the age
// limit, loads the first relevant form that holds anything into a form of
// its own and answers heading, body and comment as RTF (or the format the
// macro asks for).
//
// Items narrated once stay on the narrator's skip list, so that a note
// narrating a form twice repeats nothing, until Reset, ClearSkiplist or the
// next person opened.

#include "CRF/CRF.Output.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Classes.MacroHandler.h"
#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

class IClinData;
class ICRFClinFormList;
class ICRFFormLoader;
class ILog;
class TCRFFormNarrator;

class TCRFFormSummary : public TExposed,
                        public IMacroRequestFulfiller,
                        public IFormSummaryReset,
                        public IPersonIdentityObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.Output.Summary")
    Q_PROPERTY(bool IncludeNewerData READ IncludeNewerData WRITE SetIncludeNewerData)
    Q_PROPERTY(double MaxAge READ MaxAge WRITE SetMaxAge)

public:
    // The clinical data may be nullptr (forms are then narrated without
    // stored values); the form list, the loader and its form are required.
    TCRFFormSummary(IClinData* AClinData, ICRFClinFormList* AClinForms, ICRFFormLoader* ALoader, ILog* ALog);
    ~TCRFFormSummary() override;

    // IMacroRequestFulfiller. The name "*" only takes the options, for the
    // macros that follow; any other name is a pattern matched anywhere in
    // the stored forms' names, without regard to case. False when no form
    // or only empty forms were found, or on a failure, whose message is then
    // the text.
    bool TryGetString(const QString& AName, const IParameters* AParams, QString& AValue) override;

    // IFormSummaryReset: empties the skip list and goes back to RTF.
    void Reset() override;
    // IPersonIdentityObserver: empties the skip list.
    void AfterPersonOpen(IPersonId* APatient) override;

    void ClearSkiplist();
    bool IncludeNewerData() const { return fIncludeNewerData; }
    void SetIncludeNewerData(bool AValue) { fIncludeNewerData = AValue; }
    // Days; 1 unless a request says otherwise.
    double MaxAge() const { return fMaxClinFormAge; }
    void SetMaxAge(double AValue);
    bool IncludeHeader() const { return fIncludeHeader; }
    TCRFFormNarrator* Narrator() const { return fFormNarrator.get(); }

protected:
    void CheckDependencies() override;

private:
    void ReadOptions(const IParameters* AParams);
    // Loads the relevant form into the loader's form; false when none.
    bool FindForm();

    bool fIncludeNewerData = false;
    double fMaxClinFormAge = 1;
    bool fIncludeHeader = true;
    ILog* fLog;                      // not owned
    ICRFClinFormList* fClinFormList; // not owned
    IClinData* fClinData;            // not owned, may be nullptr
    QString fFormName;
    ICRFFormLoader* fFormLoader; // not owned
    TOwned<TCRFFormNarrator> fFormNarrator;
};
