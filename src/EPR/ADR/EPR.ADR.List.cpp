#include "EPR/ADR/EPR.ADR.List.h"

#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.Severity.h"
#include "EPR/Drug/EPR.Drug.Treatment.List.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

TAdverseDrugReactionList::TAdverseDrugReactionList(const QString& AName, ISQL* ASQL, ILog* ALog)
    : TEPRObjectList(AName, ASQL, ALog), FComparer(std::make_unique<TAdrSeverityComparer>()),
      FSeverityList(std::make_unique<TAdrSeverityDictionary>(ASQL)),
      FRelatednessList(std::make_unique<TAdrCertaintyDictionary>(ASQL)),
      FResolutionList(std::make_unique<TAdrResolutionDictionary>(ASQL))
{
    SetHasBitmaps(true);
}

TAdverseDrugReactionList::~TAdverseDrugReactionList() = default;

void TAdverseDrugReactionList::AfterLogin(IDatabaseConnection* /*Sender*/)
{
    // Scales that cannot be read stay empty (the reactions show without
    // their terms); the login goes on for the other modules.
    try {
        FSeverityList->AfterLogin(this);
        FRelatednessList->AfterLogin(this);
        FResolutionList->AfterLogin(this);
    } catch (const std::exception& E) {
        Log()->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                              {ClassName(this), QStringLiteral("AfterLogin"), ExceptionMessage(E)});
    }
}

QString TAdverseDrugReactionList::GetNamePath() const
{
    return ClassName(this);
}

QString TAdverseDrugReactionList::GetDisplayName() const
{
    return QStringLiteral("Bivirkninger");
}

void TAdverseDrugReactionList::ForceReload(QObject* /*Sender*/)
{
    ReloadObjectList(this, [this] {
        if (PersonId() <= 0)
            return;
        TDataSet* data =
            SQL()->FastQuery(QStringLiteral("EXEC dbo.GetDrugReactions :PersonId"), {PersonId()});
        TCloseOnExit closer(data);
        int count = 0;
        for (; !data->Eof(); data->Next()) {
            auto entry = std::make_unique<TADREntry>(Now());
            entry->Load(data);
            AddEntry(entry.release());
            ++count;
        }
        if (Log())
            Log()->SilentSuccessFmt(QStringLiteral("%s.%s(%d): Added %d items to list"),
                                    {ClassName(this), QStringLiteral("AfterOpen"), PersonId(), count});
    });
}

bool TAdverseDrugReactionList::TryAdd(TADREntry* AItem, int ATreatId, int ATimeUncertainty)
{
    TUpdateBatch batch(this);
    FLastErrorMessage = QStringLiteral("n/a");
    bool result = false;
    try {
        TDataSet* data = SQL()->FastQuery(
            QStringLiteral(
                "EXEC dbo.AddDrugReaction :PersonId,:TreatId,:DRDate,:DRFuzzy,:ATC,:DrugName,:DescText,"
                ":Severity,:Relation,:Resolved"),
            {PersonId(), ATreatId, QVariant::fromValue(AItem->TimeStamp()), ATimeUncertainty, AItem->ATC(),
             AItem->DrugName(), AItem->Text(), int(AItem->Severity()), int(AItem->Certainty()),
             int(AItem->Outcome())});
        TCloseOnExit closer(data);
        const int id = data->Eof() ? 0 : data->FieldByName(QStringLiteral("DRId")).AsInteger();
        // The database holds no reaction without a positive id.
        if (id < 1)
            throw Exception(Format(QStringLiteral("Failed to save ADR: %d"), {id}));
        AItem->SetAdrId(id);
        AItem->SetTimeUncertainty(ATimeUncertainty);
        AddEntry(AItem);
        result = true;
    } catch (const Exception& e) {
        FLastErrorMessage = e.Message();
        if (Log())
            Log()->SilentWarning(FLastErrorMessage);
    }
    Sort();
    return result;
}

bool TAdverseDrugReactionList::TryUpdate(TADREntry* AItem, TDateTime ATimestamp, int ATimeUncertainty,
                                         const QString& AText, TADRSeverityClassification ASeverity,
                                         TADRCertaintyClassification ACertainty,
                                         TADROutcomeClassification AOutcome)
{
    TUpdateBatch batch(this);
    FLastErrorMessage = QStringLiteral("n/a");
    try {
        SQL()->ExecuteCommand(
            QStringLiteral("EXEC dbo.UpdateDrugReaction :DRId,:DRDate,:DRFuzzy,:DescText,:Severity,:Relation,"
                           ":Resolved"),
            {AItem->AdrId(), QVariant::fromValue(ATimestamp), ATimeUncertainty, AText, int(ASeverity),
             int(ACertainty), int(AOutcome)});
    } catch (const Exception& e) {
        FLastErrorMessage = e.Message();
        if (Log())
            Log()->SilentWarning(FLastErrorMessage);
        return false;
    }
    AItem->UpdateTimeStamp(ATimestamp);
    AItem->SetTimeUncertainty(ATimeUncertainty);
    AItem->SetText(AText);
    AItem->SetSeverity(ASeverity, SeverityText(ASeverity));
    AItem->SetCertainty(ACertainty, CertaintyName(ACertainty));
    AItem->SetOutcome(AOutcome, OutcomeName(AOutcome));
    Sort();
    return true;
}

void TAdverseDrugReactionList::Remove(TADREntry* AEntry)
{
    try {
        SQL()->ExecuteCommand(QStringLiteral("EXEC dbo.DeleteDrugReaction :AdrId"), {AEntry->AdrId()});
    } catch (const Exception& e) {
        if (Log())
            Log()->Add(e.Message(), TLogLevel::ltError);
        return;
    }
    TEPRObjectList::Remove(AEntry);
}

QString TAdverseDrugReactionList::AsHtml(TADRCertaintyClassification AThreshold) const
{
    QString result;
    for (int i = 0; i < Count(); ++i)
        if (Get_Item(i)->Certainty() >= AThreshold)
            result += Get_Item(i)->AsSimpleHtml();
    return result;
}

QString TAdverseDrugReactionList::AsText(TADRCertaintyClassification AThreshold) const
{
    QString result;
    for (int i = 0; i < Count(); ++i)
        if (Get_Item(i)->Certainty() >= AThreshold)
            result += Get_Item(i)->AsText();
    return result;
}

QString TAdverseDrugReactionList::SeverityText(TADRSeverityClassification ASeverity) const
{
    return FSeverityList->NameOf(ASeverity);
}

QString TAdverseDrugReactionList::CertaintyName(TADRCertaintyClassification ACertainty) const
{
    return FRelatednessList->NameOf(ACertainty);
}

QString TAdverseDrugReactionList::OutcomeName(TADROutcomeClassification AOutcome) const
{
    return FResolutionList->NameOf(AOutcome);
}

void TAdverseDrugReactionList::Sort()
{
    EntryList()->Sort([this](const TVmrCustomFragment* L, const TVmrCustomFragment* R) {
        return FComparer->Compare(L, R);
    });
}

TADREntry* TAdverseDrugReactionList::Get_Item(int AIndex) const
{
    return dynamic_cast<TADREntry*>(TEPRObjectList::Get_Item(AIndex));
}
