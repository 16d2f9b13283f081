#pragma once
// TPartnerIntegrator: ties the patient the partner record system shows to
// the program. After every detection it tells the note clipboard which
// patient the partner shows, finds the person by national id and offers it
// through the menu action ("Lastname, Firstname", national id as hint);
// executing the action opens the person, adding it first when it is not
// known here.
//
// A caption never changes a stored person: where the detected data differ
// from the person's, the names of the differing fields are logged (never
// their values).

#include "LIB/Service/Ovrane.Classes.Business.h"

#include <QMetaObject>

class IActiveStudyCase;
class INoteClipboard;
class QAction;
class TPartnerDetector;

class TPartnerIntegrator : public TBusiness, public IListener
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "Partner.Integrator")
    Q_PROPERTY(int PersonId READ PersonId)

public:
    // ANoteClipboard may be null; the case and the detector may not.
    TPartnerIntegrator(IActiveStudyCase* AStudyCase, ILog* ALog, INoteClipboard* ANoteClipboard,
                       TPartnerDetector* ADetector);
    ~TPartnerIntegrator() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    QAction* Action() const { return FAction; }
    // Unhooks the previous action; the new one runs ActionClicked.
    void SetAction(QAction* AAction);
    void StopDetector();
    void ActionClicked();
    int PersonId() const { return fLocalPersonIdForExternalPerson; }

    // IListener: the detector set a new identity.
    void AfterUpdate(QObject* ASender) override;

private:
    void HideAction();
    void LogDifferences(int APersonId);

    QAction* FAction = nullptr;
    QMetaObject::Connection FActionConnection;
    INoteClipboard* fNoteClipboard;
    TPartnerDetector* fPartnerDetector;
    IActiveStudyCase* fActiveCase;
    int fLocalPersonIdForExternalPerson = 0;
};
