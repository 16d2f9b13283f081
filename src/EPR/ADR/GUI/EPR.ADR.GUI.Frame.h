#pragma once
// TfrmAdverseDrugReactionList: the module frame of the open patient's
// adverse drug reactions ("Bivirkning" on the drug page). It lists the
// reactions of the reaction list, mildest first, and adds, edits and
// deletes them through the reaction wizard and the list. The frame holds
// no data: it rebuilds its rows whenever the list tells its listeners of a
// change. Nothing can be dropped on it.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "EPR/GUI/Quenlar.GuiContainer.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ObjectContext.h"

#include <QWidget>
#include <memory>

class ILog;
class ISQL;
class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QToolBar;
class QToolButton;
class TADREntry;
class TAdverseDrugReactionList;
class TCustomListControlPainter;
class TfrmAddAdverseDrugReaction;

class TfrmAdverseDrugReactionList : public QWidget,
                                    public IEprViewer,
                                    public IGuiModule,
                                    public IListener,
                                    public IObjectContext,
                                    public IObjectContextActions,
                                    public IVariantDictionary,
                                    public IGuiTeardown
{
    Q_OBJECT

public:
    // Attaches itself to the reaction list (not owned); BeforeDestruction
    // or the destructor detaches it.
    TfrmAdverseDrugReactionList(QWidget* AOwner, TAdverseDrugReactionList* ADrugReactionList, ISQL* ASQL,
                                ILog* ALog);
    ~TfrmAdverseDrugReactionList() override;

    // The wizard that adds and edits (not owned; null: add and edit do
    // nothing).
    void SetAdrWizard(TfrmAddAdverseDrugReaction* AWizard) { fAdrWizard = AWizard; }

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return FUsable; }
    QWidget* Control() override { return this; }
    // "Bivirkningsmodul".
    QString FriendlyName() override;
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IEprViewer
    TEprViewerClass ViewerClass() override { return TEprViewerClass::cvAllergy; }
    // IGuiTeardown: lets go of the reaction list and the painter.
    void BeforeDestruction() override;

    // IListener: the rows are built again from the reaction list, sorted.
    void AfterUpdate(QObject* ASender) override;

    // IObjectContext: the selected reaction, or null.
    QObject* GetCurrent() override;
    bool AnythingSelected() override;
    // The selected reaction; EAbort "Du må markere en bivirkning i listen
    // for å utføre denne operasjonen." when none is.
    TADREntry* SelectedReaction();

    // IObjectContextActions; none raises.
    void actAddObjectExecute() override;
    void actEditObjectExecute() override;
    void actDeleteObjectExecute() override;

    // IVariantDictionary: "TEXT" and "HTML" (any case) give the reactions
    // at least unlikely, as text or HTML.
    bool TryGetValue(const QString& AName, QVariant& AValue) override;

    QWidget* panTitle;
    QLabel* lblCaveHeader;
    QLabel* lblHdrInfo;
    QToolBar* tbrCAVE;
    QToolButton* btnAddAdverseDrugReaction;
    QToolButton* btnHistory;
    QToolButton* btnEditAdverseDrugReaction;
    QToolButton* btnDeleteAdverseDrugReaction;
    QWidget* panChecks;
    QCheckBox* cbShowAll;
    QCheckBox* cbSimple;
    QListWidget* lbADRs;
    QMenu* mnuEditList;
    QLabel* lblInfoBottom;
    QAction* actAddObject;
    QAction* actEditObject;
    QAction* actDeleteObject;
    QAction* actHistory;

protected:
    // Refuses every drag over the list and every drop on it.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void RunAction(const QString& AName, const std::function<void()>& AWork);

    TAdverseDrugReactionList* fAdverseDrugReactions;
    ISQL* fSQL;
    ILog* fLog;
    TfrmAddAdverseDrugReaction* fAdrWizard = nullptr;
    std::unique_ptr<TCustomListControlPainter> fListBoxController;
    bool FUsable = false;
    bool fAttached = false;
};
