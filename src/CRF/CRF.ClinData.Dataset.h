#pragma once
// The clinical data set: every stored value of the open person in the
// current study, as datapoints in event order. It fills a form being opened
// from them (carrying values forward from earlier events where the form
// allows it), saves a form item by item under a write token ("touch") for
// the person, event and form, answers lookups by variable name for macros,
// lists the events that hold data for a form's variables and feeds chart
// series.
//
// A read that fails leaves the set empty and not current, so that the next
// read goes to the database again; a form is never filled from part of a
// patient's values. Lookups by name and the series walk all datapoints,
// whatever event the cursor was last filtered to.

#include "CRF/CRF.ClinData.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Business.h"
#include "LIB/Service/Ovrane.Classes.ObjectTree.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "LIB/Service/Ovrane.Reporting.Interfaces.h"

#include <QHash>

class ICRFCarryException;
class ICRFEventMap;
class ISQL;
class IStudyContext;
class TClinDatapoint;
class TClinDatapointList;

class TClinData : public TBusiness,
                  public IClinData,
                  public IObjectTree,
                  public ITimeSeriesProvider,
                  public IAfterPersonChange
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinData.Dataset")
    Q_PROPERTY(bool AutoRefreshFormEnabled READ AutoRefreshFormEnabled WRITE SetAutoRefreshFormEnabled)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(int PersonId READ PersonId)
    Q_PROPERTY(int SessionId READ SessionId)
    Q_PROPERTY(int ThreadId READ ThreadId WRITE SetThreadId)
    Q_PROPERTY(int TouchId READ TouchId)
    Q_PROPERTY(int TouchFormId READ TouchFormId)

public:
    // The carry-forward exceptions may be nullptr; the others are checked
    // after construction.
    TClinData(IStudyContext* ASession, ICRFEventMap* AEventMap, ICRFCarryException* ACarryException,
              ISQL* ASQL, ILog* ALog, TCRFRowType ARowType);
    ~TClinData() override;

    void BeforeDestruction() override;

    // Reads the person's values unless the set read last belongs to the same
    // person and logged session and the cache may answer.
    void ReadData(int APersonId, TCRFFormRefreshLocation ARefreshLocation);

    // --- IClinDataHistory
    // Filters the cursor to the event and makes the first datapoint of that
    // variable current.
    bool TryGetDatapoint(const QString& AVarName, int AEventNo) override;
    void LoadCurrent(ICRFItem* AItem) override;

    // --- IClinData
    int Count() const override;
    void GoToFirst() override;
    bool GoToNext() override;
    bool Bof() const override;
    bool Eof() const override;
    IClinDatapoint* Current() const override;
    int Load(ICRFForm* ACRFForm) override;
    bool TrySaveForm(ICRFForm* ACRFForm, int& ASavedItems, int& AErrorCount) override;
    void FindEventsWithSimilarData(ICRFForm* ACRFForm, IClinEventList* AEvents) override;
    void Populate(ICRFItem* AItem, ICRFForm* AForm) override;
    void RefreshFromServer() override;
    void RefreshSingleFormData(int AClinFormId, TDateTime AChangesAfter, int& AChangeCount) override;

    // --- IObjectTree: the newest non-empty datapoint of a variable
    bool TryGetObject(const QString& AName, QObject*& AObject) override;
    // The distinct variable names, in alphabetical order.
    void GetObjectNames(QStringList& AStrings) override;

    // --- IVariantDictionary: the set's own properties, else the value of
    // the newest non-empty datapoint of the variable before the first ".".
    bool TryGetValue(const QString& AName, QVariant& AValue) override;

    // --- ITimeSeriesProvider: (event time, variable, quantity) of every
    // datapoint of the variable, in list order.
    void PopulateTimeSeries(ITimeSeriesContainer* AContainer, const QString& AVarName) override;

    // --- IAfterPersonChange
    void AfterPersonOpen(IPersonId* APatient) override;

    bool AutoRefreshFormEnabled() const { return FAutoRefreshFormEnabled; }
    void SetAutoRefreshFormEnabled(bool AValue) { FAutoRefreshFormEnabled = AValue; }
    int PersonId() const { return FPersonId; }
    int SessionId() const { return FSessionId; }
    int ThreadId() const;
    // Another thread empties the set; a thread on a standard set raises.
    void SetThreadId(int AValue);
    int TouchId() const { return FTouchId; }
    int TouchFormId() const { return FTouchFormId; }
    TCRFRowType RowType() const { return FRowType; }
    bool Threaded() const { return FRowType == TCRFRowType::rtThreaded; }
    // The set read last is complete and may answer a cached read.
    bool IsCurrent() const { return FIsCurrent; }
    TClinDatapointList* DatapointList() const { return FDataPointList.get(); }

protected:
    void CheckDependencies() override;

private:
    // Fills the item from the current datapoint; true when it took a value.
    bool PopulateItem(ICRFItem* AItem, ICRFForm* AForm);
    void LoadItemData(ICRFItem* AItem, IClinDatapoint* ADatapoint);
    bool TrySaveFormItemData(int AFormId, int AEventNum, ICRFItem* AItem, int AEventId);
    bool TryGetClinTouch(int AEventNum, int AFormId);
    bool TrySaveItemData(int AEventId, ICRFItem* AItem);
    // The newest non-empty datapoint of the variable, over all datapoints.
    TClinDatapoint* NewestDatapoint(const QString& AVarName) const;
    void Forget();
    static bool IsRightsFailure(const std::exception& E);

    IStudyContext* FSession;             // not owned
    ICRFEventMap* FEventMap;             // not owned
    ICRFCarryException* FCarryException; // not owned, may be nullptr
    ISQL* FSQL;                          // not owned
    TCRFRowType FRowType;
    TOwned<TClinDatapointList> FDataPointList;
    QHash<int, int> FRowIndex; // RowId -> ItemId of every row read or written
    int FPersonId = 0;
    int FSessionId = 0;
    bool FIsCurrent = false;
    int FTouchId = 0;
    int FTouchPersonId = 0;
    int FTouchEventNum = 0;
    int FTouchFormId = 0;
    qint64 FAddMs = 0;
    qint64 FReadMs = 0;
    qint64 FLookupMs = 0;
    bool FAutoRefreshFormEnabled = false;
};
