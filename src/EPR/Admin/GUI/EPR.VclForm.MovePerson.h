#pragma once
// TfrmMoveStudyCase ("Overflytt person"): gives an open case that belongs to
// another work place a group and a status of the study at the user's work
// place. OK is possible only with a group and a real status (id above 0)
// chosen; the status is written first, then the group.

#include "CRF/CRF.Person.MoveInterface.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"

#include <QDialog>
#include <memory>

class ILog;
class QLabel;
class QListWidget;
class QPushButton;
class TCustomListControlPainter;
class TStudyGroup;
class TStudyGroupList;
class TStudyStatus;
class TStudyStatusList;

class TfrmMoveStudyCase : public QDialog, public IGuiStyleObserver, public ICRFStudyCaseMove
{
    Q_OBJECT
public:
    TfrmMoveStudyCase(QWidget* AOwner, ILog* ALog);
    ~TfrmMoveStudyCase() override;

    bool MoveStudyCase(ICRFStudyCase* AStudyCase, ICRFActiveUser* AUser) override;
    void UpdateStyle(IGuiStyle* AStyle) override;

    // Re-reads both selections and enables OK by them.
    void ListClick();

    QWidget* panTop = nullptr;
    QLabel* lblHeader = nullptr;
    QWidget* panMain = nullptr;
    QLabel* lblVisualId = nullptr;
    QLabel* lblOldCenterName = nullptr;
    QLabel* lblGroupName = nullptr;
    QLabel* lblStatusText = nullptr;
    QLabel* lblMoveTo = nullptr;
    QLabel* lblNewCenterName = nullptr;
    QWidget* panGroup = nullptr;
    QLabel* hdrGroup = nullptr;
    QListWidget* lbGroupNames = nullptr;
    QWidget* panStatus = nullptr;
    QLabel* hdrStatus = nullptr;
    QListWidget* lbStatusCodes = nullptr;
    QWidget* panButtons = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    ILog* FLog;
    std::unique_ptr<TStudyGroupList> fStudyGroupList;
    std::unique_ptr<TStudyStatusList> fStudyStatusList;
    TStudyGroup* fSelectedGroup = nullptr;
    TStudyStatus* fSelectedStatus = nullptr;
    TCustomListControlPainter* fListBoxController = nullptr;
    int FGroupMargin = 8;
};
