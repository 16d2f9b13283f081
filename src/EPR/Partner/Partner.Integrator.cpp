#include "EPR/Partner/Partner.Integrator.h"

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "EPR/Notes/EPR.Notes.Interfaces.h"
#include "EPR/Partner/Partner.Detector.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>

TPartnerIntegrator::TPartnerIntegrator(IActiveStudyCase* AStudyCase, ILog* ALog,
                                       INoteClipboard* ANoteClipboard, TPartnerDetector* ADetector)
    : TBusiness(ALog), fNoteClipboard(ANoteClipboard), fPartnerDetector(ADetector), fActiveCase(AStudyCase)
{
    OVRANE_ASSERT(AStudyCase, QStringLiteral("Partner.Integrator: no open case"));
    OVRANE_ASSERT(ADetector, QStringLiteral("Partner.Integrator: no detector"));
}

TPartnerIntegrator::~TPartnerIntegrator() = default;

void TPartnerIntegrator::AfterConstruction()
{
    TBusiness::AfterConstruction();
    fPartnerDetector->Attach(this);
}

void TPartnerIntegrator::BeforeDestruction()
{
    fPartnerDetector->Detach(this);
    SetAction(nullptr);
    TBusiness::BeforeDestruction();
}

void TPartnerIntegrator::SetAction(QAction* AAction)
{
    if (FActionConnection)
        QObject::disconnect(FActionConnection);
    FAction = AAction;
    if (FAction)
        FActionConnection = connect(FAction, &QAction::triggered, this, [this] { ActionClicked(); });
}

void TPartnerIntegrator::StopDetector()
{
    fPartnerDetector->Stop();
}

void TPartnerIntegrator::HideAction()
{
    fLocalPersonIdForExternalPerson = 0;
    if (!FAction)
        return;
    FAction->setData(0);
    FAction->setEnabled(false);
    FAction->setVisible(false);
}

void TPartnerIntegrator::AfterUpdate(QObject*)
{
    EnterMethod(QStringLiteral("AfterUpdate"));
    try {
        HideAction();
        if (fNoteClipboard)
            fNoteClipboard->SetExternalPerson(fPartnerDetector, fPartnerDetector->EPRDisplayName());
        if (!fPartnerDetector->Valid()) {
            if (Log())
                Log()->SilentWarning(QStringLiteral("Invalid Id"));
        } else {
            const QString nationalId = fPartnerDetector->NationalId();
            const int found = fActiveCase->MapNationalId(nationalId);
            if (found >= 1) {
                if (Log())
                    Log()->AddFmt(QStringLiteral("NationalId=\"%s\" maps to PatientId=%d"),
                                  {nationalId, found}, TLogLevel::ltInfo);
                LogDifferences(found);
                fLocalPersonIdForExternalPerson = found;
            } else if (Log()) {
                Log()->AddFmt(QStringLiteral("NationalId=\"%s\" not found. Result=%d"), {nationalId, found},
                              TLogLevel::ltInfo);
            }
            if (FAction) {
                FAction->setData(fLocalPersonIdForExternalPerson);
                FAction->setVisible(true);
                FAction->setEnabled(true);
                FAction->setToolTip(nationalId);
                FAction->setText(fPartnerDetector->LastName() + QStringLiteral(", ") +
                                 fPartnerDetector->FirstName());
            }
        }
    } catch (const std::exception& e) {
        if (Log())
            Log()->SilentWarning(ExceptionMessage(e));
    }
    LeaveMethod(QStringLiteral("AfterUpdate"));
}

void TPartnerIntegrator::LogDifferences(int APersonId)
{
    // Only the open person's stored data are at hand to compare with.
    if (fActiveCase->PersonId() != APersonId)
        return;
    QStringList fields;
    if (fActiveCase->FirstName() != fPartnerDetector->FirstName())
        fields << QStringLiteral("FirstName");
    if (fActiveCase->LastName() != fPartnerDetector->LastName())
        fields << QStringLiteral("LastName");
    if (int(fActiveCase->DOB().Value) != int(fPartnerDetector->DOB().Value))
        fields << QStringLiteral("DOB");
    if (fActiveCase->GenderId() != fPartnerDetector->GenderId())
        fields << QStringLiteral("GenderId");
    if (!fields.isEmpty() && Log())
        Log()->SilentWarningFmt(QStringLiteral("%s: PatientId=%d differs from %s in %s (not changed)"),
                                {ClassName(this), APersonId, fPartnerDetector->EPRDisplayName(),
                                 fields.join(QStringLiteral(", "))});
}

void TPartnerIntegrator::ActionClicked()
{
    EnterMethod(QStringLiteral("ActionClicked"));
    try {
        int personId = FAction ? FAction->data().toInt() : 0;
        if (personId == 0 && fPartnerDetector->Valid()) {
            const QString nationalId = fPartnerDetector->NationalId();
            if (Log())
                Log()->AddFmt(QStringLiteral("%s.AddPerson:Adding patient %s"), {ClassName(this), nationalId},
                              TLogLevel::ltInfo);
            personId = fActiveCase->AddPerson(fPartnerDetector->DOB(), fPartnerDetector->GenderId(),
                                              fPartnerDetector->FirstName(), fPartnerDetector->LastName(),
                                              nationalId);
            if (Log()) {
                if (personId < 1)
                    Log()->SilentWarningFmt(QStringLiteral("%s.AddPerson:Failed to add %s: %s"),
                                            {ClassName(this), nationalId, fPartnerDetector->FullName()});
                else
                    Log()->SilentSuccessFmt(
                        QStringLiteral("%s.AddPerson:Added %s: %s [%d]"),
                        {ClassName(this), nationalId, fPartnerDetector->FullName(), personId});
            }
        }
        if (personId > 0) {
            const bool opened = fActiveCase->Select(personId);
            if (Log()) {
                if (opened)
                    Log()->SilentSuccessFmt(QStringLiteral("%s.%s: Select PersonId=%d %s"),
                                            {ClassName(this), QStringLiteral("ActionClicked"), personId,
                                             QStringLiteral("Success")});
                else
                    Log()->SilentWarningFmt(QStringLiteral("%s.%s: Select PersonId=%d %s"),
                                            {ClassName(this), QStringLiteral("ActionClicked"), personId,
                                             QStringLiteral("Failed")});
            }
        }
    } catch (const std::exception& e) {
        if (Log())
            Log()->SilentWarning(ExceptionMessage(e));
    }
    LeaveMethod(QStringLiteral("ActionClicked"));
}
