#pragma once
// Definition rows of forms and items as the form loader reads them, and
// small stand-ins for the event map and the stored form instance, for the
// tests of the form runtime.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Input.EventMap.h"
#include "CRF/CRF.Meta.Item.Interfaces.h"
#include "common/CannedSql.h"

#include <QVariantMap>

class TCRFMetaItem;
class TFormTableRow;
class ICRFEnum;
class ILog;

// The columns of an item definition row that every reader of items needs,
// in the order the database sends them.
extern const TColumns ItemDefinitionColumns;

// The thirteen columns of a result of stored datapoint rows.
extern const TColumns DatapointColumns;

// The definition of one item: ItemId, VarName and ItemType as given, every
// other column from AValues (by column name) or a plain default (no unit,
// no limits, no expression, visibility 1). "FormatStr" and "Highlight" are
// sent only when AValues holds them.
void LoadItemDefinition(TCRFMetaItem* AItem, const QVariantMap& AValues = {});
// Form header rows as "EXEC dbo.GetMetaForms" sends them, one per map:
// every column from the map or a plain default (an open, repeatable form
// whose title is its name and " tittel").
void FormHeaderRows(TMemoryDataSet& AData, const QList<QVariantMap>& AForms);
// The header row of a form: FormId and FormName from the form, every other
// column from AValues or a plain default.
void LoadFormHeader(TFormTableRow* AForm, int AFormId, const QString& AName, const QVariantMap& AValues = {});
// Answers in the order given (value, text, score), as answer rows.
void LoadAnswers(ICRFEnum* AEnum, int AItemId, const QList<std::tuple<int, QString, double>>& AAnswers,
                 ILog* ALog);

// An event map with a fixed number of events per day and the date offset
// of a logged-in map.
class TFakeEventMap : public ICRFEventMap
{
public:
    explicit TFakeEventMap(int AEventsPerDay) : FEventsPerDay(AEventsPerDay) {}
    int GetEventScale() const override { return FEventsPerDay; }
    TDateTime EventNumToTime(int AEventNum) const override
    {
        return TDateTime(double(AEventNum) / FEventsPerDay + 1);
    }
    int TimeToEventNum(TDateTime ATime) const override
    {
        return int((ATime.Value - 1 + 1.0 / 86400) * FEventsPerDay);
    }

private:
    int FEventsPerDay;
};

// Sets the process-wide event map for the length of a scope.
class TEventMapScope
{
public:
    explicit TEventMapScope(ICRFEventMap* AMap) : FSaved(GlobalEventMap()) { SetGlobalEventMap(AMap); }
    ~TEventMapScope() { SetGlobalEventMap(FSaved); }
    TEventMapScope(const TEventMapScope&) = delete;
    TEventMapScope& operator=(const TEventMapScope&) = delete;

private:
    ICRFEventMap* FSaved;
};

// A stored form instance with settable fields.
class TFakeClinForm : public ICRFClinForm
{
public:
    int FClinFormId = 0, FEventId = 0, FEventNum = 0, FFormId = 0, FComplete = 0;
    TDateTime FEventTime, FSignedAt;
    TCRFFormStatus FStatus = TCRFFormStatus::fsUndefined;
    QString FListText, FName, FComment;
    bool FArchived = false;
    bool FRecent = false;

    bool Archived() const override { return FArchived; }
    QString CachedText() const override { return QString(); }
    int ClinFormId() const override { return FClinFormId; }
    int CreatedBy() const override { return 0; }
    QString CreatedBySign() const override { return QString(); }
    int CreatedByProfId() const override { return 0; }
    TDateTime CreatedAt() const override { return TDateTime(); }
    QString Comment() const override { return FComment; }
    int EventId() const override { return FEventId; }
    int EventNum() const override { return FEventNum; }
    TDateTime EventTime() const override { return FEventTime; }
    int FormId() const override { return FFormId; }
    TCRFFormStatus FormStatus() const override { return FStatus; }
    QString FormTitle() const override { return QString(); }
    int FormComplete() const override { return FComplete; }
    QString Name() const override { return FName; }
    int SignedBy() const override { return 0; }
    int SignedByProfId() const override { return 0; }
    QString SignedBySign() const override { return QString(); }
    TDateTime SignedAt() const override { return FSignedAt; }
    void SetArchived(bool AValue) override { FArchived = AValue; }
    QString AsListbox(bool) override { return FListText; }
    bool HasComment() const override { return !FComment.trimmed().isEmpty(); }
    bool IsSigned() const override { return FStatus == TCRFFormStatus::fsLocked; }
    bool IsRecent() const override { return FRecent; }
    void Load(TDataSet*) override {}
    void UpdateStatus(TCRFFormStatus AStatus, int ACompleteness, const QString&) override
    {
        FStatus = AStatus;
        FComplete = ACompleteness;
    }
};
