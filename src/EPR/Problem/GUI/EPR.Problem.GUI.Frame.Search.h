#pragma once
// TfrmProbSearch: searching a diagnosis code list by code or text, or
// picking from the user's most used codes ("Mest brukt"). The hits are
// drawn by the list painter with their code column; chapter headers stand
// before the codes they start and cannot be chosen. Double-clicking a hit
// adds its sister codes (same first three characters).
//
// A code typed with its dot after an upper-case letter and two digits
// ("E11.9") is searched without the dot ("E119").

#include "EPR/Problem/EPR.NomList.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Module.Interfaces.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Interfaces.ObjectContext.h"
#include "VMR/VMR.Problem.Interfaces.h"

#include <QWidget>
#include <functional>

class ILog;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class TCustomListControlPainter;

class TfrmProbSearch : public QWidget,
                       public IMetaProblem,
                       public IObjectContext,
                       public ILoginObserver,
                       public IListener,
                       public IGuiStyleObserver,
                       public IGuiInputFrame
{
    Q_OBJECT
    Q_PROPERTY(QString ProbCode READ GetProbCode)
    Q_PROPERTY(QString ProbName READ GetProbName)
    Q_PROPERTY(bool Valid READ Valid)

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // The finder is required.
    TfrmProbSearch(QWidget* AOwner, INomListFinder* AProblemFinder, ILog* ALog);
    ~TfrmProbSearch() override;

    // The selected hit: its code system (dxcNone when nothing is selected),
    // code and name.
    TDxSystem GetDxSystem() const override;
    QString GetProbCode() const override;
    QString GetProbName() const override;
    // A selectable hit is selected.
    bool Valid() const { return FValid; }
    int ListId() const { return FListId; }

    // Enter on a selected hit.
    TNotifyEvent OnNext;
    // Valid changed.
    TNotifyEvent OnValid;

    // IObjectContext: the selected hit.
    QObject* GetCurrent() override;
    bool AnythingSelected() override;

    // ILoginObserver: the favourites of the frame's list, then shown; a
    // failure is a silent warning.
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("TfrmProbSearch"); }
    QString GetDisplayName() const override { return QStringLiteral("Diagnosesøk"); }

    // Shows the favourites ("Mest brukt").
    void LoadFavorites(QObject* Sender);
    // Shows the search results.
    void LoadMatches(QObject* Sender);
    // Sets the list and the text and searches.
    void Search(int AListId, const QString& ASearchText);
    // Runs the search of the edit's text. A failure is shown to the user and
    // keeps the hits shown before.
    void btnDoSearchClick();
    void lbHitsClick();
    void lbHitsDblClick();
    // The edit changed: the search button shows while there is text; an
    // empty edit shows the favourites.
    void edtSearchChange();

    // The text sent to the search for what the user typed.
    static QString SearchTextOf(const QString& ATyped);

    // IGuiInputFrame
    void FocusHere() override;
    void Prepare(QWidget* AParent, TAlign ALayout) override;
    // IGuiStyleObserver
    void UpdateStyle(IGuiStyle* AStyle) override;
    // IListener: empties the edit and the hits.
    void AfterUpdate(QObject* ASender) override;

    // The components.
    QLabel* lblSearchHead = nullptr;
    QLabel* lblSearchText = nullptr;
    QLabel* lblHitInfo = nullptr;
    QLineEdit* edtSearch = nullptr;
    QAction* actSearch = nullptr;
    QListWidget* lbHits = nullptr;
    QWidget* panInfo = nullptr;
    QLabel* lblInfo = nullptr;

    // The list now shown.
    const TMetaProblemList& CurrentList() const { return *FCurrList; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // The hit under the list box's current row, or nullptr.
    TMetaProblem* SelectedHit() const;
    void ShowList(TMetaProblemList* AList);
    void UpdateValid();

    TCustomListControlPainter* fListBoxController = nullptr;
    int FListId = 4;
    bool FValid = false;
    INomListFinder* FProblemFinder;
    ILog* FLog;
    TMetaProblemList* FCurrList;
    TMetaProblemList FProbTemplateList;
    TOwned<TMetaProblem> FTemplate;
    TMetaProblemList FSearchResults;
};
