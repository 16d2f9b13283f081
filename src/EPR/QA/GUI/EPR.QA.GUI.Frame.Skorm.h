#pragma once
// TfrmQaSkorm ("Pasientstatus"): the registry page of the diabetes
// registry. A header with the population's description, a tool bar with
// "Oppdater" and the study overview grid: one row per person of the
// population, one column per registry variable, each cell coloured by its
// point's rule. After every login the population is read and the grid
// waits hidden behind a prompt; "Oppdater" reads the population again, runs
// the seven collectors and shows the grid. The page never refreshes by
// itself.

#include "EPR/GUI/EPR.GUI.Modules.Interfaces.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"

#include <QFrame>
#include <memory>

class ILog;
class ISettings;
class ISQL;
class QAction;
class QLabel;
class QToolBar;
class QToolButton;
class TCollectorList;
class TDataPointFactory;
class TStudyOverviewGrid;

class TfrmQaSkorm : public QFrame, public IGuiModule, public ILoginObserver
{
    Q_OBJECT
    Q_CLASSINFO("Unit", "EPR.QA.GUI.Frame.Skorm")
    Q_PROPERTY(int PopulationId READ PopulationId WRITE SetPopulationId)

public:
    // The study whose registry the page shows.
    static inline const QString StudyName = QStringLiteral("SKORM");
    static inline const QString PromptText = QStringLiteral("Klikk oppdater for å vise oversikten...");

    // Builds the point factory, the seven collectors and the grid.
    TfrmQaSkorm(QWidget* AOwner, ISQL* ASQL, ISettings* ASettings, ILog* ALog);
    ~TfrmQaSkorm() override;

    // ILoginObserver: the study, the captions and the population; the grid
    // is hidden behind the prompt until "Oppdater".
    void AfterLogin(IDatabaseConnection* Sender) override;
    QString GetNamePath() const override { return QStringLiteral("Pasientstatus"); }
    QString GetDisplayName() const override { return QStringLiteral("Pasientstatus"); }

    // IGuiModule
    void UpdateStyle(IGuiStyle* AStyle) override;
    bool Usable() override { return true; }
    QWidget* Control() override { return this; }
    QString FriendlyName() override { return QStringLiteral("Pasientstatus"); }
    void Prepare(QWidget* AParent, TAlign ALayout) override;

    // "Oppdater": the population again, every collector in order, Lock;
    // the grid shows.
    void actRefreshExecute();

    int PopulationId() const { return fPopulationId; }
    void SetPopulationId(int AValue) { fPopulationId = AValue; }
    TStudyOverviewGrid* Grid() const { return fGrid; }
    TCollectorList* Collectors() const { return fCollectors.get(); }
    TDataPointFactory* Factory() const { return fFactory.get(); }

    QWidget* panHeader = nullptr;
    QLabel* lblHeader = nullptr;
    QLabel* lblInfo = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QAction* actRefresh = nullptr;
    QWidget* panGrid = nullptr;
    // The prompt panGrid shows while the grid is hidden.
    QLabel* lblPrompt = nullptr;

private:
    void ShowGrid(bool AVisible);

    TStudyOverviewGrid* fGrid = nullptr; // a child of panGrid, freed first
    std::unique_ptr<TDataPointFactory> fFactory;
    std::unique_ptr<TCollectorList> fCollectors;
    ISettings* fSettings;
    ISQL* fSQL;
    ILog* fLog;
    int fPopulationId = 1;
};
