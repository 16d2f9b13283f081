#pragma once
// TMetaProblem: one entry of a code list as the diagnosis search shows it:
// code (stored without a dot), name, code system, an optional description
// and the TAB-separated line the list painters draw. Group headers are not
// selectable.

#include "LIB/Service/Ovrane.Classes.Subject.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"
#include "VMR/VMR.Problem.Interfaces.h"

class TDataSet;

class TMetaProblem : public TExposed, public IMetaProblem, public IListBoxItem
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.Problem.MetaProblem")
    Q_PROPERTY(QString ProbCode READ ProbCode)
    Q_PROPERTY(QString ProbName READ ProbName)

public:
    // An empty, selectable item.
    explicit TMetaProblem(TDxSystem ADxSystem);
    // List-box text: code with a dot, TAB, name, TAB, TAB, system name.
    TMetaProblem(TDxSystem ADxSystem, const QString& AProbCode, const QString& AProbName);

    QString ProbCode() const { return FProbCode; }
    QString ProbName() const { return FProbName; }
    TDxSystem DxSystem() const { return FDxSystem; }
    void SetDxSystem(TDxSystem AValue) { FDxSystem = AValue; }
    QString InfoText() const { return FInfoText; }
    // Rebuilds the list-box text.
    void SetInfoText(const QString& AValue);
    bool Selectable() const { return FSelectable; }
    void SetSelectable(bool AValue) { FSelectable = AValue; }
    QString ListBoxText() const { return FListBoxText; }

    // Columns "ItemCode" and "ItemName" of the current row, then the
    // list-box text.
    virtual void Load(TDataSet* ADataset);
    // Code system dxcNone, empty texts, selectable.
    void Clear();
    // Code, name, code system, list-box text and selectability; the
    // description stays.
    void Assign(const TMetaProblem* ASource);
    TMetaProblem* Instance() { return this; }

    // IMetaProblem
    QString GetProbCode() const override { return FProbCode; }
    QString GetProbName() const override { return FProbName; }
    TDxSystem GetDxSystem() const override { return FDxSystem; }

    // IListBoxItem: the stored line (ASimple ignored); always current; the
    // code with a dot; the name; the system name (a descendant may show
    // something else there); the description; whether the upper-cased line
    // contains the upper-cased text.
    QString AsListbox(bool ASimple) override { return FListBoxText; }
    bool IsCurrent() override { return true; }
    QString GetCode() override { return CodeWithDot(FProbCode); }
    QString GetHeader() override { return FProbName; }
    QString GetStatus() override;
    QString GetDescription() override { return FInfoText; }
    bool Match(const QString& AFilter) override;

protected:
    // Code with a dot, TAB, name, TAB, description, TAB, GetStatus.
    void RebuildListBoxText();
    void SetProbCode(const QString& AValue) { FProbCode = AValue; }
    void SetProbName(const QString& AValue) { FProbName = AValue; }

private:
    QString FProbCode;
    TDxSystem FDxSystem = TDxSystem::dxcNone;
    QString FProbName;
    QString FInfoText;
    QString FListBoxText;
    bool FSelectable = true;
};
