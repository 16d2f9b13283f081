#pragma once
// TDxEntry: a coded diagnosis as a record fragment (code system, code
// without a dot, name, and whether it is only suspected). The problem list's
// stored problems and the problems of outside sources descend from it.
//
// Every text form escapes its data where it is HTML.

#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Problem.Interfaces.h"

class TDxEntry : public TVmrStoredFragment, public virtual IProblemListEntry, public ICodedValue
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "VMR.Problem.Entries")
    Q_PROPERTY(QString DxCode READ DxCode WRITE SetDxCode)
    Q_PROPERTY(QString DxName READ DxName WRITE SetDxName)
    Q_PROPERTY(bool Tentative READ Tentative WRITE SetTentative)

public:
    TDxEntry(TEpjFragmentType AFragmentType, TDateTime ATimeStamp, TVmrDataSource ASource);

    TDxSystem DxSystem() const { return FDxSystem; }
    void SetDxSystem(TDxSystem AValue) { FDxSystem = AValue; }
    QString DxCode() const { return FDxCode; }
    void SetDxCode(const QString& AValue) { FDxCode = AValue; }
    QString DxName() const { return FDxName; }
    void SetDxName(const QString& AValue) { FDxName = AValue; }
    bool Tentative() const { return FTentative; }
    void SetTentative(bool AValue) { FTentative = AValue; }
    void MakeTentative() { FTentative = true; }

    QString ProbCode() const { return FDxCode; }
    QString ProbName() const { return FDxName; }

    // IMetaProblem, IProblemListEntry: psTentative when tentative, else
    // psUndefined.
    QString GetProbCode() const override { return FDxCode; }
    QString GetProbName() const override { return FDxName; }
    TDxSystem GetDxSystem() const override { return FDxSystem; }
    TProbStatus GetProbStatus() const override;

    // ICodedString: the code with a dot and the name. ICodedValue's other
    // text is empty here.
    QString GetCode() override { return CodeWithDot(FDxCode); }
    QString GetText() override { return FDxName; }
    QString GetValue() override { return QString(); }

    // The stored fragment's text, then "code/<system ordinal in hex>", TAB,
    // name.
    QString AsString() override;
    // The date and source cells, then one cell with the code in bold, the
    // name and the code system's name, and the creator; data escaped.
    QString AsHtml() override;
    // The fragment text without its leading date.
    QString AsSubject();
    // The stored sameness, the same code system, code and name equal
    // without regard to case.
    bool SameAs(TVmrStoredFragment* AEntry) override;
    // The stored fields, then code, name, code system and Tentative.
    void Assign(TVmrStoredFragment* ASource) override;
    // Mends two known faults of ICPC-1 coded data: an insulin-treated
    // diabetes coded T90 becomes T89 (unless the name says "ikke"); a K92
    // whose text names Raynaud's phenomenon or acrocyanosis becomes ICD-10
    // I730, one naming an aneurysm ICD-10 I72. Other code systems stay.
    void FixErrorsInICPC1();

private:
    TDxSystem FDxSystem = TDxSystem::dxcNone;
    QString FDxCode;
    QString FDxName;
    bool FTentative = false;
};
