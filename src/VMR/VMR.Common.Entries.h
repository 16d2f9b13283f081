#pragma once
// Record fragments: the dated entries of a patient's record (forms, drug
// treatments and their pauses and stops, prescriptions, reactions, lab
// results, problems, reminders). Every entry class derives from one of the
// four fragment classes here, so that the record container can merge the
// entries of all lists into one time-ordered list and the chronology can
// show each as one table row.
//
//   TVmrCustomFragment         time stamp, source, GUID, text form, matching
//   TVmrRowFragment            + the HTML row and the change callback
//   TVmrStoredFragment         + signer, creator, event, the row being loaded
//   TVmrCustomNumericFragment  + lab class, comparison, value, caption
//
// Fragments are QObjects without parent; each has exactly one owner, its
// entry list or the entry object that wraps it. Entry classes specialise the
// virtual AsString, AsHtml, AsHtmlRow, SameAs and Assign. Every data text an
// override puts into row HTML goes through HtmlEscape (Ovrane.StrUtils): the
// rows are shown in pages whose links run commands.

#include "LIB/Service/Ovrane.DateTime.h"
#include "VMR/VMR.Lab.Interfaces.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

class TDataSet;
class TSignatureList;
class TVyrRegEx;

using TNotifyEvent = std::function<void(QObject* ASender)>;

// The kind of a fragment. The record container ranks fragments of the same
// time by it.
enum class TEpjFragmentType
{
    epjFragmentLabdata,
    epjFragmentMedication,
    epjFragmentProblem,
    epjFragmentNote,
    qrtVitalSigns,
    epjFragmentProcedureCode,
    epjFragmentTreatmentGoal,
    epjFragmentLabDataSet,
    epjFragmentAdverseDrugReaction,
    epjFragmentMessage
};

// Where a fragment comes from.
enum class TVmrDataSource
{
    vmrNone,
    vmrExternalLab,
    vmrExternalProblem,
    vmrExternalMedication,
    vmrExternalNotes,
    vmrExternalHistory,
    vmrExternalProcedures,
    vmrExternalVitals,
    vmrCrfItem,
    vmrCrfForm,
    vmrMedication,
    vmrProblem,
    vmrLab,
    vmrAdverseDrugReactions,
    vmrCalculated,
    vmrReminders,
    vmrNLP,
    vmrAbstraction,
    vmrMessages,
    vmrTemp
};

// The caption every text and HTML form of a fragment shows for its source
// ("CLab" for vmrLab); "" for a value outside the enumeration.
QString VmrDataSourceCaption(TVmrDataSource ASource);

// Equality of two doubles within the relative tolerance 1E-12 of the smaller
// magnitude, and at least 1E-12. Two NaNs (no numeric value) are equal.
bool VmrSameValue(double A, double B);

// The named column of ADataset's current row: -1, -1 and "" without a
// dataset, at its end, without such a column, or (numbers) for a text that
// is not a number.
double DataSetFieldAsFloat(TDataSet* ADataset, const QString& AFieldName);
int DataSetFieldAsInteger(TDataSet* ADataset, const QString& AFieldName);
QString DataSetFieldAsString(TDataSet* ADataset, const QString& AFieldName);

// Interfaces of fragments, found with dynamic_cast.
class IVmrFragmentTime
{
public:
    virtual ~IVmrFragmentTime() = default;
    virtual TDateTime TimeStamp() const = 0;
};

class IVmrFragment : public virtual IVmrFragmentTime
{
public:
    virtual TEpjFragmentType FragmentType() const = 0;
    virtual bool ShowDate() const = 0;
    virtual void SetShowDate(bool AValue) = 0;
    virtual QString AsHtml() = 0;
    virtual QString AsString() = 0;
    virtual bool LongAgo(double ATimeSpan) const = 0;
    virtual bool Match(const QString& ARegEx) = 0;
    virtual bool MatchAgain() = 0;
    virtual bool Recent(double ATimeSpan) const = 0;
    // Whether the entry holds the same data; false unless a descendant
    // compares data.
    virtual bool SameData(IVmrFragment* AEntry) = 0;
};

// The operations of a fragment shown as a row. TVmrRowFragment implements
// them; a descendant that is shown as a row also derives from
// IVmrFragmentRow, which adds nothing but the answer to dynamic_cast, so a
// row-capable fragment that does not declare it (a single lab result) is
// left out of the chronology.
class IVmrRowOperations
{
public:
    virtual ~IVmrRowOperations() = default;
    virtual const TNotifyEvent& OnChange() const = 0;
    virtual void SetOnChange(TNotifyEvent AValue) = 0;
    virtual void TriggerChange() = 0;
    virtual QString AsHtmlRow() = 0;
};

class IVmrFragmentRow : public virtual IVmrFragmentTime, public virtual IVmrRowOperations
{
};

class TVmrCustomFragment : public QObject, public virtual IVmrFragmentTime
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Common.Entries")
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool ShowDate READ ShowDate WRITE SetShowDate)
    Q_PROPERTY(QString GUID READ GUIDString)

public:
    // A new fragment of the kind epjFragmentLabdata with a new GUID.
    TVmrCustomFragment(TDateTime ATimeStamp, TVmrDataSource ASource);
    ~TVmrCustomFragment() override;

    // Made when first asked for: a record holds thousands of fragments and
    // most are never addressed by their GUID.
    QUuid GUID() const;
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
    QString GUIDString() const;
    TEpjFragmentType FragmentType() const { return FFragmentType; }
    TDateTime TimeStamp() const override { return FTimeStamp; }
    void UpdateTimeStamp(TDateTime ATimeStamp) { FTimeStamp = ATimeStamp; }
    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }
    bool ShowDate() const { return FShowDate; }
    void SetShowDate(bool AValue) { FShowDate = AValue; }
    qint64 SortOrder() const { return FSortOrder; }
    TVmrDataSource Source() const { return FSource; }
    // What the last successful Match found; empty after a failed one.
    QString MatchedBy() const { return FMatchedBy; }

    // The time stamp as "YYYYMMDD", a TAB, the source caption, a TAB.
    // Overrides call this first and append TAB-separated fields of their own.
    virtual QString AsString();
    // AsString without its first 8 characters (the date); empty for a
    // text of 8 characters or fewer.
    QString MatchText();
    // Searches MatchText with the shared matcher (letter case ignored) and
    // keeps the matched text, or empty when nothing matched. An expression
    // that does not compile raises ERegExError after the kept text was
    // emptied.
    bool Match(const QString& ARegEx);
    // The next match of the shared matcher in the same text; it continues
    // the most recent Match of any fragment and keeps MatchedBy as it is.
    bool MatchAgain();
    // Days from the time stamp to now: at least ATimeSpan, at most ATimeSpan.
    bool LongAgo(double ATimeSpan) const;
    bool Recent(double ATimeSpan) const;
    // The date cell (short date) and the source cell of a row.
    QString DateCellsHtml() const;

protected:
    TVmrCustomFragment(TEpjFragmentType AFragmentType, TDateTime ATimeStamp, TVmrDataSource ASource);
    void SetSortOrder(qint64 AValue) { FSortOrder = AValue; }
    void SetSource(TVmrDataSource AValue) { FSource = AValue; }
    void SetMatchedBy(const QString& AValue) { FMatchedBy = AValue; }

private:
    mutable QUuid FGUID;
    TEpjFragmentType FFragmentType = TEpjFragmentType::epjFragmentLabdata;
    TDateTime FTimeStamp;
    int FTag = 0;
    bool FShowDate = false;
    qint64 FSortOrder = 0;
    TVmrDataSource FSource = TVmrDataSource::vmrNone;
    QString FMatchedBy;
};

class TVmrRowFragment : public TVmrCustomFragment, public virtual IVmrRowOperations
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Common.Entries")

public:
    using TVmrCustomFragment::TVmrCustomFragment;

    // The row's cells: DateCellsHtml. Row overrides start with it and append
    // cells of their own, escaping their data.
    virtual QString AsHtml();
    // "<tr id="{GUID}" class="TVmrRowEntry">", AsHtml, "</tr>".
    QString AsHtmlRow() override;
    const TNotifyEvent& OnChange() const override { return FOnChange; }
    void SetOnChange(TNotifyEvent AValue) override { FOnChange = std::move(AValue); }
    // OnChange with this fragment as the sender, when set.
    void TriggerChange() override;

private:
    TNotifyEvent FOnChange;
};

class TVmrStoredFragment : public TVmrRowFragment, public IVmrFragment
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Common.Entries")
    Q_PROPERTY(int SignedBy READ SignedBy WRITE SetSignedBy)
    Q_PROPERTY(int CreatedBy READ CreatedBy WRITE SetCreatedBy)
    Q_PROPERTY(int EventId READ EventId WRITE SetEventId)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString MatchedBy READ MatchedBy)

public:
    TVmrStoredFragment(TEpjFragmentType AFragmentType, TDateTime ATimeStamp, TVmrDataSource ASource);

    int SignedBy() const { return FSignedBy; }
    void SetSignedBy(int AValue) { FSignedBy = AValue; }
    int CreatedBy() const { return FCreatedBy; }
    void SetCreatedBy(int AValue) { FCreatedBy = AValue; }
    bool Marked() const { return FMarked; }
    void SetMarked(bool AValue) { FMarked = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    // The result set whose current row a load routine reads; not owned.
    TDataSet* Dataset() const { return FDataset; }
    void SetDataset(TDataSet* AValue) { FDataset = AValue; }
    int EventId() const { return FEventId; }
    void SetEventId(int AValue) { FEventId = AValue; }

    // IVmrFragment
    TDateTime TimeStamp() const override { return TVmrCustomFragment::TimeStamp(); }
    TEpjFragmentType FragmentType() const override { return TVmrCustomFragment::FragmentType(); }
    bool ShowDate() const override { return TVmrCustomFragment::ShowDate(); }
    void SetShowDate(bool AValue) override { TVmrCustomFragment::SetShowDate(AValue); }
    QString AsHtml() override { return TVmrRowFragment::AsHtml(); }
    QString AsString() override { return TVmrRowFragment::AsString(); }
    bool LongAgo(double ATimeSpan) const override { return TVmrCustomFragment::LongAgo(ATimeSpan); }
    bool Match(const QString& ARegEx) override { return TVmrCustomFragment::Match(ARegEx); }
    bool MatchAgain() override { return TVmrCustomFragment::MatchAgain(); }
    bool Recent(double ATimeSpan) const override { return TVmrCustomFragment::Recent(ATimeSpan); }
    bool SameData(IVmrFragment* AEntry) override { return false; }

    // True for an entry of exactly this class with the same time stamp
    // (VmrSameValue) and the same source.
    virtual bool SameAs(TVmrStoredFragment* AEntry);
    // Copies EventId, Marked, MatchedBy, ShowDate, SignedBy, SortOrder,
    // Source, Tag, TimeStamp and Visible; GUID, FragmentType, CreatedBy,
    // Dataset and OnChange stay.
    virtual void Assign(TVmrStoredFragment* ASource);

    // ADate - time stamp in days; for ADate 999999 (no date) now - time stamp.
    double TimeAgo(TDateTime ADate) const;

    // The signature list of every stored fragment; borrowed, set once by the
    // main window after it made the list. Null for none.
    static void SetSignatures(TSignatureList* ASignatures);
    static TSignatureList* Signatures();
    // "" for user 0; "U<id>" without a signature list; else the user's
    // signature (full name) from the list, "" for a user it does not know.
    static QString UserSignature(int AUserId);
    static QString UserFullName(int AUserId);
    QString SignedByName() const { return UserFullName(FSignedBy); }
    QString CreatedByName() const { return UserFullName(FCreatedBy); }
    // The full name, escaped, in a span of class "Signature" or "Creator".
    QString SignedByHtml() const;
    QString CreatedByHtml() const;

    // DataSetFieldAs... of the Dataset.
    double FieldAsFloat(const QString& FieldName) const;
    int FieldAsInteger(const QString& FieldName) const;
    QString FieldAsString(const QString& FieldName) const;

private:
    int FSignedBy = 0;
    int FCreatedBy = 0;
    bool FMarked = false;
    bool FVisible = false;
    TDataSet* FDataset = nullptr;
    int FEventId = 0;
};

class TVmrCustomNumericFragment : public TVmrStoredFragment
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Common.Entries")
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(QString Caption READ Caption)
    Q_PROPERTY(QString VarName READ VarName)
    Q_PROPERTY(QString FriendlyName READ FriendlyName)

public:
    using TVmrStoredFragment::TVmrStoredFragment;

    const std::shared_ptr<ILabClass>& LabClass() const { return FLabClass; }
    // Stores the class, replacing any earlier one; null unclassifies.
    void ClassifyAs(std::shared_ptr<ILabClass> ALabClass) { FLabClass = std::move(ALabClass); }
    TArithmeticComp ArithmeticComp() const { return FArithmeticComp; }
    void SetArithmeticComp(TArithmeticComp AValue) { FArithmeticComp = AValue; }
    // NaN marks a result given as text only.
    double Value() const { return FValue; }
    void SetValue(double AValue) { FValue = AValue; }
    QString Caption() const { return FCaption; }

    // From the lab class: ltUnclassified, "" and "" without one.
    TLabTest LabTest() const;
    QString LoincCode() const;
    QString VarName() const;
    // The class's friendly name, else the caption.
    QString FriendlyName() const;

    // "<VarName>: <Value as %g> " (decimal comma, trailing blank).
    QString AsPasteData() const;
    // The value rounded to the nearest integer, halves to the even one.
    // Raises EConvertError naming the value for NaN or a value outside the
    // 32-bit range.
    int AsInteger() const;
    // DateCellsHtml and one cell "(not implemented)": concrete entries
    // override it.
    QString AsHtml() override;

    // The stored test, then the same LabTest, the same value (VmrSameValue)
    // and captions equal without regard to case.
    bool SameAs(TVmrStoredFragment* AEntry) override;
    // The stored copy, then comparison, value, caption and lab class of a
    // numeric source.
    void Assign(TVmrStoredFragment* ASource) override;

protected:
    void SetCaption(const QString& AValue) { FCaption = AValue; }

private:
    std::shared_ptr<ILabClass> FLabClass;
    TArithmeticComp FArithmeticComp = TArithmeticComp::acNone;
    double FValue = 0.0;
    QString FCaption;
};
