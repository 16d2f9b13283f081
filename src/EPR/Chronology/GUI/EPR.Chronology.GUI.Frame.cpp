#include "EPR/Chronology/GUI/EPR.Chronology.GUI.Frame.h"

#include "Comp.FormControl/VyrRangeControl.h"
#include "LIB/GUI/Ovrane.GUI.Delay.h"
#include "LIB/GUI/Ovrane.Html.ElementFinder.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.LinkLabel.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.h"
#include "LIB/Service/Ovrane.Classes.Command.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.StrUtils.h"
#include "VMR/VMR.Common.Entries.h"
#include "VMR/VMR.Container.h"
#include "VMR/VMR.Html.Strings.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QLabel* MakeLabel(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* result = new QLabel(ACaption, AParent);
    result->setObjectName(QString::fromLatin1(AName));
    return result;
}

QWidget* MakePanel(QWidget* AParent, const char* AName)
{
    auto* result = new QWidget(AParent);
    result->setObjectName(QString::fromLatin1(AName));
    return result;
}
} // namespace

TfrmVMR::TfrmVMR(QWidget* AOwner, TPageProducer* APageProducer, TVmr* AVMR, ICommandHandler* ACommandHandler,
                 ILog* ALog)
    : QFrame(AOwner), FLog(ALog), fCommandHandler(ACommandHandler), FVMR(AVMR), FProducer(APageProducer),
      FStatusColor(clWhite)
{
    CheckInterfaceAssigned(QStringLiteral("IPageProducer"), APageProducer);
    CheckInterfaceAssigned(QStringLiteral("TVmr"), AVMR);
    setObjectName(QStringLiteral("frmVMR"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panHeader = MakePanel(this, "panHeader");
    auto* headerLayout = new QHBoxLayout(panHeader);
    headerLayout->setContentsMargins(0, 0, 4, 0);
    lblHeader = MakeLabel(panHeader, "lblHeader", QStringLiteral("Kronologisk journal"));
    lblUpdateStatus = MakeLabel(panHeader, "lblUpdateStatus", QString());
    headerLayout->addWidget(lblHeader, 1);
    headerLayout->addWidget(lblUpdateStatus);
    layout->addWidget(panHeader);

    panButtons = MakePanel(this, "panButtons");
    auto* buttonsLayout = new QHBoxLayout(panButtons);
    buttonsLayout->setContentsMargins(6, 2, 6, 2);
    buttonsLayout->addWidget(MakeLabel(panButtons, "lblFilter", QStringLiteral("Filter")));
    edtFilter = new QLineEdit(panButtons);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    buttonsLayout->addWidget(edtFilter, 1);
    auto* periodBox = new QVBoxLayout;
    periodBox->setSpacing(0);
    periodBox->addWidget(MakeLabel(panButtons, "lblPeriodCaption", QStringLiteral("Periode")));
    lblPeriod = MakeLabel(panButtons, "lblPeriod", QStringLiteral("00.00.0000 - 00.00.0000"));
    periodBox->addWidget(lblPeriod);
    buttonsLayout->addLayout(periodBox);
    tbrActions = new QToolBar(panButtons);
    tbrActions->setObjectName(QStringLiteral("tbrActions"));
    tbrActions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actPrint = tbrActions->addAction(QStringLiteral("Skriv ut"));
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actRefresh = tbrActions->addAction(QStringLiteral("Oppdater"));
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    buttonsLayout->addWidget(tbrActions);
    layout->addWidget(panButtons);

    panTimeline = MakePanel(this, "panTimeline");
    auto* timelineLayout = new QVBoxLayout(panTimeline);
    timelineLayout->setContentsMargins(0, 0, 0, 0);
    timelineLayout->setSpacing(0);
    panTimelineHeader = MakePanel(panTimeline, "panTimelineHeader");
    auto* linksLayout = new QHBoxLayout(panTimelineHeader);
    linksLayout->setContentsMargins(0, 0, 4, 0);
    lblTimeline = MakeLabel(panTimelineHeader, "lblTimeline", QStringLiteral("Tidslinje"));
    linksLayout->addWidget(lblTimeline, 1);
    lblLastYear = MakeLabel(panTimelineHeader, "lblLastYear", QStringLiteral("Siste år |"));
    lblPreviousYear = MakeLabel(panTimelineHeader, "lblPreviousYear", QStringLiteral("I fjor |"));
    lblThreeMonths = MakeLabel(panTimelineHeader, "lblThreeMonths", QStringLiteral("3 mnd |"));
    lblAll = MakeLabel(panTimelineHeader, "lblAll", QStringLiteral("Vis alt"));
    FLinkLabels = new TLinkLabelHandler(this);
    FLinkLabels->SetColor(clWhite);
    FLinkLabels->SetHoverColor(clYellow);
    for (QLabel* link : {lblLastYear, lblPreviousYear, lblThreeMonths, lblAll}) {
        linksLayout->addWidget(link);
        FLinkLabels->Attach(link);
        link->installEventFilter(this);
    }
    timelineLayout->addWidget(panTimelineHeader);
    fRangeControl = new TVyrRangeControl(panTimeline);
    fRangeControl->setObjectName(QStringLiteral("fRangeControl"));
    fRangeControl->setMinimumHeight(90);
    fRangeControl->SetScrollColor(clMaroon);
    QFont yearsFont = fRangeControl->YearsFont();
    yearsFont.setPointSize(8);
    fRangeControl->SetYearsFont(yearsFont);
    timelineLayout->addWidget(fRangeControl);
    layout->addWidget(panTimeline);

    // The viewer shows pages from memory, never from temporary files.
    fViewer = new TfrmDocViewer(this, FLog);
    fViewer->setObjectName(QStringLiteral("fViewer"));
    fViewer->SetUseTempFile(false);
    layout->addWidget(fViewer, 1);

    fDelay = new TDelayedUpdate(
        this, [this](QObject*) { ForceUpdate(); }, UpdateDelay);
    connect(edtFilter, &QLineEdit::textChanged, this, [this] {
        if (FEventsBound)
            StartDelay(edtFilter);
    });
    fRangeControl->OnRangeChange = [this](QObject* Sender) {
        if (FEventsBound)
            StartDelay(Sender);
    };
    FEventsBound = true;
    FHtml = std::make_unique<TVmrHtmlStrings>(FVMR, FLog);
    FHtml->SetOnChange([this](QObject* Sender) { MarkChangedRow(Sender); });
    fTemplateFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("0000/VMR.html"));
    fViewer->BeforeNavigate = [this](QObject* Sender, QString& AURL, bool& ACancel) {
        HandleBeforeNavigate(Sender, AURL, ACancel);
    };
    FElementFinder = std::make_unique<TElementFinder>(FLog);
    fViewer->OnDocumentComplete = [this](QObject*) { FElementFinder->SetDocument(fViewer->Document()); };
    connect(actPrint, &QAction::triggered, this, [this] { fViewer->Print(); });
    connect(actRefresh, &QAction::triggered, this, [this] {
        FPatientChanged = true;
        ForceUpdate();
    });
    edtFilter->clear();
}

TfrmVMR::~TfrmVMR()
{
    FEventsBound = false;
    fRangeControl->OnRangeChange = nullptr;
    fViewer->BeforeNavigate = nullptr;
    fViewer->OnDocumentComplete = nullptr;
}

void TfrmVMR::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmVMR::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderPanel(panHeader);
    AStyle->StyleHeaderLabel(lblHeader);
    AStyle->StyleHeaderPanel(panTimelineHeader);
    AStyle->StyleHeaderLabel(lblTimeline);
    AStyle->StyleToolBar(tbrActions);
    for (QLabel* label : {lblLastYear, lblPreviousYear, lblThreeMonths, lblAll, lblUpdateStatus})
        AStyle->StyleSmallHeaderLabel(label);
    panButtons->setFixedHeight(std::max(AStyle->GetToolbarHeight(), panButtons->sizeHint().height()));
    fRangeControl->SetColor(AStyle->GetVeryLightColor());
    fRangeControl->SetChartBrush(QBrush(ColorToQColor(AStyle->GetMediumColor())));
    fRangeControl->SetGripColor(AStyle->GetMediumColor());
    // The year numbers must read on the very light strip: the dark colour,
    // with a thin line at each New Year.
    QPen yearsPen(ColorToQColor(AStyle->GetDarkColor()));
    yearsPen.setWidth(1);
    fRangeControl->SetYearsPen(yearsPen);
    fRangeControl->SetChartPen(QPen(ColorToQColor(AStyle->GetDarkColor())));
    fRangeControl->SetScrollColor(AStyle->GetLightColor());
    FLinkLabels->SetColor(AStyle->GetVeryLightColor());
    FLinkLabels->SetHoverColor(clYellow);
    for (QLabel* link : {lblLastYear, lblPreviousYear, lblThreeMonths, lblAll})
        SetWidgetFontColor(link, AStyle->GetVeryLightColor());
    FStatusColor = AStyle->GetVeryLightColor();
    QFont filterFont = font();
    filterFont.setPointSize(std::max(6, AStyle->GetFontSize() - 1));
    edtFilter->setFont(filterFont);
    if (FEditCount == 0)
        ShowUpdated();
}

bool TfrmVMR::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        if (AWatched == lblLastYear)
            HandleRangeLabelClick(TTimelinePeriod::tpLastYear);
        else if (AWatched == lblPreviousYear)
            HandleRangeLabelClick(TTimelinePeriod::tpPreviousYear);
        else if (AWatched == lblThreeMonths)
            HandleRangeLabelClick(TTimelinePeriod::tpThreeMonths);
        else if (AWatched == lblAll)
            HandleRangeLabelClick(TTimelinePeriod::tpAll);
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

void TfrmVMR::StartDelay(QObject* Sender)
{
    fDelay->StartUpdateTimer(Sender);
}

void TfrmVMR::LoadTimeline()
{
    fRangeControlData.Count(FVMR);
    fRangeControlData.Fill(fRangeControl, Now());
    if (!fRangeControl->HasData())
        FLog->AddFmt(
            QStringLiteral("%s.LoadTimeline: no record entries in %d-%d"),
            {ClassName(this), TRangeControlData::FirstCountedYear, TRangeControlData::LastCountedYear},
            TLogLevel::ltDebug);
}

void TfrmVMR::HandleRangeLabelClick(TTimelinePeriod APeriod)
{
    TDateTime from, to;
    TimelinePeriod(APeriod, fRangeControl->MinX(), fRangeControl->MaxX(), Now(), from, to);
    fRangeControl->SetRange(from, to);
}

void TfrmVMR::AfterPersonOpen(IPersonId* APatient)
{
    const int personId = APatient ? APatient->PersonId() : 0;
    FEventsBound = false;
    try {
        // Every opening builds the page again, also of the same patient:
        // the record was read anew.
        FPatientChanged = true;
        LoadTimeline();
        HandleRangeLabelClick(TTimelinePeriod::tpAll);
        fClientId = personId;
        edtFilter->clear();
        FElementFinder->SetDocument(nullptr);
        fViewer->Clear();
        if (fClientId > 0)
            ForceUpdate();
    } catch (...) {
        FEventsBound = true;
        throw;
    }
    FEventsBound = true;
}

void TfrmVMR::AfterEdit(IPersonId*)
{
    LoadTimeline();
    HandleRangeLabelClick(TTimelinePeriod::tpAll);
    FPatientChanged = true;
    ++FEditCount;
    lblUpdateStatus->setText(Format(QStringLiteral("Endringer: %d"), {FEditCount}));
    SetWidgetFontColor(lblUpdateStatus, clBlack);
    SetWidgetBackground(panHeader, clYellow);
    SetWidgetFontColor(lblHeader, clBlack);
    StartDelay(this);
}

void TfrmVMR::ShowUpdated()
{
    lblUpdateStatus->setText(QStringLiteral("Uendret"));
    panHeader->setPalette(panTimelineHeader->palette());
    panHeader->setAutoFillBackground(panTimelineHeader->autoFillBackground());
    SetWidgetFontColor(lblHeader, QColorToColor(lblTimeline->palette().color(QPalette::WindowText)));
    SetWidgetFontColor(lblUpdateStatus, QColorToColor(lblAll->palette().color(QPalette::WindowText)));
}

void TfrmVMR::ForceUpdate()
{
    TMethodTrace trace(FLog, ClassName(this), QStringLiteral("ForceUpdate"));
    try {
        FProducer->LoadFromFile(fTemplateFile);
        fViewer->Navigate(QStringList{FProducer->Content()});
        FEditCount = 0;
        ShowUpdated();
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"),
                             {ClassName(this), QStringLiteral("ForceUpdate"), ExceptionMessage(e)});
    }
}

QString TfrmVMR::FilteredVmr()
{
    const QString filter = edtFilter->text();
    const TDateTime start = fRangeControl->RangeStart();
    const TDateTime end = fRangeControl->RangeEnd();
    if (FHtml->FilterChanged(filter) || FPatientChanged || start != FBuiltStart || end != FBuiltEnd) {
        FHtml->SetFilter(filter);
        FHtml->PrepareHtml(start, end);
        FBuiltStart = start;
        FBuiltEnd = end;
        FPatientChanged = false;
        lblPeriod->setText(Format(QStringLiteral("%s - %s"), {DateToStr(start), DateToStr(end)}));
        FFilteredVmr = FHtml->Text();
    }
    return FFilteredVmr;
}

bool TfrmVMR::TryGetString(const QString& AVarName, const IParameters*, QString& AValue)
{
    if (AVarName.compare(QLatin1String("FilteredVmr"), Qt::CaseInsensitive) == 0) {
        AValue = FilteredVmr();
        return true;
    }
    if (AVarName.compare(QLatin1String("TemplateFile"), Qt::CaseInsensitive) == 0) {
        AValue = HtmlEscape(fTemplateFile);
        return true;
    }
    return false;
}

void TfrmVMR::SplitCommandLink(const QString& AURL, QString& ACommand, QStringList& AParams)
{
    AParams.clear();
    const qsizetype question = AURL.indexOf(QLatin1Char('?'));
    QString name = question < 0 ? AURL : AURL.left(question);
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    ACommand = name;
    if (question >= 0) {
        const QString query = AURL.mid(question + 1);
        if (!query.isEmpty())
            AParams = query.split(QLatin1Char('&'));
    }
}

void TfrmVMR::HandleBeforeNavigate(QObject*, QString& AURL, bool& ACancel)
{
    TMethodTrace trace(FLog, ClassName(this),
                       Format(QStringLiteral("%s: %s"), {QStringLiteral("BeforeNavigate"), AURL}));
    FElementFinder->SetDocument(nullptr);
    if (!AURL.startsWith(QLatin1Char('/')) || !fCommandHandler)
        return;
    QString command;
    QStringList params;
    SplitCommandLink(AURL, command, params);
    ACancel = fCommandHandler->ExecuteCmd(command, params);
}

void TfrmVMR::MarkChangedRow(QObject* AFragment)
{
    try {
        auto* fragment = qobject_cast<TVmrCustomFragment*>(AFragment);
        if (!fragment)
            return;
        const THtmlElement element = FElementFinder->getElementById(fragment->GUIDString());
        if (!element.Exists() || !FElementFinder->SetClassName(element, ChangedRowClass))
            FLog->SilentWarningFmt(
                QStringLiteral("%s.%s: row %s is not on the page"),
                {ClassName(this), QStringLiteral("MarkChangedRow"), fragment->GUIDString()});
    } catch (const std::exception& e) {
        FLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QStringLiteral("MarkChangedRow"), ExceptionMessage(e)});
    }
}
