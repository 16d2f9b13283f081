#include "CRF/CRF.Context.ActiveCase.h"

#include "CRF/CRF.Person.MoveInterface.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "VMR/VMR.Container.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
QString BoolText(bool AValue)
{
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// ---------------------------------------------------------------- TSystemClipboard

void TSystemClipboard::EmptyClipboard()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->clear(QClipboard::Selection);
}

// ---------------------------------------------------------------- TActiveCase

TActiveCase::TActiveCase(ICRFActiveUser* AMyUser)
    : TStudyCase(AMyUser ? AMyUser->StudyContext() : nullptr, AMyUser ? AMyUser->SQL() : nullptr,
                 AMyUser ? AMyUser->Log() : nullptr),
      fActiveUser(AMyUser)
{
}

TActiveCase::~TActiveCase() = default;

void TActiveCase::AfterConstruction()
{
    CheckAssigned(fActiveUser, QStringLiteral("ActiveUser"));
    fVmrContainer = std::make_unique<TVmr>(Log());
    TStudyCase::AfterConstruction();
}

void TActiveCase::BeforeDestruction()
{
    fObservers.clear();
    fVmrContainer.reset();
    TStudyCase::BeforeDestruction();
}

QObject* TActiveCase::VmrObject() const
{
    return fVmrContainer.get();
}

void TActiveCase::SetClipboard(ICaseClipboard* AClipboard)
{
    fClipboard = AClipboard ? AClipboard : &fSystemClipboard;
}

bool TActiveCase::Select(int APatId)
{
    EnterMethod(QStringLiteral("Select"));
    bool result = false;
    InUpdateBatch(this, [&] {
        if (PersonId() == APatId) {
            result = true;
            return;
        }
        bool failed = false;
        try {
            Log()->AddFmt(QStringLiteral("%s.%s( %d => %d) requested"),
                          {ClassName(this), QStringLiteral("Select"), PersonId(), APatId}, TLogLevel::ltInfo);
            NotifyBeforeClose();
            Clear();
            SetPersonKey(APatId);
            Populate();
            if (Valid() && !fIgnoreRelation) {
                if (CheckGroup(fActiveUser->CenterId()))
                    CheckRelation();
            }
            if (Valid())
                Log()->SilentSuccessFmt(QStringLiteral("%s.%s(%d): Successful"),
                                        {ClassName(this), QStringLiteral("Select"), APatId});
            NotifyAfterSelect();
        } catch (const std::exception& E) {
            Log()->SilentWarningFmt(QStringLiteral("Pasienten kunne ikke velges.\\n%s"),
                                    {ExceptionMessage(E)});
            failed = true;
        }
        if (failed) {
            // Never half open: modules must not keep the previous patient
            // while the case names another one.
            try {
                Clear();
                SetPersonKey(0);
            } catch (const std::exception& E) {
                Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                      {ClassName(this), QStringLiteral("Select"), ExceptionMessage(E)});
            }
            NotifyAfterSelect();
            return;
        }
        result = PersonId() == APatId;
    });
    LeaveMethod(QStringLiteral("Select"));
    return result;
}

bool TActiveCase::CheckGroup(int ACenterId)
{
    if (fIgnoreLocation)
        return true;
    if (ValidGroup()) {
        Log()->AddFmt(QStringLiteral("%s.CheckGroup: GroupId=%d, GroupName=%s"),
                      {ClassName(this), GroupId(), GroupName()}, TLogLevel::ltInfo);
        if (ACenterId != CenterId()) {
            if (fMoveInterface) {
                if (Log()->AskYesNo(
                        Format(QStringLiteral(
                                   "Pasienten er tilknyttet %s.\\nVil du overflytte ham/henne til %s?"),
                               {CenterName(), fActiveUser->CenterName()}),
                        TLogLevel::ltMessage)) {
                    if (!fMoveInterface->MoveStudyCase(this, fActiveUser))
                        Select(0);
                } else {
                    Select(0);
                }
            } else {
                Log()->AddFmt(
                    QStringLiteral("Du er ikke på samme sted som pasienten:\\nPasienten er tilknyttet "
                                   "%s.\\nPasienten må eventuelt utskrives/avsluttes derfra."),
                    {CenterName()}, TLogLevel::ltWarning);
                Select(0);
            }
        }
    } else if (Log()->AskYesNo(
                   QStringLiteral("Pasienten er ikke tilknyttet noen lokalisasjon.\\nDu må velge en "
                                  "gruppe på ditt arbeidssted.\\n\\nVil du hente inn pasienten til "
                                  "ditt arbeidssted?"),
                   TLogLevel::ltWarning)) {
        const int group = SelectGroup();
        if (group < 1)
            Select(0);
        else
            SetGroup(group, PersonId());
    } else {
        Select(0);
    }
    const bool result = ValidGroup();
    Log()->AddFmt(QStringLiteral("%s.CheckGroup: Result=%s"), {ClassName(this), BoolText(result)},
                  TLogLevel::ltInfo);
    return result;
}

bool TActiveCase::CheckRelation()
{
    if (RelName().isEmpty()) {
        if (Log()->AskYesNo(
                Format(QStringLiteral("Du har ikke en aktiv relasjon til %s.\\nDu må definere din "
                                      "profesjonelle relasjon til\\npasienten for å kunne åpne denne "
                                      "journalen.\\n\\nVil du definere en profesjonell relasjon nå?"),
                       {FullName()}),
                TLogLevel::ltWarning)) {
            const int relation = GetUserRelations();
            if (relation < 1)
                Select(0);
            else
                AddRelation(PersonId(), relation);
        } else {
            Select(0);
        }
    }
    const bool result = !RelName().isEmpty();
    Log()->AddFmt(QStringLiteral("%s.CheckRelation: Result=%s"), {ClassName(this), BoolText(result)},
                  TLogLevel::ltInfo);
    return result;
}

int TActiveCase::GetUserRelations()
{
    try {
        return GetPickList()->SelectInteger(
            QStringLiteral("EXEC dbo.GetUserRelations"), {}, QStringLiteral("Profesjonell relasjon"),
            QStringLiteral("Velg en av relasjonene fra listen nedenfor."),
            QStringLiteral(
                "Du har ikke tilgang til pasientrelatert informasjon.\\nKontakt brukerstøtte hvis du "
                "mener at dette skal endres."),
            true, TLogLevel::ltMessage);
    } catch (const std::exception& E) {
        Log()->SilentError(ExceptionMessage(E));
        return 0;
    }
}

void TActiveCase::AddRelation(int APersonId, int ARelationId)
{
    GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.AddRelation :PersonId,:RelationId"),
                             {APersonId, ARelationId});
    if (APersonId == PersonId())
        Populate();
}

void TActiveCase::UpdateRelation()
{
    OVRANE_ASSERT(PersonId() > 0,
                  Format(QStringLiteral("%s.UpdateRelation: No patient is open"), {ClassName(this)}));
    const int relation = GetUserRelations();
    if (relation > 0)
        AddRelation(PersonId(), relation);
}

void TActiveCase::TouchStudyCase()
{
    try {
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.TouchStudyCase :StudyId, :PersonId"),
                                 {StudyId(), PersonId()});
    } catch (...) {
    }
}

void TActiveCase::NotifyBeforeClose()
{
    EnterMethod(QStringLiteral("NotifyBeforeClose"));
    // A copy: an observer may register or leave while it is told.
    const QList<QObject*> observers = fObservers;
    for (int i = 0; i < observers.size(); ++i) {
        auto* observer = dynamic_cast<IBeforePersonChange*>(observers.at(i));
        if (!observer)
            continue;
        try {
            Log()->AddFmt(
                QStringLiteral("%s.%s(%d): %s"),
                {ClassName(this), QStringLiteral("NotifyBeforeClose"), i, ClassName(observers.at(i))},
                TLogLevel::ltInfo);
            observer->BeforePersonClose(this);
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(
                QStringLiteral("%s.%s(%d): %s"),
                {ClassName(this), QStringLiteral("NotifyBeforeClose"), PrimaryKey(), ExceptionMessage(E)});
        }
    }
    LeaveMethod(QStringLiteral("NotifyBeforeClose"));
}

void TActiveCase::NotifyAfterSelect()
{
    EnterMethod(QStringLiteral("NotifyAfterSelect"));
    const QList<QObject*> observers = fObservers;
    for (int i = 0; i < observers.size(); ++i) {
        auto* observer = dynamic_cast<IAfterPersonChange*>(observers.at(i));
        if (!observer)
            continue;
        try {
            Log()->AddFmt(QStringLiteral("%s.NotifyAfterSelect(%d): %s"),
                          {ClassName(this), i, ClassName(observers.at(i))}, TLogLevel::ltInfo);
            observer->AfterPersonOpen(this);
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(
                QStringLiteral("%s.%s(%d): %s"),
                {ClassName(this), QStringLiteral("NotifyAfterSelect"), PrimaryKey(), ExceptionMessage(E)});
        }
    }
    LeaveMethod(QStringLiteral("NotifyAfterSelect"));
}

void TActiveCase::AddObserver(QObject* AObject)
{
    if (!AObject)
        return;
    fObservers.append(AObject);
    if (auto* listener = dynamic_cast<IListener*>(AObject))
        Attach(listener);
}

void TActiveCase::RemoveObserver(QObject* AObject)
{
    if (!AObject)
        return;
    fObservers.removeOne(AObject);
    if (auto* listener = dynamic_cast<IListener*>(AObject))
        Detach(listener);
}

void TActiveCase::RemoveAllObservers()
{
    EnterMethod(QStringLiteral("RemoveAllObservers"));
    fObservers.clear();
    DetachAll();
    LeaveMethod(QStringLiteral("RemoveAllObservers"));
}

void TActiveCase::BeginEdit()
{
    ++fEditUpdateLevel;
}

void TActiveCase::EndEdit()
{
    OVRANE_ASSERT(fEditUpdateLevel >= 1,
                  Format(QStringLiteral("%s.EndEdit: EndEdit without BeginEdit"), {ClassName(this)}));
    if (--fEditUpdateLevel > 0)
        return;
    EnterMethod(QStringLiteral("EndEdit"));
    try {
        const QList<QObject*> observers = fObservers;
        for (QObject* object : observers) {
            auto* observer = dynamic_cast<IPatientEditObserver*>(object);
            if (!observer)
                continue;
            Log()->AddFmt(QStringLiteral("%s.%s: Notifying %s"),
                          {ClassName(this), QStringLiteral("EndEdit"), ClassName(object)}, TLogLevel::ltInfo);
            observer->AfterEdit(this);
        }
    } catch (...) {
        LeaveMethod(QStringLiteral("EndEdit"));
        throw;
    }
    LeaveMethod(QStringLiteral("EndEdit"));
}

void TActiveCase::Clear()
{
    InUpdateBatch(this, [&] {
        TStudyCase::Clear();
        if (fVmrContainer)
            fVmrContainer->Clear();
        try {
            fClipboard->EmptyClipboard();
        } catch (const std::exception& E) {
            Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                                  {ClassName(this), QStringLiteral("Clear"), ExceptionMessage(E)});
        }
    });
}

void TActiveCase::RegisterCommands(ICommandMediator* ACommandMediator)
{
    ACommandMediator->RegisterHandler(QStringLiteral("ActiveCase"), this);
}

bool TActiveCase::TryGetObject(const QString& AName, QObject*& AObject)
{
    AObject = nullptr;
    bool isNumber = false;
    const int personId = AName.trimmed().toInt(&isNumber);
    if (isNumber) {
        // Every check of an ordinary select applies.
        Select(personId);
        AObject = this;
    } else if (AName.compare(QStringLiteral("VMR"), Qt::CaseInsensitive) == 0) {
        AObject = fVmrContainer.get();
    } else if (AName.compare(QStringLiteral("Person"), Qt::CaseInsensitive) == 0) {
        AObject = dynamic_cast<QObject*>(TCRFPerson::Person());
    }
    return AObject != nullptr;
}

void TActiveCase::GetObjectNames(QStringList& AStrings)
{
    AStrings << QStringLiteral("Person") << QStringLiteral("VMR");
}
