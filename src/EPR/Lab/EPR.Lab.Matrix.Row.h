#pragma once
// One row of the lab matrix: a group's header row (no test) or a test's row
// in one group. A row points at its group and test and owns neither: the
// matrix keeps each test once and the group list each group once.
//
// A test row counts the test's results, or only its deviating results while
// FocusOnPathology is on; a header row counts what PrepareVisibility summed
// for its group.

#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Interfaces.ListBox.h"

#include <QString>

class TMatrixGroup;
class TMatrixTest;

// While true, test rows count deviating results only. The lab frame sets it
// before each rebuild.
extern bool FocusOnPathology;

enum class TRowVisibility
{
    rvBasedOnContent,
    rvInvisible,
    rvVisible
};

class TMatrixRow : public IListBoxBase, public IListBoxItemBackgroundColor, public ICodedString
{
public:
    // A test row. Fails the assertion "LabGroup must be assigned" without a
    // group, and "LabTest <name> has Id = 0" for a test of LabCodeId 0.
    TMatrixRow(TMatrixGroup* ALabGroup, TMatrixTest* ALabTest);
    // A header row.
    explicit TMatrixRow(TMatrixGroup* ALabGroup);
    ~TMatrixRow() override;

    TMatrixTest* Test() const { return FTest; }
    TMatrixGroup* Group() const { return FGroup; }
    // Fails the assertion "LabGroup can not be nil" for null.
    void SetGroup(TMatrixGroup* AGroup);
    TRowVisibility Visibility() const { return FVisible; }

    bool IsGroup() const { return !FTest; }
    bool IsTest() const { return FTest != nullptr; }
    bool IsValid() const;
    // The test's name, else the group's name.
    QString Caption() const;
    // -1 without group.
    int GroupId() const;
    // -2 for a header row.
    int LabCodeId() const;
    int SortOrder() const;
    int LabCount() const;
    bool Visible() const;
    // Visible, with AToday as today's date for a test made today.
    bool Visible(TDateTime AToday) const;
    void Show() { FVisible = TRowVisibility::rvVisible; }
    void Hide() { FVisible = TRowVisibility::rvInvisible; }
    void ShowIfData() { FVisible = TRowVisibility::rvBasedOnContent; }
    // Test rows of LabCodeId above 0, header rows of GroupId above 0.
    bool CanDelete() const;
    bool CanMove() const;
    // Resets the group's and the test's counters.
    void ResetCount();
    TMatrixRow* Instance() { return this; }

    // "<LabCodeId>" or "G<GroupId>".
    QString V() const;
    // The test's or the group's name.
    QString DN() const;

    // IListBoxBase: LabCount above 0.
    bool IsCurrent() override;
    // V, a TAB, DN.
    QString AsListbox(bool ASimple) override;
    // IListBoxItemBackgroundColor: the style's light colour for header rows,
    // white for test rows.
    TColor GetBackgroundColor() override;
    // ICodedString
    QString GetCode() override { return V(); }
    QString GetText() override { return DN(); }

private:
    TMatrixTest* FTest;   // not owned; null for a header row
    TMatrixGroup* FGroup; // not owned; never null
    TRowVisibility FVisible = TRowVisibility::rvBasedOnContent;
};
