#pragma once
// TfrmDrugSearch: the search page of the start wizard. With an empty search
// text it lists the entries of the current selection list (a named
// statement, "Standardbehandling" in the wizard); a typed text searches the
// drug catalogue by name (or ATC code) and strength ("Pinex 500"). The entry
// the user picks is copied into DrugOrderTemplate, which the wizard saves
// from; Valid tells whether one was picked.
//
// A failing list or search is logged as a silent warning; the frame keeps
// whatever it showed and stays usable. A search without hits leaves Valid
// and the chosen entry as they were.

#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/Service/Ovrane.Classes.Tokenizer.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ObjectContext.h"

#include <QFrame>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ILog;
class IGuiStyle;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QWidget;
class TCustomListControlPainter;
class TDrugEntity;
class TDrugTreatmentTemplate;

// One named selection list: its caption and the statement giving its rows.
class TDrugSelectionType
{
public:
    TDrugSelectionType(const QString& ACaption, const QString& ASQL);

    const QString& Caption() const { return FCaption; }
    const QString& SQL() const { return FSQL; }
    void SetSQL(const QString& AValue) { FSQL = AValue; }

private:
    QString FCaption;
    QString FSQL;
};

// The known selection lists by caption; owns them.
class TDrugSelectionList
{
public:
    bool Contains(const QString& ACaption) const { return FItems.count(ACaption) > 0; }
    // Null when unknown.
    TDrugSelectionType* Find(const QString& ACaption) const;
    TDrugSelectionType* Add(const QString& ACaption, const QString& ASQL);
    int Count() const { return int(FItems.size()); }

private:
    std::map<QString, std::unique_ptr<TDrugSelectionType>> FItems;
};

class TfrmDrugSearch : public QFrame, public IObjectContext, public ILoginObserver
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // Without a finder the search controls are hidden.
    TfrmDrugSearch(QWidget* AOwner, IDrugFinder* ADrugFinder, ISQL* ADatabase, ILog* ALog);
    ~TfrmDrugSearch() override;

    void Prepare(QWidget* AParent, TAlign ALayout);
    // Makes the named list (new, or with a new statement) the current one
    // and shows its rows.
    void UseList(const QString& ACaption, const QString& ASQL);
    // Empties the search text and the hits, then updates Valid.
    void Clear();
    void FocusHere();
    // The frame takes its fonts from the parent's style.
    void UpdateStyle(IGuiStyle* AStyle);

    // ILoginObserver: reloads the current list.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override;
    QString GetDisplayName() const override { return QStringLiteral("Preparatsøk"); }

    // IObjectContext: the selected hit.
    QObject* GetCurrent() override;
    bool AnythingSelected() override;

    TDrugTreatmentTemplate* DrugOrderTemplate() const { return fDrugOrderTemplate.get(); }
    bool Valid() const { return fValid; }
    // The caption of the list last chosen through UseList.
    const QString& QuickList() const { return fQuickList; }
    const TDrugSelectionList& SelectionList() const { return *fDrugSelectionList; }
    // The entity behind a hit object (GetCurrent), or null.
    static TDrugEntity* EntityOf(QObject* AHit);

    TNotifyEvent OnNext;
    TNotifyEvent OnValid;

    // Handlers.
    void Search();
    void edtSearchChange();
    // Enter searches.
    void edtSearchKeyPress(int AKey);
    void lbHitsClick();
    void lbHitsDblClick();
    // Enter on a selected hit confirms it.
    void lbHitsKeyPress(int AKey);

    QLabel* lblSearchHead = nullptr;
    QLabel* lblSearchText = nullptr;
    QLabel* lblHitInfo = nullptr;
    QListWidget* lbHits = nullptr;
    QWidget* panSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnSearch = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // A handler for a signal: a failure is shown, never passed to the
    // event loop.
    template <typename F> std::function<void()> Guarded(F AHandler)
    {
        return [this, AHandler] {
            try {
                AHandler();
            } catch (const std::exception& e) {
                GuardFailed(e);
            }
        };
    }
    void GuardFailed(const std::exception& AError);
    class THit;
    // Refills lbHits from the objects of AList.
    void ShowObjects(const std::vector<std::unique_ptr<THit>>& AList);
    // Runs the current selection's statement into the template list; a
    // failure is logged and leaves the list empty.
    void LoadSelection(const QString& AOperation);
    // UseList's steps: empty, load, show.
    void Reload(const QString& AOperation);
    // Step 3: caption and rows of the current selection.
    void ShowSelection();
    void UpdateValidity();

    IDrugFinder* fDrugFinder;
    ISQL* FSQL;
    ILog* fLog;
    TCustomListControlPainter* fListBoxController;
    std::unique_ptr<TDrugSelectionList> fDrugSelectionList;
    TDrugSelectionType* fCurrSelection = nullptr;
    QString fQuickList;
    // The rows of the current selection list and the catalogue hits, each
    // with the list-box object that shows it.
    std::vector<std::unique_ptr<THit>> fDrugTemplateList;
    std::vector<std::unique_ptr<THit>> fSearchResults;
    std::unique_ptr<TDrugTreatmentTemplate> fDrugOrderTemplate;
    bool fValid = false;
    int fLCID = 0;
    TTokenizer fTokens;
};
