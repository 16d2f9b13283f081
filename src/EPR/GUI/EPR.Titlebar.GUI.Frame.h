#pragma once
// The bar across the top of the main window: the program icon (or a
// birthday cake), the open patient's identity with the age and an
// information line; on the right the patient's group, status and the user's
// role toward the patient, and the logged-in user's name, work place and
// profession with an icon. The labels are links that change what they show.

#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"

#include <QWidget>
#include <functional>

class ICRFActiveUser;
class ICRFStudyCase;
class ILog;
class QLabel;
class QToolButton;

class TfrmTeskHeader : public QWidget, public IAfterPersonChange, public IListener, public IGuiModule
{
    Q_OBJECT
public:
    TfrmTeskHeader(QWidget* AOwner, ILog* ALog, ICRFActiveUser* AMyUser, ICRFStudyCase* AStudyCase);
    ~TfrmTeskHeader() override;

    // Whole years from ABirth to AToday by the calendar: a year is reached
    // on the birthday (29 February: on 1 March in other years).
    static int WholeYears(TDateTime ABirth, TDateTime AToday);
    // The icon "<folder>0000/<name>.ico" into AImage; else the first word of
    // the name; else the image gets width 0. True when one was loaded.
    static bool LoadIcon(QLabel* AImage, const QString& AName, const QString& AFolder);
    // The program's folder with a trailing slash; tests point it elsewhere.
    static void SetIconFolder(const QString& AFolder);
    static QString IconFolder();

    void Prepare(QWidget* AParent, TAlign ALayout) override;
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Toppfelt"); }
    void UpdateStyle(IGuiStyle* AStyle) override;
    void AfterPersonOpen(IPersonId* Sender) override;
    void AfterUpdate(QObject* Sender) override;

    std::function<void()> OnNext;
    std::function<void()> OnPrevious;
    bool ShowButtons() const;
    void SetShowButtons(bool AValue);

    // A click on one of the link labels.
    void LabelClick(QLabel* ALabel);

    QWidget* panHeader;
    QLabel* imgApp;
    QLabel* imgBirthday;
    QWidget* panButtons;
    QToolButton* btnPrevious;
    QToolButton* btnNext;
    QWidget* panName;
    QLabel* lblHeader;
    QLabel* lblInfo;
    QWidget* panGroupStatus;
    QLabel* imgPatient;
    QLabel* lblStatus;
    QLabel* lblGroup;
    QLabel* lblRole;
    QWidget* panUser;
    QLabel* imgIcon;
    QLabel* lblUsername;
    QLabel* lblCenter;
    QLabel* lblProfession;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ShowUser();
    void ShowCase();
    void UpdateInfoLine(bool AValid);
    static QString SexName(TSex ASex);

    ILog* FLog;
    ICRFActiveUser* FActiveUser;
    ICRFStudyCase* FActiveCase;
    IGuiStyle* FStyle = nullptr;
    bool FHeaderLink = false;
};
