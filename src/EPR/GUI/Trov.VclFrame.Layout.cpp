#include "EPR/GUI/Trov.VclFrame.Layout.h"

#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclForm.FontDialog.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorSet.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.LinkLabel.h"
#include "LIB/Service/Ovrane.Download.Thread.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

TVersionCheckStarter& Starter()
{
    static TVersionCheckStarter Value;
    return Value;
}

bool& ThreadEnabled()
{
    static bool Value = false;
    return Value;
}

template <typename T> T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

QWidget* Panel(const char* AName, QWidget* AParent = nullptr)
{
    return Named(new QWidget(AParent), AName);
}

QSplitter* Splitter(const char* AName, Qt::Orientation AOrientation)
{
    auto* Result = Named(new QSplitter(AOrientation), AName);
    Result->setChildrenCollapsible(false);
    Result->setHandleWidth(7);
    return Result;
}

// Width of the right-hand columns before the user moved their sizers.
constexpr int cMenuWidth = 240;
// Below this height a restored reminder pane counts as collapsed.
constexpr int cMinAlertsHeight = 80;
constexpr int cMinSidePanelWidth = 160;
// The main menu keeps room for its group headers and the buttons of the
// open group, however little a stored splitter position left it.
constexpr int cMinMenuHeight = 260;

// Puts a right-hand size panel beside the page's main part: the user drags
// the sizer between them, and a wider window widens only the main part.
void AddSizePanel(QWidget* APage, QWidget* AMain, QWidget* ASidePanel, int AWidth)
{
    auto* Sizer = new QSplitter(Qt::Horizontal);
    Sizer->setObjectName(APage->objectName() + QStringLiteral("Sizer"));
    Sizer->setChildrenCollapsible(false);
    Sizer->setHandleWidth(7);
    Sizer->addWidget(AMain);
    Sizer->addWidget(ASidePanel);
    Sizer->setStretchFactor(0, 1);
    Sizer->setStretchFactor(1, 0);
    ASidePanel->setMinimumWidth(cMinSidePanelWidth);
    Sizer->setSizes({4 * AWidth, AWidth});
    auto* Layout = new QHBoxLayout(APage);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Sizer);
}

void SetTag(QWidget* AControl, int ATag)
{
    AControl->setProperty("Tag", ATag);
}

void SetPanelColor(QWidget* APanel, const QColor& AColor)
{
    APanel->setAutoFillBackground(true);
    QPalette P = APanel->palette();
    P.setColor(QPalette::Window, AColor);
    APanel->setPalette(P);
}

// The darker grey of three-dimensional shadows.
const QColor DarkShadow(105, 105, 105);

} // namespace

void TfrmTeskPages::SetVersionCheckStarter(TVersionCheckStarter AStarter)
{
    Starter() = std::move(AStarter);
}

void TfrmTeskPages::SetVersionCheckThreadEnabled(bool AValue)
{
    ThreadEnabled() = AValue;
}

bool TfrmTeskPages::Used(const QWidget* AControl)
{
    return AControl && AControl->property("Tag").toInt() == 1;
}

TfrmTeskPages::TfrmTeskPages(QWidget* AOwner, ILog* ALog, ISettings* ASettings,
                             IStudySelector* AStudySelector)
    : QWidget(AOwner), FLog(ALog ? ALog : GlobalLog()), FSettings(ASettings), FStudySelector(AStudySelector)
{
    setObjectName(QStringLiteral("frmTeskPages"));
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->setSpacing(0);

    pgMain = Named(new QTabWidget, "pgMain");
    Outer->addWidget(pgMain, 1);

    // Population page.
    tbsPopulation = Panel("tbsPopulation");
    splPatientsAndNews = Splitter("splPatientsAndNews", Qt::Horizontal);
    panFind = Panel("panFind");
    panNews = Panel("panNews");
    splPatientsAndNews->addWidget(panFind);
    splPatientsAndNews->addWidget(panNews);
    splPatientsAndNews->setStretchFactor(1, 1);
    panMenuAndReports = Panel("panMenuAndReports");
    splMenu = Splitter("splMenu", Qt::Vertical);
    panMenu = Panel("panMenu");
    // The header panel on top of the menu; the style gives it its height.
    CreateHeaderPanel(panMenu, QStringLiteral("hdrMainMenu"), QStringLiteral("lblMainMenu"),
                      QStringLiteral(" Hovedmeny"), hdrMainMenu);
    SetParentAligned(hdrMainMenu, panMenu, TAlign::alTop);
    panReports = Panel("panReports");
    splMenu->addWidget(panMenu);
    splMenu->addWidget(panReports);
    // The menu takes what the reports leave; neither shrinks to a strip.
    splMenu->setStretchFactor(0, 1);
    splMenu->setStretchFactor(1, 0);
    panMenu->setMinimumHeight(cMinMenuHeight);
    (new QVBoxLayout(panMenuAndReports))->addWidget(splMenu);
    panMenuAndReports->layout()->setContentsMargins(0, 0, 0, 0);
    AddSizePanel(tbsPopulation, splPatientsAndNews, panMenuAndReports, cMenuWidth);

    // Clinical-data page.
    tbsData = Panel("tbsData");
    splMain = Splitter("splMain", Qt::Horizontal);
    splEventsAndAlerts = Splitter("splEventsAndAlerts", Qt::Vertical);
    panEvents = Panel("panEvents");
    panAlerts = Panel("panAlerts");
    splEventsAndAlerts->addWidget(panEvents);
    splEventsAndAlerts->addWidget(panAlerts);
    panViews = Panel("panViews");
    pgViews = Named(new QTabWidget, "pgViews");
    pgViews->setTabPosition(QTabWidget::South);
    tbsFormInput = Panel("tbsFormInput");
    tbsOverview = Panel("tbsOverview");
    tbsChronology = Panel("tbsChronology");
    tbsNote = Panel("tbsNote");
    pgViews->addTab(tbsFormInput, QStringLiteral("Skjema"));
    pgViews->addTab(tbsOverview, QStringLiteral("Oversikt"));
    pgViews->addTab(tbsChronology, QStringLiteral("Kronologi"));
    pgViews->addTab(tbsNote, QStringLiteral("Eksport"));
    pgViews->setTabVisible(pgViews->indexOf(tbsNote), false);
    auto* ViewsLayout = new QVBoxLayout(panViews);
    ViewsLayout->setContentsMargins(0, 0, 0, 0);
    ViewsLayout->addWidget(pgViews);
    splMain->addWidget(splEventsAndAlerts);
    splMain->addWidget(panViews);
    splMain->setStretchFactor(1, 1);
    panRight = Panel("panRight");
    splProblemsAndDrugs = Splitter("splProblemsAndDrugs", Qt::Vertical);
    panDiagnose = Panel("panDiagnose");
    pgDrugs = Named(new QTabWidget, "pgDrugs");
    tbsDrug = Panel("tbsDrug");
    tbsRx = Panel("tbsRx");
    tbsADR = Panel("tbsADR");
    pgDrugs->addTab(tbsDrug, QStringLiteral("I bruk"));
    pgDrugs->addTab(tbsRx, QStringLiteral("Resept"));
    pgDrugs->addTab(tbsADR, QStringLiteral("Bivirkning"));
    splProblemsAndDrugs->addWidget(panDiagnose);
    splProblemsAndDrugs->addWidget(pgDrugs);
    // The problem list keeps room for a handful of rows above the drugs,
    // whatever its frame asks for.
    splProblemsAndDrugs->setStretchFactor(0, 2);
    splProblemsAndDrugs->setStretchFactor(1, 3);
    splProblemsAndDrugs->setSizes({200, 300});
    panCaveSizer = Panel("panCaveSizer");
    auto* RightLayout = new QVBoxLayout(panRight);
    RightLayout->setContentsMargins(0, 0, 0, 0);
    RightLayout->addWidget(splProblemsAndDrugs, 1);
    RightLayout->addWidget(panCaveSizer);
    AddSizePanel(tbsData, splMain, panRight, cMenuWidth);

    tbsLab = Panel("tbsLab");
    tbsMessages = Panel("tbsMessages");
    tbsQA = Panel("tbsQA");
    panQa = Panel("panQa");
    (new QVBoxLayout(tbsQA))->addWidget(panQa);

    pgMain->addTab(tbsPopulation, QStringLiteral("Populasjon"));
    pgMain->addTab(tbsData, QStringLiteral("Kliniske data"));
    pgMain->addTab(tbsLab, QStringLiteral("Labdata"));
    pgMain->addTab(tbsMessages, QStringLiteral("Meldinger"));
    pgMain->addTab(tbsQA, QStringLiteral("Nøkkeltall"));

    // Bottom bar.
    panBottom = Panel("panBottom");
    auto* BottomLayout = new QHBoxLayout(panBottom);
    BottomLayout->setContentsMargins(0, 0, 0, 0);
    BottomLayout->setSpacing(0);
    panBottomLeft = Panel("panBottomLeft");
    lblProjectName = Named(new QLabel(QStringLiteral("Fagjournal: (ikke valgt)")), "lblProjectName");
    lblProjectName->setCursor(Qt::PointingHandCursor);
    btnSetColors = Named(new QToolButton, "btnSetColors");
    btnSetColors->setText(QStringLiteral("Farger"));
    btnSetFont = Named(new QToolButton, "btnSetFont");
    btnSetFont->setText(QStringLiteral("Skrift"));
    auto* LeftLayout = new QHBoxLayout(panBottomLeft);
    LeftLayout->setContentsMargins(4, 1, 4, 1);
    LeftLayout->addWidget(lblProjectName, 1);
    LeftLayout->addWidget(btnSetColors);
    LeftLayout->addWidget(btnSetFont);
    panMiddleBottom = Panel("panMiddleBottom");
    lblStatus = Named(new QLabel, "lblStatus");
    cbHideSidepanels = Named(new QCheckBox(QStringLiteral("Skjul sidepaneler")), "cbHideSidepanels");
    auto* MiddleLayout = new QHBoxLayout(panMiddleBottom);
    MiddleLayout->setContentsMargins(4, 1, 4, 1);
    MiddleLayout->addWidget(lblStatus, 1);
    MiddleLayout->addWidget(cbHideSidepanels);
    panBottomRight = Panel("panBottomRight");
    lblVersionInfo = Named(new QLabel(QStringLiteral("Version info")), "lblVersionInfo");
    btnShowLog = Named(new QToolButton, "btnShowLog");
    btnShowLog->setText(QStringLiteral("Logg"));
    panUpdateColor = Panel("panUpdateColor");
    panUpdateColor->setFixedSize(12, 12);
    auto* RightBottomLayout = new QHBoxLayout(panBottomRight);
    RightBottomLayout->setContentsMargins(4, 1, 4, 1);
    RightBottomLayout->addWidget(lblVersionInfo, 1);
    RightBottomLayout->addWidget(btnShowLog);
    RightBottomLayout->addWidget(panUpdateColor);
    BottomLayout->addWidget(panBottomLeft);
    BottomLayout->addWidget(panMiddleBottom, 1);
    BottomLayout->addWidget(panBottomRight);
    Outer->addWidget(panBottom);

    for (QWidget* Site :
         {panFind,      panNews,     panMenu,       panReports,   panEvents,   panAlerts,
          tbsFormInput, tbsOverview, tbsChronology, tbsNote,      panDiagnose, static_cast<QWidget*>(pgDrugs),
          tbsDrug,      tbsRx,       tbsADR,        panCaveSizer, tbsLab,      tbsMessages,
          tbsQA,        panQa})
        SetTag(Site, 0);

    // The layout's construction steps.
    FSplitterWidth = splPatientsAndNews->handleWidth();
    panFind->resize(240, panFind->height());
    splMain->setSizes({240, 760});
    splPatientsAndNews->setSizes({240, 760});
    for (QWidget* Page : {tbsPopulation, tbsData, tbsLab, tbsMessages, tbsQA}) {
        if (!Page->layout())
            new TAlignLayout(Page);
        Page->layout()->setContentsMargins(FSplitterWidth, FSplitterWidth, FSplitterWidth, FSplitterWidth);
    }
    SetInnerTabVisible(pgDrugs, tbsRx, false);
    SetInnerTabVisible(pgDrugs, tbsDrug, false);
    SetInnerTabVisible(pgDrugs, tbsADR, false);
    for (QWidget* Watched : {panFind, panEvents, panMenu, panRight})
        Watched->installEventFilter(this);
    lblProjectName->installEventFilter(this);
    panBottomRight->installEventFilter(this);

    connect(pgMain, &QTabWidget::currentChanged, this, &TfrmTeskPages::tabSetChange);
    connect(pgMain, &QTabWidget::tabCloseRequested, this, [this](int) { pgMainClose(); });
    connect(btnSetColors, &QToolButton::clicked, this, &TfrmTeskPages::btnSetColorsClick);
    connect(btnSetFont, &QToolButton::clicked, this, &TfrmTeskPages::btnSetFontClick);
    connect(btnShowLog, &QToolButton::clicked, this, &TfrmTeskPages::panBottomRightDblClick);
    connect(cbHideSidepanels, &QCheckBox::clicked, this, &TfrmTeskPages::cbHideSidepanelsClick);
    connect(splMain, &QSplitter::splitterMoved, this, [this] { LeftColChanged(); });
    connect(splPatientsAndNews, &QSplitter::splitterMoved, this, [this] { LeftColChanged(); });

    ArrangeSidePanels();
    LeftColChanged();
    RightColChanged();
    LinkLabelHandler()->Attach(lblProjectName);
    AfterStudyChange(nullptr);
}

TfrmTeskPages::~TfrmTeskPages()
{
    FVersionCheck.reset();
    for (QWidget* Watched : {panFind, panEvents, panMenu, panRight})
        Watched->removeEventFilter(this);
    LinkLabelHandler()->Detach(lblProjectName);
}

void TfrmTeskPages::Prepare(QWidget* AParent, TAlign)
{
    if (AParent) {
        setPalette(AParent->palette());
        SetParentAligned(this, AParent, TAlign::alClient);
    }
    AfterPersonOpen(nullptr);
    const QString Section = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const bool Check = FSettings ? FSettings->ReadBool(TSettingsScope::ssInstall, Section,
                                                       QStringLiteral("VersionCheck"), true)
                                 : true;
    if (Check) {
        lblVersionInfo->setText(QStringLiteral("Versjon ?"));
        SetPanelColor(panUpdateColor, Qt::white);
        StartVersionCheck();
    } else {
        lblVersionInfo->setText(
            QStringLiteral("Versjon %1 (lokal)").arg(QString::fromLatin1(QUENLAR_VERSION)));
        QPalette P = lblVersionInfo->palette();
        P.setColor(QPalette::WindowText, DarkShadow);
        lblVersionInfo->setPalette(P);
        SetPanelColor(panUpdateColor, DarkShadow);
    }
}

void TfrmTeskPages::StartVersionCheck()
{
    if (!Starter() && !ThreadEnabled())
        return;
    const QString Source =
        FSettings ? FSettings->ReadString(TSettingsScope::ssInstall, QStringLiteral("Update"),
                                          QStringLiteral("SourceExeName"), QStringLiteral("QuenlarSkorm.exe"))
                  : QStringLiteral("QuenlarSkorm.exe");
    const int AccessType = FSettings
                               ? FSettings->ReadInteger(TSettingsScope::ssInstall, QStringLiteral("WinInet"),
                                                        QStringLiteral("AccessType"), 0)
                               : 0;
    if (!Starter()) {
        const TAccessType Access =
            AccessType >= 1 && AccessType <= 4 ? TAccessType(AccessType) : TAccessType::atPreconfig;
        // The callback arrives through the event loop; freeing the check
        // (with the layout) stops it and drops the outcome.
        FVersionCheck = std::make_unique<TVersionCheckThread>(
            Access, Source, QCoreApplication::applicationFilePath(),
            [this](TVersionCheckThread* AThread) {
                ApplyVersionResult(AThread->UpdateStatus(), AThread->LocalFileVersion());
            },
            FLog, FSettings);
        return;
    }
    // The outcome reaches the layout only through the event loop, and only
    // while the layout lives.
    QPointer<TfrmTeskPages> Self(this);
    Starter()(AccessType, QCoreApplication::applicationFilePath(), Source,
              [Self](TVersionCheckResult AResult, const QString& AVersion) {
                  QMetaObject::invokeMethod(
                      qApp,
                      [Self, AResult, AVersion] {
                          if (Self)
                              Self->ApplyVersionResult(AResult, AVersion);
                      },
                      Qt::QueuedConnection);
              });
}

void TfrmTeskPages::ApplyVersionResult(TVersionCheckResult AResult, const QString& ALocalVersion)
{
    QString Text;
    QColor Patch;
    switch (AResult) {
    case TVersionCheckResult::vcMatchingVersions:
        Text = QStringLiteral("Versjon %1 (oppdatert)");
        Patch = QColor(0xC7, 0xF2, 0x79);
        break;
    case TVersionCheckResult::vcRemoteIsNewer:
        Text = QStringLiteral("Versjon %1 (foreldet)");
        Patch = QColor(0xFF, 0xC0, 0x80);
        break;
    case TVersionCheckResult::vcLocalIsNewer:
        Text = QStringLiteral("Versjon %1 (pilot)");
        Patch = QColor(0x76, 0x9A, 0xEB);
        break;
    case TVersionCheckResult::vcError:
        Text = QStringLiteral("Versjon %1 (frakoblet)");
        Patch = QColor(0xFF, 0x80, 0x84);
        break;
    case TVersionCheckResult::vcUnknown:
        return;
    }
    lblVersionInfo->setText(Text.arg(ALocalVersion));
    SetPanelColor(panUpdateColor, Patch);
}

QWidget* TfrmTeskPages::SiteOf(TEprViewerClass AViewer) const
{
    QWidget* Site = nullptr;
    switch (AViewer) {
    case TEprViewerClass::cvCaseList:
        Site = panFind;
        break;
    case TEprViewerClass::cvProblem:
        Site = panDiagnose;
        break;
    case TEprViewerClass::cvDrug:
        Site = tbsDrug;
        break;
    case TEprViewerClass::cvAllergy:
        Site = tbsADR;
        break;
    case TEprViewerClass::cvCAVE:
        Site = panCaveSizer;
        break;
    case TEprViewerClass::cvPrescribe:
        Site = tbsRx;
        break;
    case TEprViewerClass::cvAlert:
        Site = panAlerts;
        break;
    case TEprViewerClass::cvEvent:
        Site = panEvents;
        break;
    case TEprViewerClass::cvLab:
        Site = tbsLab;
        break;
    case TEprViewerClass::cvHomepage:
        Site = tbsOverview;
        break;
    case TEprViewerClass::cvReports:
        Site = panReports;
        break;
    case TEprViewerClass::cvChronology:
        Site = tbsChronology;
        break;
    case TEprViewerClass::cvCRF:
        Site = tbsFormInput;
        break;
    case TEprViewerClass::cvMenu:
        Site = panMenu;
        break;
    case TEprViewerClass::cvNews:
        Site = panNews;
        break;
    case TEprViewerClass::cvInbox:
        Site = tbsMessages;
        break;
    case TEprViewerClass::cvQA:
        Site = panQa;
        break;
    case TEprViewerClass::cvExport:
        Site = tbsNote;
        break;
    case TEprViewerClass::cvNone:
        break;
    }
    return Site;
}

QWidget* TfrmTeskPages::GetSite(TEprViewerClass AViewer, QWidget*)
{
    QWidget* Site = SiteOf(AViewer);
    if (Site == tbsMessages)
        SetTabVisible(tbsMessages, true);
    else if (Site == panQa)
        SetTabVisible(tbsQA, true);
    else if (Site == tbsNote)
        SetInnerTabVisible(pgViews, tbsNote, true);
    if (!Site)
        throw EInvalidOperation(QStringLiteral("%1.GetSite: Sorry, no site available for this viewer class")
                                    .arg(QStringLiteral("TfrmTeskPages")));
    if (Site == tbsDrug || Site == tbsADR || Site == tbsRx) {
        SetInnerTabVisible(pgDrugs, Site, true);
        SetTag(pgDrugs, 1);
        // The drugs in use come first, whichever tab was placed last.
        if (pgDrugs->isTabVisible(pgDrugs->indexOf(tbsDrug)))
            pgDrugs->setCurrentWidget(tbsDrug);
    }
    SetTag(Site, 1);
    ArrangeSidePanels();
    return Site;
}

void TfrmTeskPages::ReleaseSite(TEprViewerClass AViewer)
{
    QWidget* Site = SiteOf(AViewer);
    if (!Site)
        return;
    SetTag(Site, 0);
    if (Site == tbsDrug || Site == tbsADR || Site == tbsRx) {
        SetInnerTabVisible(pgDrugs, Site, false);
        if (!Used(tbsDrug) && !Used(tbsADR) && !Used(tbsRx))
            SetTag(pgDrugs, 0);
    } else if (Site == panQa) {
        SetTabVisible(tbsQA, false);
    } else if (Site == tbsLab || Site == tbsMessages) {
        SetTabVisible(Site, false);
    } else if (pgViews->indexOf(Site) >= 0) {
        SetInnerTabVisible(pgViews, Site, false);
    }
    ArrangeSidePanels();
}

void TfrmTeskPages::SetTabVisible(QWidget* ATab, bool AVisible)
{
    pgMain->setTabVisible(pgMain->indexOf(ATab), AVisible);
}

void TfrmTeskPages::SetInnerTabVisible(QTabWidget* APages, QWidget* ATab, bool AVisible)
{
    APages->setTabVisible(APages->indexOf(ATab), AVisible);
}

bool TfrmTeskPages::PatientOpen() const
{
    return FPatientOpen;
}

void TfrmTeskPages::FocusFrame(TEprViewerClass AClass, bool& ADone)
{
    if (ADone)
        return;
    QWidget* Frame = GlobalModuleCatalog().GetViewer(AClass);
    if (!Frame)
        return;
    auto* PatientFrame = dynamic_cast<IEprPatientFrame*>(Frame);
    if (!PatientFrame)
        throw EInvalidOperation(QStringLiteral("GetPatientFrame failed for %1").arg(ClassName(Frame)));
    PatientFrame->FocusHere();
    ADone = true;
}

void TfrmTeskPages::AfterPersonOpen(IPersonId* APatient)
{
    FPatient = APatient;
    FPatientOpen = APatient && APatient->PersonId() > 0;
    panCaveSizer->setVisible(Used(panCaveSizer));
    // Show the new page before hiding the old, so that a tab stays current.
    SetTabVisible(FPatientOpen ? tbsData : tbsPopulation, true);
    SetTabVisible(FPatientOpen ? tbsPopulation : tbsData, false);
    SetTabVisible(tbsMessages, FPatientOpen && Used(tbsMessages));
    SetTabVisible(tbsLab, FPatientOpen && Used(tbsLab));
    pgMain->setTabsClosable(FPatientOpen);
    if (FPatientOpen) {
        pgMain->setCurrentWidget(tbsData);
        bool Done = false;
        FocusFrame(TEprViewerClass::cvCRF, Done);
        FocusFrame(TEprViewerClass::cvEvent, Done);
        ArrangeSidePanels();
    } else if (!QCoreApplication::closingDown()) {
        pgMain->setCurrentWidget(tbsPopulation);
        bool Done = false;
        FocusFrame(TEprViewerClass::cvCaseList, Done);
    }
    LeftColChanged();
    RightColChanged();
}

void TfrmTeskPages::ArrangeSidePanels()
{
    splEventsAndAlerts->widget(1)->setVisible(Used(panAlerts));
    splMenu->widget(1)->setVisible(Used(panReports));
    // The important information alone also needs the column: it then
    // fills it.
    const bool Upper = Used(panDiagnose) || Used(pgDrugs);
    const bool Right = Upper || Used(panCaveSizer);
    panRight->setVisible(Right && !cbHideSidepanels->isChecked());
    if (Right) {
        panDiagnose->setVisible(Used(panDiagnose));
        pgDrugs->setVisible(Used(pgDrugs));
        splProblemsAndDrugs->setVisible(Upper);
        if (auto* column = qobject_cast<QBoxLayout*>(panRight->layout()))
            column->setStretchFactor(panCaveSizer, Upper ? 0 : 1);
    }
}

void TfrmTeskPages::tabSetChange(int AIndex)
{
    if (pgMain->widget(AIndex) == tbsData) {
        bool Done = false;
        FocusFrame(TEprViewerClass::cvEvent, Done);
    }
    UpdateBottomBar();
}

void TfrmTeskPages::pgMainClose()
{
    FLog->Add(QStringLiteral("TfrmTeskPages.imgCloseClick(): StudyCase.Select(0)"), TLogLevel::ltInfo);
    // The open case closes itself; its observers bring back the population
    // page. Any other patient only leaves the clinical-data page.
    if (auto* OpenCase = dynamic_cast<IActiveStudyCase*>(FPatient)) {
        OpenCase->Select(0);
    } else {
        FLog->Add(QStringLiteral("TfrmTeskPages.imgCloseClick(): Return to tbsPopulation"),
                  TLogLevel::ltInfo);
        SetTabVisible(tbsPopulation, true);
        pgMain->setCurrentWidget(tbsPopulation);
        SetTabVisible(tbsData, false);
    }
    UpdateBottomBar();
}

void TfrmTeskPages::UpdateBottomBar()
{
    const int Index = pgMain->currentIndex();
    const bool OnData = pgMain->currentWidget() == tbsData;
    cbHideSidepanels->setVisible(OnData);
    if (OnData)
        SetPanelColor(panMiddleBottom, palette().color(QPalette::ToolTipBase));
    else
        SetPanelColor(panMiddleBottom, palette().color(QPalette::Window));
    pgMain->setTabsClosable(Index > 0);
    panBottomLeft->setFixedWidth((OnData ? splEventsAndAlerts->width() : panFind->width()) + FSplitterWidth +
                                 1);
    lblProjectName->setEnabled(Index == 0);
    if (Index == 0)
        panBottomRight->setFixedWidth(FSplitterWidth + panMenu->width() + 2);
    else if (OnData)
        panBottomRight->setFixedWidth(panRight->width() + 1);
}

void TfrmTeskPages::LeftColChanged()
{
    if (!cbHideSidepanels->isChecked())
        UpdateBottomBar();
}

void TfrmTeskPages::RightColChanged()
{
    if (!cbHideSidepanels->isChecked())
        UpdateBottomBar();
}

void TfrmTeskPages::cbHideSidepanelsClick()
{
    const bool Hide = cbHideSidepanels->isChecked();
    splMain->widget(0)->setVisible(!Hide);
    if (Hide)
        panRight->setVisible(false);
    else
        ArrangeSidePanels();
}

void TfrmTeskPages::FrameResize()
{
    // The least share of the left column: 180 pixels of the splitter.
    const int Width = splMain->width();
    if (Width <= 0)
        return;
    const int Percent = int(std::lround(180.0 * 100.0 / Width));
    splEventsAndAlerts->setMinimumWidth(Width * Percent / 100);
}

void TfrmTeskPages::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FrameResize();
}

bool TfrmTeskPages::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Resize) {
        if (AWatched == panFind || AWatched == panEvents)
            LeftColChanged();
        else if (AWatched == panMenu || AWatched == panRight)
            RightColChanged();
    } else if (AEvent->type() == QEvent::MouseButtonRelease && AWatched == lblProjectName) {
        lblProjectNameClick();
    } else if (AEvent->type() == QEvent::MouseButtonDblClick && AWatched == panBottomRight) {
        panBottomRightDblClick();
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TfrmTeskPages::AfterStudyChange(IStudyId* Sender)
{
    FStudyId = Sender;
    const QString Name = Sender ? Sender->StudyName() : QString();
    lblProjectName->setText(
        QStringLiteral("Fagjournal: %1").arg(Name.isEmpty() ? QStringLiteral("Ikke valgt") : Name));
}

void TfrmTeskPages::lblProjectNameClick()
{
    if (FStudySelector && lblProjectName->isEnabled())
        FStudySelector->SelectStudy(this);
}

void TfrmTeskPages::SelectForm(QObject*)
{
    QWidget* Current = pgViews->currentWidget();
    if (Current == tbsOverview || Current == tbsChronology || Current == tbsNote)
        pgViews->setCurrentWidget(tbsFormInput);
}

void TfrmTeskPages::btnSetColorsClick()
{
    if (!FStyle)
        return;
    const QColor Chosen = QColorDialog::getColor(Qt::white, this);
    if (Chosen.isValid())
        if (auto* Colors = dynamic_cast<TGuiColorSet*>(FStyle))
            Colors->SetBaseColor(QColorToColor(Chosen));
}

void TfrmTeskPages::btnSetFontClick()
{
    if (!FStyle)
        return;
    ChooseFont(this, FStyle->GetFontName(), FStyle->GetFontSize(), [this](const QString& AName, int ASize) {
        FStyle->SetFontName(AName);
        FStyle->SetFontSize(ASize);
    });
}

void TfrmTeskPages::panBottomRightDblClick()
{
    if (FOnShowLog)
        FOnShowLog();
}

void TfrmTeskPages::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    FStyle = AStyle;
    AStyle->StyleFrame(this);
    for (QWidget* Panel : {panMenu, panEvents, panAlerts, panRight, panMenuAndReports, panCaveSizer})
        AStyle->StylePanel(Panel);
    AStyle->StyleHeaderPanel(hdrMainMenu);
    QFont Small(AStyle->GetFontName(), qMax(1, AStyle->GetFontSize() - 1));
    for (QWidget* Control : {static_cast<QWidget*>(lblVersionInfo), static_cast<QWidget*>(lblProjectName),
                             static_cast<QWidget*>(cbHideSidepanels)})
        Control->setFont(Small);
}

void TfrmTeskPages::RestoreState(IGuiSettings* AGuiSettings)
{
    FGuiSettings = AGuiSettings;
    if (!AGuiSettings)
        return;
    AGuiSettings->RestorePosition(splMain);
    AGuiSettings->RestoreWidth(panMenuAndReports);
    AGuiSettings->RestorePosition(splMenu);
    AGuiSettings->RestorePosition(splPatientsAndNews);
    AGuiSettings->RestoreWidth(panRight);
    AGuiSettings->RestoreWidth(panFind);
    AGuiSettings->RestorePosition(splEventsAndAlerts);
    // A position saved while the reminder pane was unused may leave no room
    // for it: a pane in use gets a third of the column back.
    if (const QList<int> sizes = splEventsAndAlerts->sizes();
        Used(panAlerts) && sizes.size() == 2 && sizes[1] < cMinAlertsHeight) {
        const int total = sizes[0] + sizes[1];
        splEventsAndAlerts->setSizes({total - total / 3, total / 3});
    }
}

void TfrmTeskPages::SaveState(IGuiSettings* ASettings)
{
    if (!ASettings)
        return;
    ASettings->SavePosition(splEventsAndAlerts);
    ASettings->SaveWidth(panFind);
    ASettings->SaveWidth(panRight);
    ASettings->SavePosition(splPatientsAndNews);
    ASettings->SavePosition(splMenu);
    ASettings->SaveWidth(panMenuAndReports);
    ASettings->SavePosition(splMain);
}
