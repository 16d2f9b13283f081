#pragma once
// TfrmAddProblem ("Legg til diagnose"): the modal dialog in which the user
// searches a code list and picks the diagnosis to add. It owns its finder
// and the search frame; one dialog serves the whole run.

#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Auditing.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "VMR/VMR.Problem.Interfaces.h"

#include <QDialog>

class ILog;
class QLabel;
class QPushButton;
class TMetaProblemFinder;
class TfrmProbSearch;

class TfrmAddProblem : public QDialog, public ILoginObserver, public IGuiStyleObserver, public IMetaProblem
{
    Q_OBJECT

public:
    TfrmAddProblem(QWidget* AOwner, ISQL* ADatabase, ILog* ALog);
    ~TfrmAddProblem() override;

    // OK was clicked and the chosen hit has a code system.
    bool Selected() const;
    // Opens the search on a given code of a given list.
    void AddProblem(int AListId, const QString& ASearchText);

    TfrmProbSearch* SearchFrame() const { return FProbSearchFrame; }

    // ILoginObserver: passed to the search frame.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TfrmAddProblem"); }
    QString GetDisplayName() const override { return QStringLiteral("Diagnosesøk"); }

    // IMetaProblem: the search frame's chosen hit.
    QString GetProbCode() const override;
    QString GetProbName() const override;
    TDxSystem GetDxSystem() const override;

    void UpdateStyle(IGuiStyle* AStyle) override;

    void btnOkClick();
    void btnCancelClick();

    // The components.
    QWidget* panHeader = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblHeader = nullptr;
    QWidget* panMain = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    TfrmProbSearch* FProbSearchFrame = nullptr; // a child of panMain
    TOwned<TMetaProblemFinder> FProblemFinder;
    ISQL* FDatabase;
    bool FSelected = false;
    ILog* FLog;
};
