#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Frame.h"

#include "EPR/CDSS/EPR.CDSS.Groups.h"
#include "EPR/CDSS/EPR.CDSS.List.h"
#include "EPR/CDSS/GUI/EPR.CDSS.GUI.Form.AddAlert.h"
#include "LIB/GUI/Ovrane.VclFrame.DocViewer.h"
#include "LIB/GUI/Ovrane.VclUtil.Align.h"
#include "LIB/GUI/Ovrane.VclUtil.FlowToolBar.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Html.PageProducer.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QWidget* MakePanel(QWidget* AParent, const char* AName)
{
    auto* result = new QWidget(AParent);
    result->setObjectName(QString::fromLatin1(AName));
    return result;
}

QLabel* MakeLabel(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* result = new QLabel(ACaption, AParent);
    result->setObjectName(QString::fromLatin1(AName));
    return result;
}

QAction* MakeAction(TFlowToolBar* ABar, const char* AName, const QString& ACaption, bool ACheckable)
{
    QAction* result = ABar->AddAction(ACaption);
    result->setObjectName(QString::fromLatin1(AName));
    result->setCheckable(ACheckable);
    return result;
}
} // namespace

TfrmAlertBrowser::TfrmAlertBrowser(QWidget* AOwner, TAlertList* AlertList, ICommandHandler* ACommandHandler,
                                   ISQL* ASQL, ILog* ALog)
    : QFrame(AOwner), fAlertList(AlertList), fCommandHandler(ACommandHandler), fSQL(ASQL), fLog(ALog)
{
    OVRANE_ASSERT(AlertList, QStringLiteral("AlertList must be assigned"));
    setObjectName(QStringLiteral("frmAlertBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panHeader = MakePanel(this, "panHeader");
    auto* headerLayout = new QHBoxLayout(panHeader);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    hdrAlerts = MakeLabel(panHeader, "hdrAlerts", QStringLiteral("Påminnelser"));
    headerLayout->addWidget(hdrAlerts, 1);
    layout->addWidget(panHeader);

    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    layout->addWidget(pgMain, 1);

    // Messages: options, tool bar, the page, the hint.
    tbsMessages = MakePanel(pgMain, "tbsMessages");
    auto* messagesLayout = new QVBoxLayout(tbsMessages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);
    messagesLayout->setSpacing(0);
    panOptions = MakePanel(tbsMessages, "panOptions");
    auto* optionsLayout = new QHBoxLayout(panOptions);
    optionsLayout->setContentsMargins(6, 2, 6, 2);
    cbShowAll = new QCheckBox(QStringLiteral("Vis alle påminnelser"), panOptions);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    optionsLayout->addWidget(cbShowAll);
    optionsLayout->addStretch(1);
    messagesLayout->addWidget(panOptions);
    // The pane is narrow: the buttons wrap rather than hide behind an
    // overflow button.
    tbrAlerts = new TFlowToolBar(tbsMessages);
    tbrAlerts->setObjectName(QStringLiteral("tbrAlerts"));
    actAddAlert = MakeAction(tbrAlerts, "actAddAlert", QStringLiteral("Ny"), false);
    actAddFavorite = MakeAction(tbrAlerts, "actAddFavorite", QStringLiteral("Ny favoritt"), false);
    actAddFavorite->setVisible(false);
    tbrAlerts->AddSeparator();
    actSetLevelInfo = MakeAction(tbrAlerts, "actSetLevelInfo", QStringLiteral("Nivå: Info"), true);
    actSetLevelWarning = MakeAction(tbrAlerts, "actSetLevelWarning", QStringLiteral("Nivå: Varsel"), true);
    actSetLevelStop = MakeAction(tbrAlerts, "actSetLevelStop", QStringLiteral("Nivå: Stopp"), true);
    tbrAlerts->AddSeparator();
    actForceReload = MakeAction(tbrAlerts, "actForceReload", QStringLiteral("Oppdater"), false);
    messagesLayout->addWidget(tbrAlerts);
    fDocViewer = new TfrmDocViewer(tbsMessages, fLog);
    fDocViewer->setObjectName(QStringLiteral("fDocViewer"));
    fDocViewer->SetUseTempFile(false);
    messagesLayout->addWidget(fDocViewer, 1);
    panAlertHint = MakePanel(tbsMessages, "panAlertHint");
    auto* hintLayout = new QHBoxLayout(panAlertHint);
    hintLayout->setContentsMargins(6, 2, 6, 2);
    lblResponseInfoBottom = MakeLabel(panAlertHint, "lblResponseInfoBottom",
                                      QStringLiteral("NB: Kvittering av meldinger er felles for alle brukere."));
    lblResponseInfoBottom->setWordWrap(true);
    hintLayout->addWidget(lblResponseInfoBottom, 1);
    messagesLayout->addWidget(panAlertHint);
    pgMain->addTab(tbsMessages, QStringLiteral("Meldinger"));

    // Settings: the rule groups to show.
    tbsSettings = MakePanel(pgMain, "tbsSettings");
    auto* settingsLayout = new QVBoxLayout(tbsSettings);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->setSpacing(0);
    panSettingsInfo = MakePanel(tbsSettings, "panSettingsInfo");
    auto* infoLayout = new QVBoxLayout(panSettingsInfo);
    infoLayout->setContentsMargins(6, 4, 6, 4);
    hdrSettingsInfo = MakeLabel(panSettingsInfo, "hdrSettingsInfo", QStringLiteral("Velg påminnelser"));
    lblSettingsInfo = MakeLabel(
        panSettingsInfo, "lblSettingsInfo",
        QStringLiteral("Kryss av for de påminnelsene du vil ha.  Merk: De aller viktigste er synlige uansett "
                       "innstillinger."));
    lblSettingsInfo->setWordWrap(true);
    infoLayout->addWidget(hdrSettingsInfo);
    infoLayout->addWidget(lblSettingsInfo);
    settingsLayout->addWidget(panSettingsInfo);
    panActivateAll = MakePanel(tbsSettings, "panActivateAll");
    auto* activateLayout = new QHBoxLayout(panActivateAll);
    activateLayout->setContentsMargins(6, 2, 6, 2);
    cbActivateAll = new QCheckBox(QStringLiteral("Merk alle typer påminnelser"), panActivateAll);
    cbActivateAll->setObjectName(QStringLiteral("cbActivateAll"));
    cbActivateAll->setChecked(true);
    activateLayout->addWidget(cbActivateAll);
    settingsLayout->addWidget(panActivateAll);
    panListbox = MakePanel(tbsSettings, "panListbox");
    auto* listLayout = new QVBoxLayout(panListbox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    cbFilter = new QListWidget(panListbox);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    listLayout->addWidget(cbFilter);
    settingsLayout->addWidget(panListbox, 1);
    panSettingsHint = MakePanel(tbsSettings, "panSettingsHint");
    auto* settingsHintLayout = new QHBoxLayout(panSettingsHint);
    settingsHintLayout->setContentsMargins(6, 2, 6, 2);
    lblSettingsInfoBottom =
        MakeLabel(panSettingsHint, "lblSettingsInfoBottom",
                  QStringLiteral("Innstillingene gjelder alle pasienter, men bare for deg som bruker."));
    lblSettingsInfoBottom->setWordWrap(true);
    settingsHintLayout->addWidget(lblSettingsInfoBottom, 1);
    settingsLayout->addWidget(panSettingsHint);
    pgMain->addTab(tbsSettings, QStringLiteral("Innstillinger"));

    ppAlertList = new TPageProducer(this);
    ppAlertList->setObjectName(QStringLiteral("ppAlertList"));
    ppAlertList->OnHTMLTag = [this](QObject*, TTag, const QString& ATagString, const QStringList&,
                                    QString& AReplaceText) { ppAlertListHTMLTag(ATagString, AReplaceText); };

    UpdateControls();
    frmAddAlert = new TfrmAddAlert(this);
    if (fCommandHandler)
        fDocViewer->BeforeNavigate = [this](QObject* Sender, QString& AURL, bool& ACancel) {
            HandleBeforeNavigate(Sender, AURL, ACancel);
        };
    FTemplateFile = DefaultTemplateFile;
    SetTemplateFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/0000"));
    fAlertList->Attach(this);
    connect(actForceReload, &QAction::triggered, this, [this] { actForceReloadExecute(); });
    connect(actAddAlert, &QAction::triggered, this, [this] { actAddAlertExecute(); });
    connect(actSetLevelInfo, &QAction::triggered, this, [this] { SetCutoff(1); });
    connect(actSetLevelWarning, &QAction::triggered, this, [this] { SetCutoff(2); });
    connect(actSetLevelStop, &QAction::triggered, this, [this] { SetCutoff(3); });
    connect(cbShowAll, &QCheckBox::toggled, this, [this](bool AChecked) {
        if (!FUpdatingControls)
            RunAction(QStringLiteral("cbShowAllClick"), [this, AChecked] { fAlertList->SetShowAll(AChecked); });
    });
    connect(cbFilter, &QListWidget::itemChanged, this, [this](QListWidgetItem* AItem) { cbFilterClickCheck(AItem); });
    connect(cbActivateAll, &QCheckBox::clicked, this, [this] { cbActivateAllClick(); });
    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(cbFilter, true, true);
    for (QLabel* label : {lblResponseInfoBottom, lblSettingsInfo, lblSettingsInfoBottom})
        label->installEventFilter(this);
}

bool TfrmAlertBrowser::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::Resize)
        if (auto* label = qobject_cast<QLabel*>(AWatched); label && label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            if (height > 0 && height != label->minimumHeight())
                label->setMinimumHeight(height);
        }
    return QFrame::eventFilter(AWatched, AEvent);
}

TfrmAlertBrowser::~TfrmAlertBrowser()
{
    fAlertList->Detach(this);
    fDocViewer->BeforeNavigate = nullptr;
    fListBoxController->Detach(cbFilter);
    ppAlertList->OnHTMLTag = nullptr;
}

void TfrmAlertBrowser::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
    pgMain->setCurrentIndex(0);
    show();
}

void TfrmAlertBrowser::SetTemplateFolder(const QString& AValue)
{
    FTemplateFolder = AValue;
    if (!FTemplateFolder.isEmpty() && !FTemplateFolder.endsWith(QLatin1Char('/')))
        FTemplateFolder += QLatin1Char('/');
}

void TfrmAlertBrowser::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StylePanel(panSettingsInfo);
    AStyle->StylePanel(panActivateAll);
    AStyle->StyleHeaderPanel(panHeader);
    AStyle->StyleHeaderLabel(hdrAlerts);
    tbrAlerts->UpdateStyle(AStyle);
    AStyle->StyleInfoLabel(lblResponseInfoBottom);
    AStyle->StyleInfoLabel(lblSettingsInfoBottom);
    AStyle->StyleSimpleCheckbox(cbShowAll);
    AStyle->StyleSimpleCheckbox(cbActivateAll);
    QFont font(AStyle->GetFontName());
    font.setPointSize(8);
    lblSettingsInfo->setFont(font);
    font.setPointSize(9);
    font.setBold(true);
    hdrSettingsInfo->setFont(font);
    AStyle->StyleTabset(pgMain->tabBar());
    QFont listFont = cbFilter->font();
    listFont.setPointSize(AStyle->GetFontSize());
    cbFilter->setFont(listFont);
    // The dialog made with the frame follows its style.
    frmAddAlert->UpdateStyle(AStyle);
}

void TfrmAlertBrowser::ppAlertListHTMLTag(const QString& ATagString, QString& AReplaceText)
{
    if (ATagString.compare(QLatin1String("AlertList"), Qt::CaseInsensitive) == 0) {
        // Reminders that could not be read are not shown as "none".
        if (!fAlertList->ReadFailure().isEmpty())
            AReplaceText = QStringLiteral("<p><b>Påminnelsene kunne ikke leses.</b><br>%1</p>")
                               .arg(fAlertList->ReadFailure().toHtmlEscaped());
        else
            AReplaceText = fAlertList->AsHtml();
    } else
        AReplaceText.clear();
}

void TfrmAlertBrowser::ShowList()
{
    ppAlertList->LoadFromFile(FTemplateFolder + FTemplateFile);
    FPageText = ppAlertList->Content();
    fDocViewer->Navigate(QStringList{FPageText});
    UpdateControls();
}

void TfrmAlertBrowser::AfterUpdate(QObject*)
{
    ShowList();
}

void TfrmAlertBrowser::UpdateControls()
{
    FUpdatingControls = true;
    cbShowAll->setChecked(fAlertList->ShowAll());
    actSetLevelInfo->setChecked(fAlertList->Cutoff() == 1);
    actSetLevelWarning->setChecked(fAlertList->Cutoff() == 2);
    actSetLevelStop->setChecked(fAlertList->Cutoff() == 3);
    FUpdatingControls = false;
}

void TfrmAlertBrowser::SetCutoff(int ACutoff)
{
    RunAction(QStringLiteral("SetCutoff"), [this, ACutoff] { fAlertList->SetCutoff(ACutoff); });
    // An action clicked on the level already set is checked again.
    UpdateControls();
}

void TfrmAlertBrowser::RunAction(const QString& AName, const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), AName, ExceptionMessage(e)});
        fLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmAlertBrowser::HandleBeforeNavigate(QObject*, QString& AURL, bool& ACancel)
{
    fLog->AddFmt(QStringLiteral("%s.BeforeNavigate: %s"), {ClassName(this), AURL}, TLogLevel::ltInfo);
    ACancel = ExecuteLinkCommand(fLinkParser, fCommandHandler, AURL);
}

void TfrmAlertBrowser::AfterEdit(IPersonId*)
{
    fAlertList->ForceReload(this);
}

void TfrmAlertBrowser::AfterStudyChange(IStudyId*)
{
    const QSignalBlocker blocker(cbFilter);
    cbFilter->clear();
    for (TAlertClass* group : fAlertList->Groups()->Classes()) {
        auto* item = new QListWidgetItem(group->AsListbox(false), cbFilter);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(group)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(group->Checked() ? Qt::Checked : Qt::Unchecked);
    }
    cbFilter->sortItems();
    fListBoxController->ClearHeights(cbFilter);
}

void TfrmAlertBrowser::cbFilterClickCheck(QListWidgetItem* AItem)
{
    if (!AItem)
        return;
    auto* group = qobject_cast<TAlertClass*>(AItem->data(Qt::UserRole).value<QObject*>());
    if (!group)
        return;
    const bool checked = AItem->checkState() == Qt::Checked;
    group->SetChecked(checked);
    RunAction(QStringLiteral("cbFilterClickCheck"), [this, group, checked] { fAlertList->SetFilter(group->Id(), checked); });
}

void TfrmAlertBrowser::cbActivateAllClick()
{
    const int current = cbFilter->currentRow();
    const Qt::CheckState state = cbActivateAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    {
        const QSignalBlocker blocker(cbFilter);
        for (int i = 0; i < cbFilter->count(); ++i)
            cbFilter->item(i)->setCheckState(state);
    }
    // Every group's filter follows, in one change of the list.
    TUpdateBatch batch(fAlertList);
    for (int i = 0; i < cbFilter->count(); ++i) {
        cbFilter->setCurrentRow(i);
        cbFilterClickCheck(cbFilter->item(i));
    }
    cbFilter->setCurrentRow(current);
}

void TfrmAlertBrowser::actAddAlertExecute()
{
    if (frmAddAlert->exec() != QDialog::Accepted)
        return;
    RunAction(QStringLiteral("actAddAlertExecute"), [this] { fAlertList->AddAlert(frmAddAlert); });
}

void TfrmAlertBrowser::actForceReloadExecute()
{
    RunAction(QStringLiteral("actForceReloadExecute"), [this] { fAlertList->ForceReload(this); });
}
