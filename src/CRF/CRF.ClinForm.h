#pragma once
// A filled-in form as stored: one instance of a form definition for the open
// patient at a clinical event, with its status, completeness, comment,
// narrated text, creator and signer. It is the item of the patient's form
// list, and the object published as "ClinForm" while it is chosen, so its
// properties are read by name.

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Subject.Stored.h"

class TClinForm : public TStoredListItem,
                  public ICRFClinForm,
                  public IMatch,
                  public IListBoxItem,
                  public IListBoxDetails,
                  public IListBoxStatusColor,
                  public IListBoxItemBackgroundColor
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "CRF.ClinForm")
    Q_PROPERTY(bool Archived READ Archived WRITE SetArchived)
    Q_PROPERTY(int ClinFormId READ ClinFormId)
    Q_PROPERTY(QString CachedText READ CachedText)
    Q_PROPERTY(QString Comment READ Comment)
    Q_PROPERTY(double CreatedAt READ CreatedAtValue)
    Q_PROPERTY(QString CreatedAtStr READ CreatedAtStr)
    Q_PROPERTY(int CreatedBy READ CreatedBy)
    Q_PROPERTY(QString CreatedBySign READ CreatedBySign)
    Q_PROPERTY(int CreatedByProfId READ CreatedByProfId)
    Q_PROPERTY(int EventId READ EventId WRITE SetEventId)
    Q_PROPERTY(int EventNum READ EventNum)
    Q_PROPERTY(double EventTime READ EventTimeValue WRITE SetEventTimeValue)
    Q_PROPERTY(QString EventTimeStr READ EventTimeStr)
    Q_PROPERTY(int FormComplete READ FormComplete WRITE SetFormComplete)
    Q_PROPERTY(int FormId READ FormId WRITE SetFormId)
    Q_PROPERTY(double FormDate READ FormDate)
    Q_PROPERTY(int FormStatus READ FormStatusValue)
    Q_PROPERTY(QString FormTitle READ FormTitle)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double SignedAt READ SignedAtValue)
    Q_PROPERTY(QString SignedAtStr READ SignedAtStr)
    Q_PROPERTY(int SignedBy READ SignedBy)
    Q_PROPERTY(int SignedByProfId READ SignedByProfId)
    Q_PROPERTY(QString SignedBySign READ SignedBySign)
    Q_PROPERTY(QString StatusText READ StatusText WRITE SetStatusText)

public:
    // The key AClinFormId, the definition AMetaFormId, created now.
    TClinForm(int AClinFormId, int AMetaFormId, ISQL* ADatabase, ILog* ALog);

    // ICRFClinForm
    bool Archived() const override { return FArchived; }
    QString CachedText() const override { return FCachedText; }
    int ClinFormId() const override { return PrimaryKey(); }
    int CreatedBy() const override { return FCreatedBy; }
    QString CreatedBySign() const override { return FCreatedBySign; }
    int CreatedByProfId() const override { return FCreatedByProfId; }
    TDateTime CreatedAt() const override { return FCreatedAt; }
    QString Comment() const override { return FComment; }
    int EventId() const override { return FEventId; }
    int EventNum() const override { return FEventNum; }
    TDateTime EventTime() const override { return FEventTime; }
    int FormId() const override { return FFormId; }
    TCRFFormStatus FormStatus() const override { return FFormStatus; }
    QString FormTitle() const override { return FFormTitle; }
    int FormComplete() const override { return FFormComplete; }
    QString Name() const override { return FName; }
    int SignedBy() const override { return FSignedBy; }
    int SignedByProfId() const override { return FSignedByProfId; }
    QString SignedBySign() const override { return FSignedBySign; }
    TDateTime SignedAt() const override { return FSignedAt; }
    // Listeners are told of a change; nothing happens without one.
    void SetArchived(bool AValue) override;
    // Code (event date "dd.mm.yy"), TAB, title, TAB, the comment's first 80
    // characters when ShowComment is on, TAB, the status text ("*" before it
    // for an archived form); unless ASimple, TAB and the signed line, TAB
    // and the created line.
    QString AsListbox(bool ASimple) override;
    bool HasComment() const override;
    bool IsSigned() const override;
    // False only for a signed form whose event, signing and creation all lie
    // two or more whole days from now.
    bool IsRecent() const override;
    // Reads the row in an update batch; missing columns give the defaults.
    void Load(TDataSet* ADataSet) override;
    // Nothing when status and completeness are unchanged (the text stays);
    // else all three are set, in an update batch, and the form is Modified.
    void UpdateStatus(TCRFFormStatus AFormStatus, int ACompleteness, const QString& AStatusText) override;

    // Key, times, ids, texts and status back to empty, in an update batch;
    // CachedText, Name and the two profession ids stay.
    void Clear() override;
    // Clear, then the key, event number, definition and event.
    void Init(int AClinFormId, int AEventNo, int AFormId, int AEventId);
    // Clear, then the row of "EXEC CRF.GetClinForm" for that id.
    void Fetch(int AClinFormId);
    // Not archived.
    bool IsCurrent() override;
    // True for a blank filter; else the full list text contains it, letter
    // case ignored.
    bool Match(const QString& AFilterText) override;

    // The list-box fields; as a list view's item (IListBoxItem) the header
    // is the title, the status the status text and the description the
    // comment's start when comments are shown.
    QString GetCode() override;
    QString GetText() override;
    QString GetValue() override;
    QString GetHeader() override { return GetText(); }
    QString GetStatus() override { return GetValue(); }
    QString GetDescription() override;
    // "dd.mm.yyyy hh:nn:ss <signer> ✔" (empty when unsigned) and
    // "dd.mm.yyyy hh:nn:ss <creator> ✰".
    QString SignedLine() const;
    QString CreatedLine() const;
    QString GetDetailLine1() override { return SignedLine(); }
    QString GetDetailLine2() override { return CreatedLine(); }
    TColor GetStatusColor() override;
    TColor GetBackgroundColor() override;

    bool ShowComment() const { return FShowComment; }
    bool Modified() const { return FModified; }
    QString StatusText() const { return FStatusText; }
    void SetStatusText(const QString& AValue) { FStatusText = AValue; }
    void SetEventId(int AValue) { FEventId = AValue; }
    void SetEventTime(TDateTime AValue) { FEventTime = AValue; }
    void SetFormComplete(int AValue) { FFormComplete = AValue; }
    void SetFormId(int AValue) { FFormId = AValue; }
    void SetName(const QString& AValue) { FName = AValue; }

    // Published forms.
    double CreatedAtValue() const { return FCreatedAt.Value; }
    double EventTimeValue() const { return FEventTime.Value; }
    void SetEventTimeValue(double AValue) { FEventTime = TDateTime(AValue); }
    double SignedAtValue() const { return FSignedAt.Value; }
    int FormStatusValue() const { return int(FFormStatus); }
    // The date part of the event time.
    double FormDate() const;
    // Short date and long time; the time left out at midnight.
    QString CreatedAtStr() const;
    QString EventTimeStr() const;
    // As CreatedAtStr, or "(usignert)" for an unsigned form.
    QString SignedAtStr() const;

private:
    bool FArchived = false;
    QString FCachedText;
    QString FComment;
    TDateTime FCreatedAt;
    int FCreatedBy = 0;
    int FCreatedByProfId = 0;
    QString FCreatedBySign;
    int FEventId = 0;
    int FEventNum = 0;
    TDateTime FEventTime;
    int FFormComplete = 0;
    int FFormId = 0;
    QString FName;
    TCRFFormStatus FFormStatus = TCRFFormStatus::fsUndefined;
    QString FFormTitle;
    bool FShowComment = false;
    TDateTime FSignedAt;
    int FSignedBy = 0;
    int FSignedByProfId = 0;
    QString FSignedBySign;
    QString FStatusText;
    bool FModified = false;
};

// A time as the short date and the long time, the time left out when it is
// exactly midnight.
QString ClinFormTimeStr(TDateTime ATime);
