#include "CRF/CRF.Person.StudyCase.h"

#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

namespace {
const QString kNoteAndCall = QStringLiteral("\\nNoter meldingen og kontakt systemansvarlig.");
} // namespace

void TStudyCase::SetGroupId(int AGroupId)
{
    InUpdateBatch(this, [&] { SetGroup(AGroupId, PrimaryKey()); });
}

void TStudyCase::SetStatusId(int AValue)
{
    InUpdateBatch(this, [&] { SetStatus(AValue, PrimaryKey()); });
}

void TStudyCase::SetGroup(int AGroupId, int APersonId)
{
    GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateCaseGroup :StudyId,:PersonId,:GroupId"),
                             {StudyId(), APersonId, AGroupId});
    if (APersonId == PrimaryKey())
        Populate();
}

void TStudyCase::SetStatus(int AStatusId, int APersonId)
{
    GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.UpdateCaseStatus :StudyId,:PersonId,:StatusId"),
                             {StudyId(), APersonId, AStatusId});
    if (APersonId == PrimaryKey() && AStatusId != FStatusId)
        Populate();
}

void TStudyCase::SetGroupRelation(int AStudyId, int AGroupId, int ARelationId)
{
    GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.AddClinRelationToGroup :StudyId,:GroupId,:RelId"),
                             {AStudyId, AGroupId, ARelationId});
}

void TStudyCase::ClearRelations(int APersonId)
{
    GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.ExpireRelation :PersonId"), {APersonId});
}

bool TStudyCase::AddToStudy(int AStudyId, int APersonId)
{
    const int key = APersonId == 0 ? PrimaryKey() : APersonId;
    if (key < 1)
        return false;
    try {
        GetSQL()->ExecuteCommand(QStringLiteral("EXEC dbo.AddStudCase :StudyId,:PersonId"), {AStudyId, key});
        return true;
    } catch (const std::exception& E) {
        Log()->Add(ExceptionMessage(E), TLogLevel::ltInfo);
        return false;
    }
}

int TStudyCase::AddPerson(TDateTime ADOB, int AGenderId, const QString& AFirstName, const QString& ALastName,
                          const QString& ANationalId)
{
    return TCRFPerson::AddPerson(ADOB, AGenderId, AFirstName, ALastName, ANationalId);
}

int TStudyCase::SelectStatus()
{
    const QString studyName = HasStudyContext() ? StudyContext()->StudyName() : QString();
    return GetPickList()->SelectInteger(
        QStringLiteral("EXEC dbo.GetStudyStatus :StudyId"), {StudyId()}, QStringLiteral("Status"),
        QStringLiteral("Velg status fra listen"),
        Format(QStringLiteral("Ingen statuskoder er definert i protokollen \"%s\""), {studyName}) +
            kNoteAndCall,
        true, TLogLevel::ltError);
}

void TStudyCase::RunCaseCommand(const QString& ASQL, int APersonId, const QString& AFailure)
{
    const int key = APersonId == 0 ? PrimaryKey() : APersonId;
    if (key == 0)
        return;
    try {
        GetSQL()->ExecuteCommand(ASQL, {StudyId(), key});
    } catch (const std::exception& E) {
        Log()->AddFmt(AFailure, {ExceptionMessage(E)}, TLogLevel::ltWarning);
    }
}

void TStudyCase::Adopt(int APersonId)
{
    RunCaseCommand(QStringLiteral("EXEC dbo.UpdateCaseAdopt :StudyId,:PersonId"), APersonId,
                   QStringLiteral("Du kan ikke overta ansvar for pasienten.\\nFeilmelding: %s"));
}

void TStudyCase::Journalansvar(int APersonId)
{
    RunCaseCommand(QStringLiteral("EXEC dbo.UpdateCaseJournalansvar :StudyId,:PersonId"), APersonId,
                   QStringLiteral("Du kan ikke bli journalansvarlig for pasienten.\\nFeilmelding: %s"));
}

void TStudyCase::Retrieve(int APersonId)
{
    InUpdateBatch(this, [&] {
        Clear();
        SetPersonKey(APersonId);
        Populate();
    });
}

void TStudyCase::Populate()
{
    InUpdateBatch(this, [&] {
        if (PrimaryKey() == 0) {
            Clear();
            return;
        }
        TDataSet* ds = GetSQL()->FastQuery(QStringLiteral("EXEC dbo.LoadStudyCase :StudyId,:PersonId"),
                                           {StudyId(), PrimaryKey()});
        TCloseOnExit closer(ds);
        Load(ds);
    });
}

void TStudyCase::Load(TDataSet* ADataSet)
{
    InUpdateBatch(this, [&] {
        TCustomStudyPerson::Load(ADataSet);
        FRelId = ReadInteger(ADataSet, QStringLiteral("RelId"), -1);
        FRelName = ReadString(ADataSet, QStringLiteral("RelName"), QString());
        FStatusActive = ReadInteger(ADataSet, QStringLiteral("StatusActive"), -1);
        FStatusId = ReadInteger(ADataSet, QStringLiteral("StatusId"), -1);
        FStatusText = ReadString(ADataSet, QStringLiteral("StatusText"), QString());
    });
}

void TStudyCase::Clear()
{
    InUpdateBatch(this, [&] {
        TCustomStudyPerson::Clear();
        FStatusActive = 0;
        FStatusId = 0;
        FStatusText.clear();
        FRelId = 0;
        FRelName.clear();
    });
}

QString TStudyCase::AsListbox(bool ASimple)
{
    const QString dob = DOB().Value > 0 ? DOBStr() : QString();
    return (Format(QStringLiteral("%d"), {PrimaryKey()}) + QLatin1Char('\t') + dob + QLatin1Char('\t') +
            ReverseName() + QLatin1Char('\t') + GroupName() + QLatin1Char('\t') + StatusText())
        .trimmed();
}

TDataSet* TStudyCase::GetCaseList()
{
    return GetSQL()->FastQuery(QStringLiteral("EXEC dbo.GetCaseListAnonymous :StudyId"), {StudyId()});
}

void TStudyCase::AppendPersonIds(TDataSet* ADataSet, QStringList& APersonIdList)
{
    TCloseOnExit closer(ADataSet);
    for (; !ADataSet->Eof(); ADataSet->Next())
        APersonIdList.append(ADataSet->FieldByName(QStringLiteral("PersonId")).AsString());
}

void TStudyCase::GetStudyPersonIds(QStringList& APersonIdList)
{
    AppendPersonIds(GetSQL()->FastQuery(
                        QStringLiteral("SELECT PersonId FROM StudCase WHERE StudyId=:StudyId"), {StudyId()}),
                    APersonIdList);
}

void TStudyCase::GetMyPatientIds(QStringList& APersonIdList)
{
    AppendPersonIds(
        GetSQL()->FastQuery(QStringLiteral("EXEC dbo.GetCaseListMyRelations :StudyId"), {StudyId()}),
        APersonIdList);
}
