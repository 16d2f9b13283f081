#pragma once
// TAdverseDrugReactionList ("DrugReactions"): the open patient's adverse
// drug reactions, reloaded when a patient is opened and changed only through
// its own add, update and remove, one stored procedure each. It holds the
// three classification scales, reloaded after each login, and names their
// values for the reactions and the wizard.
//
// A reload that fails leaves the list empty (never a partial list read as
// complete) and the failure goes on to the caller. Add and update never
// raise: they answer false and leave the message in LastErrorMessage.

#include "EPR/ADR/EPR.ADR.Interfaces.h"
#include "EPR/EPR.List.Base.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <memory>

class TADREntry;
class TAdrCertaintyDictionary;
class TAdrResolutionDictionary;
class TAdrSeverityComparer;
class TAdrSeverityDictionary;

class TAdverseDrugReactionList : public TEPRObjectList, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.ADR.List")
    Q_PROPERTY(QString LastErrorMessage READ LastErrorMessage)

public:
    // Made with MakeOwned<TAdverseDrugReactionList>("DrugReactions", sql,
    // log); its entries carry list-box pictures.
    TAdverseDrugReactionList(const QString& AName, ISQL* ASQL, ILog* ALog);
    ~TAdverseDrugReactionList() override;

    // The message of the last failed add or update; "n/a" after a success.
    QString LastErrorMessage() const { return FLastErrorMessage; }

    // ILoginObserver: reloads severity, certainty and resolution terms, in
    // that order (a duplicate id raises EListError).
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    // "Bivirkninger".
    QString GetDisplayName() const override;

    void AfterPersonOpen(IPersonId* Sender) override { OpenAndReload(Sender); }
    // "EXEC dbo.GetDrugReactions :PersonId" for a person id above 0, one
    // reaction per row in row order, then the silent success line
    // "<class>.AfterOpen(<person>): Added <n> items to list".
    void ForceReload(QObject* Sender) override;

    // Stores the reaction of the open person for the treatment (0: none)
    // with "EXEC dbo.AddDrugReaction ..."; the answered DRId becomes its id.
    // An id below 1 is a failure "Failed to save ADR: %d". On success the
    // list owns the item; on failure it stays the caller's. The list is
    // sorted by severity either way.
    bool TryAdd(TADREntry* AItem, int ATreatId, int ATimeUncertainty);
    // Stores the new values with "EXEC dbo.UpdateDrugReaction ...", then the
    // item takes them with their names and the list is sorted; on failure
    // the item is unchanged.
    bool TryUpdate(TADREntry* AItem, TDateTime ATimestamp, int ATimeUncertainty, const QString& AText,
                   TADRSeverityClassification ASeverity, TADRCertaintyClassification ACertainty,
                   TADROutcomeClassification AOutcome);
    // Deletes the reaction with "EXEC dbo.DeleteDrugReaction :AdrId", then
    // removes and frees it; a failure is logged as an error shown to the
    // user and the reaction stays.
    using TEPRObjectList::Remove;
    void Remove(TADREntry* AEntry);

    // AsSimpleHtml or AsText of every reaction whose certainty is at least
    // AThreshold, in list order, without separator.
    QString AsHtml(TADRCertaintyClassification AThreshold) const;
    QString AsText(TADRCertaintyClassification AThreshold) const;

    // The term's name under the value (for outcomes its description); empty
    // when there is none.
    QString SeverityText(TADRSeverityClassification ASeverity) const;
    QString CertaintyName(TADRCertaintyClassification ACertainty) const;
    QString OutcomeName(TADROutcomeClassification AOutcome) const;

    TAdrSeverityDictionary* SeverityList() const { return FSeverityList.get(); }
    TAdrCertaintyDictionary* RelatednessList() const { return FRelatednessList.get(); }
    TAdrResolutionDictionary* ResolutionList() const { return FResolutionList.get(); }

    // By severity, mild first; equal severities keep their order.
    void Sort();
    // The reaction at that position (EListError out of range).
    TADREntry* Get_Item(int AIndex) const;

private:
    TADRCertaintyClassification FThreshold = TADRCertaintyClassification::cerUndefined;
    QString FLastErrorMessage = QStringLiteral("n/a");
    std::unique_ptr<TAdrSeverityComparer> FComparer;
    std::unique_ptr<TAdrSeverityDictionary> FSeverityList;
    std::unique_ptr<TAdrCertaintyDictionary> FRelatednessList;
    std::unique_ptr<TAdrResolutionDictionary> FResolutionList;
};
