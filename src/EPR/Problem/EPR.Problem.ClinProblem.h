#pragma once
// TClinProblem: one stored problem of the open patient: its id, code, name
// and code system, the problem type character that gives its status, the
// user's summary, a debut of varying precision (0 none; 30 June of a year:
// the year only; the first of a month: month and year), a priority and a
// family status. Made by the readers and the problem list and owned by the
// list's entries.
//
// Every text form escapes its data where it is HTML or XML.

#include "EPR/Problem/EPR.Problem.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.SaveLoad.h"
#include "VMR/VMR.Problem.Entries.h"

enum class TFamilyProblem
{
    fpUndefined,
    fpNo,
    fpIdenticalTwin,
    fpFirstGrade,
    fpSecondGrade,
    fpThirdGrade,
    fpOther,
    fpNotSure
};

// Letters (CSS classes) or the report engine (plain bold and italic tags).
enum class TProbFormat
{
    ftLetter,
    ftFastReport
};

enum class TProbSelect
{
    psCurrent,
    psPast,
    psAll
};

class TClinProblem : public TDxEntry,
                     public ILoad,
                     public IListBoxItem,
                     public IVmrFragmentRow,
                     public IListBoxDetails,
                     public IClinProblem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.ClinProblem")
    Q_PROPERTY(int ProbId READ ProbId WRITE SetProbId)
    Q_PROPERTY(QString ProbSummary READ ProbSummary WRITE SetProbSummary)
    Q_PROPERTY(QString ProbDesc READ ProbDesc WRITE SetProbDesc)
    Q_PROPERTY(int Priority READ Priority WRITE SetPriority)
    Q_PROPERTY(QString DebutText READ GetProbDebutText)

public:
    // An empty problem registered at ATimeStamp (a problem record from the
    // own database).
    explicit TClinProblem(TDateTime ATimeStamp);
    // With code, name and code system, and the type character of the
    // status: " " undefined, "?" tentative, "N" negated, "A" active, "X"
    // previous.
    TClinProblem(TDateTime ATimeStamp, const QString& ADxCode, const QString& ADxName, TDxSystem ADxSystem,
                 TProbStatus AStatus);

    int ProbId() const { return FProbId; }
    void SetProbId(int AValue) { FProbId = AValue; }
    QString ProbSummary() const { return FProbSummary; }
    void SetProbSummary(const QString& AValue) { FProbSummary = AValue; }
    QChar ProbType() const { return FProbType; }
    // Also makes the problem tentative exactly for "?".
    void SetProbType(QChar AValue);
    TDateTime ProbDebut() const { return FProbDebut; }
    void SetProbDebut(TDateTime AValue) { FProbDebut = AValue; }
    bool SimpleView() const { return FSimpleView; }
    int Priority() const { return FPriority; }
    void SetPriority(int AValue) { FPriority = AValue; }
    // The type's description; filled in by the problem list.
    QString ProbDesc() const { return FProbDesc; }
    void SetProbDesc(const QString& AValue) { FProbDesc = AValue; }
    TFamilyProblem FamilyProblem() const { return FFamilyProblem; }
    void SetFamilyProblem(TFamilyProblem AValue) { FFamilyProblem = AValue; }

    // True unless the type is "D", "N", "P" or "X".
    bool OnGoing() const;
    // True for the types "N", "P" and "X".
    bool Past() const;
    // psCurrent: OnGoing; psPast: Past; psAll: true.
    bool Matches(TProbSelect ASelection) const;
    QString TypeStr() const { return FProbDesc; }
    QString Description() const { return FProbSummary; }

    // ILoad: field 0 the id, 1 the code, 2 the name (by position), then by
    // name "CreatedAt", "ProbSummary", "DxSystem", "ProbDebut", "Priority",
    // "ProbType", "FamilyStatus" and, when present, "CreatedBy".
    void Load(TDataSet* ADataset) override;

    // The problem line of letters and reports; data escaped. Raises
    // Exception "Unknown problem format" for a format outside the two.
    QString AsHtmlReport(TProbFormat AProbFormat) const;
    // The KITH information item of the problem.
    QString AsXML() const override;
    // The first character of the column text, upper-cased: "1", "2", "3",
    // "9", "?", "N", "T"; anything else fpUndefined.
    static TFamilyProblem ParseFamilyStatus(const QString& AText);

    // IClinProblem
    TProbStatus GetProbStatus() const override;
    TDateTime GetProbDebut() const override { return FProbDebut; }
    int GetProbDebutYear() const override;
    int GetProbDebutMonth() const override;
    QString GetProbSummary() const override { return FProbSummary; }
    // "?", the year, or "mmmm yyyy" by the debut precision.
    QString GetProbDebutText() const override;
    QChar GetProbType() const override { return FProbType; }
    int GetProbId() const override { return FProbId; }
    QString ProbEntity() const override;
    QString ProbCodeWithDot() const override { return CodeWithDot(DxCode()); }
    bool IsFamilyProblem() const override;
    bool IsCurrent() override { return OnGoing(); }
    int GetDebutPrecision() const override;

    // ICodedValue: the code with a dot, the name, the type's description.
    QString GetValue() override { return FProbDesc; }

    // IListBoxItem: code (no dot), name, summary (empty when simple), type
    // description; the detailed form adds the two detail lines.
    QString AsListbox(bool ASimple) override;
    QString GetCode() override { return TDxEntry::GetCode(); }
    QString GetHeader() override { return DxName(); }
    QString GetStatus() override { return FProbDesc; }
    QString GetDescription() override { return FProbSummary; }
    bool Match(const QString& AFilter) override { return TDxEntry::Match(AFilter); }

    // IListBoxDetails: "Registrert: <date and time>", "Siden: <debut>".
    QString GetDetailLine1() override;
    QString GetDetailLine2() override;

    // The problem's fields too.
    void Assign(TVmrStoredFragment* ASource) override;

    // The problem's own accessors, for callers that see both bases.
    QString GetProbCode() const override { return DxCode(); }
    QString GetProbName() const override { return DxName(); }
    TDxSystem GetDxSystem() const override { return DxSystem(); }

private:
    int FProbId = 0;
    QString FProbSummary;
    QChar FProbType = QLatin1Char(' ');
    TDateTime FProbDebut;
    bool FSimpleView = false;
    int FPriority = 0;
    QString FProbDesc;
    TFamilyProblem FFamilyProblem = TFamilyProblem::fpUndefined;
};
