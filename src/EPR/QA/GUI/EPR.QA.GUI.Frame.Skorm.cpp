#include "EPR/QA/GUI/EPR.QA.GUI.Frame.Skorm.h"

#include "EPR/QA/EPR.QA.Collector.Standard.h"
#include "EPR/QA/EPR.QA.Collector.VarSet.h"
#include "EPR/QA/EPR.QA.DataPoint.SkormConsent.h"
#include "EPR/QA/EPR.QA.DataPoint.SkormSmoking.h"
#include "EPR/QA/EPR.QA.Matrix.h"
#include "EPR/QA/EPR.QA.PointFactory.h"
#include "EPR/QA/GUI/EPR.QA.GUI.Grid.Study.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.StandardIcon.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The background of a consent item's empty cell.
constexpr TColor EmptyConsentColor = RGB(255, 255, 224);

} // namespace

TfrmQaSkorm::TfrmQaSkorm(QWidget* AOwner, ISQL* ASQL, ISettings* ASettings, ILog* ALog)
    : QFrame(AOwner), fSettings(ASettings), fSQL(ASQL), fLog(ALog)
{
    setObjectName(QStringLiteral("frmQaSkorm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header: the population's description on the left, "Info" on the
    // right.
    lblHeader = CreateHeaderPanel(this, QStringLiteral("panHeader"), QStringLiteral("lblHeader"),
                                  QStringLiteral("Mine siste pasienter"), panHeader);
    panHeader->setFixedHeight(27);
    lblHeader->setContentsMargins(8, 0, 0, 0);
    lblHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblInfo = new QLabel(QStringLiteral("Info"), panHeader);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setContentsMargins(0, 0, 8, 0);
    lblInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panHeader->layout()->addWidget(lblInfo);
    layout->addWidget(panHeader);

    // The tool bar with "Oppdater".
    actRefresh = new QAction(StandardIcon(style(), QStyle::SP_BrowserReload), QStringLiteral("Oppdater"), this);
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->addAction(actRefresh);
    ToolButton1 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(actRefresh));
    if (ToolButton1)
    {
        ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
        ToolButton1->setMinimumSize(53, 44);
    }
    layout->addWidget(ToolBar1);
    connect(actRefresh, &QAction::triggered, this, [this] { actRefreshExecute(); });

    // The grid's panel: the prompt until the grid shows.
    panGrid = new QWidget(this);
    panGrid->setObjectName(QStringLiteral("panGrid"));
    auto* gridLayout = new QVBoxLayout(panGrid);
    gridLayout->setContentsMargins(0, 2, 0, 0);
    gridLayout->setSpacing(0);
    lblPrompt = new QLabel(PromptText, panGrid);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(lblPrompt);
    layout->addWidget(panGrid, 1);

    // The point classes of the registry's variables.
    fCollectors = std::make_unique<TCollectorList>();
    fFactory = std::make_unique<TDataPointFactory>(&NewDataPoint<TDataPoint>);
    fFactory->RegisterClass(QStringLiteral("ITEM.SBP_UNSPEC"), &NewDataPoint<TSBPDatapoint>);
    fFactory->RegisterClass(QStringLiteral("ITEM.DBP_UNSPEC"), &NewDataPoint<TDBPDatapoint>);
    fFactory->RegisterClass(QStringLiteral("ITEM.BMI"), &NewDataPoint<TBMIDatapoint>);
    fFactory->RegisterClass(QStringLiteral("ITEM.SKORM_SMOKING"), &NewDataPoint<TSkormSmokingDatapoint>);
    fFactory->RegisterClass(QStringLiteral("LAB.HBA1C"), &NewDataPoint<THbA1cDatapoint>);
    fFactory->RegisterClass(QStringLiteral("LAB.CHOL"), &NewDataPoint<TCholDatapoint>);
    fFactory->RegisterClass(QStringLiteral("LAB.LDL"), &NewDataPoint<TLdlDatapoint>);
    fFactory->RegisterClass(QStringLiteral("ITEM.SKORM_CONSENT"), &NewDataPoint<TConsentDatapoint>);

    // The collectors; their columns appear in this order.
    TDataPointFactory* factory = fFactory.get();
    fCollectors->Add(std::make_unique<TAgeCollector>(QStringLiteral("Alder"), factory, fSQL, fLog));
    fCollectors->Add(std::make_unique<TVarSetCollector>(
        QStringLiteral("Samtykke"), QStringLiteral("SKORM_CONSENT,SKORM_DIAGNOSE_YYYY,SKORM_TYPE"), factory, fSQL,
        fLog));
    fCollectors->Add(std::make_unique<TVarSetCollector>(QStringLiteral("Røyking"), QStringLiteral("SKORM_SMOKING"),
                                                        factory, fSQL, fLog));
    fCollectors->Add(std::make_unique<TLabSetCollector>(QStringLiteral("Lipider"), QStringLiteral("CHOL,LDL,HDL"),
                                                        factory, fSQL, fLog));
    fCollectors->Add(std::make_unique<TLabSetCollector>(QStringLiteral("Andre"),
                                                        QStringLiteral("CREAT,HBA1C,UACR"), factory, fSQL, fLog));
    fCollectors->Add(std::make_unique<TVarSetCollector>(QStringLiteral("Høyde og vekt"),
                                                        QStringLiteral("HEIGHT,WEIGHT,BMI"), factory, fSQL, fLog));
    fCollectors->Add(std::make_unique<TVarSetCollector>(
        QStringLiteral("Blodtrykk"), QStringLiteral("SBP_UNSPEC,DBP_UNSPEC"), factory, fSQL, fLog));

    // The grid fills its panel, hidden behind the prompt until "Oppdater".
    fGrid = new TStudyOverviewGrid(nullptr, lblInfo, fSQL, fLog);
    fGrid->Prepare(panGrid, TAlign::alClient);
    fGrid->SetDataColWidth(40);
    for (const char* name : {"ITEM.SKORM_CONSENT", "ITEM.SKORM_DIAGNOSE_YYYY", "ITEM.SKORM_TYPE"})
        fGrid->AddEmptyColor(QLatin1String(name), EmptyConsentColor);
    ShowGrid(false);
}

TfrmQaSkorm::~TfrmQaSkorm()
{
    // The grid first (it points at the points the collectors made), then
    // the collectors, then the factory.
    delete fGrid;
    fGrid = nullptr;
    fCollectors.reset();
    fFactory.reset();
}

void TfrmQaSkorm::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmQaSkorm::ShowGrid(bool AVisible)
{
    fGrid->setVisible(AVisible);
    lblPrompt->setVisible(!AVisible);
}

void TfrmQaSkorm::AfterLogin(IDatabaseConnection* Sender)
{
    const QString className = ClassNameOf(typeid(*this));
    fLog->EnterMethod(className, QStringLiteral("AfterLogin"));
    // A population that cannot be read leaves the page empty and saying so;
    // the login goes on for the other modules.
    lblPrompt->setText(PromptText);
    try
    {
        // The study and the page's own population, each read once.
        fGrid->PrepareStudy(StudyName, fPopulationId);
        fGrid->Data()->AddDefaultCaptions();
        lblHeader->setText(fGrid->Data()->PopDescription());
    }
    catch (const std::exception& E)
    {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {className, QStringLiteral("AfterLogin"), ExceptionMessage(E)});
        lblPrompt->setText(QStringLiteral("Nøkkeltallene kunne ikke leses.\n%1").arg(ExceptionMessage(E)));
    }
    ShowGrid(false);
    fLog->LeaveMethod(className, QStringLiteral("AfterLogin"));
}

void TfrmQaSkorm::actRefreshExecute()
{
    fGrid->Data()->PreparePopulation(fPopulationId);
    for (const auto& collector : *fCollectors)
        fGrid->AddData(collector.get());
    fGrid->Lock();
    ShowGrid(true);
}

void TfrmQaSkorm::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderPanel(panHeader);
    AStyle->StyleHeaderLabel(lblHeader);
    AStyle->StyleSmallHeaderLabel(lblInfo);
    AStyle->StyleToolBar(ToolBar1);
    fGrid->UpdateStyle(AStyle);
}
