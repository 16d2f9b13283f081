#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.PrescriptionList.h"

#include "CRF/CRF.Output.Report.Interfaces.h"
#include "CRF/CRF.Person.StudyCase.Interfaces.h"
#include "EPR/Drug/EPR.Drug.Prescription.List.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.Prescription.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Objects.h"
#include "EPR/GUI/EPR.GUI.Modules.Container.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.DragImage.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <QAction>
#include <QCheckBox>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Where a row keeps its prescription's id: the row's object may be gone
// once the queue list reloads.
constexpr int PrescIdRole = Qt::UserRole + 1;

QWidget* MakePanel(QWidget* AParent, const char* AName)
{
    auto* result = new QWidget(AParent);
    result->setObjectName(QString::fromLatin1(AName));
    return result;
}

QAction* MakeAction(QWidget* AParent, const char* AName, const QString& ACaption, const QString& AHint)
{
    auto* result = new QAction(ACaption, AParent);
    result->setObjectName(QString::fromLatin1(AName));
    result->setToolTip(AHint.isEmpty() ? ACaption : AHint);
    result->setStatusTip(AHint);
    return result;
}

// The printer on a white or a blue card: the two print buttons.
QIcon PrintIcon(TColor ACard)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(ColorToQColor(ACard));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
    PrinterIcon().paint(&painter, QRect(3, 3, 18, 18));
    painter.end();
    return QIcon(pixmap);
}

constexpr TColor clRxBlue = 0xF0B070; // light blue of a blue prescription
} // namespace

TfrmPrescriptions::TfrmPrescriptions(QWidget* AOwner, IActiveStudyCase* AStudyCase, TfrmRxDetails* ARxEditor,
                                     TDrugPrescriptionList* APresList, ISQL* ASQL, ILog* ALog)
    : QFrame(AOwner), FRxEditor(ARxEditor), FPrintQueue(APresList), FStudyCase(AStudyCase), FSQL(ASQL), FLog(ALog)
{
    OVRANE_ASSERT(APresList, QStringLiteral("PrescriptionList must be assigned"));
    OVRANE_ASSERT(ARxEditor, QStringLiteral("RxEditor must be assigned"));
    setObjectName(QStringLiteral("frmPrescriptions"));
    FFrameObjects = std::make_unique<TFrameObjects>(this, QStringLiteral("Reseptmodul"), ASQL, ALog);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    hdrBlue = CreateHeaderPanel(this, QStringLiteral("panTitle"), QStringLiteral("hdrBlue"), QStringLiteral("Resepter"),
                                panTitle);
    lblInfo = new QLabel(QStringLiteral("Utskriftskø"), panTitle);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    panTitle->layout()->addWidget(lblInfo);
    layout->addWidget(panTitle);

    actAdd = MakeAction(this, "actAdd", QStringLiteral("Legg til ny resept"), QString());
    actPrintWhite = MakeAction(this, "actPrintWhite", QStringLiteral("Skriv ut hvite resepter"),
                               QStringLiteral("Skriv ut avkryssede hvite resepter"));
    actPrintBlue = MakeAction(this, "actPrintBlue", QStringLiteral("Skriv ut blå resepter"),
                              QStringLiteral("Skriv ut avkryssede blå resepter"));
    actEdit = MakeAction(this, "actEdit", QStringLiteral("Rediger valgt resept"), QStringLiteral("Rediger resept"));
    actDelete = MakeAction(this, "actDelete", QStringLiteral("Slett valgt resept"), QStringLiteral("Slett merket resept"));
    actPrintWhite->setIcon(PrintIcon(clWhite));
    actPrintBlue->setIcon(PrintIcon(clRxBlue));
    // The tool bar shows short texts; menus and hints the captions.
    actAdd->setIconText(QStringLiteral("Ny"));
    actPrintWhite->setIconText(QStringLiteral("Hvit"));
    actPrintBlue->setIconText(QStringLiteral("Blå"));
    actEdit->setIconText(QStringLiteral("Rediger"));
    actDelete->setIconText(QStringLiteral("Slett"));

    tbrQueue = new QToolBar(this);
    tbrQueue->setObjectName(QStringLiteral("tbrQueue"));
    tbrQueue->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbrQueue->setAutoFillBackground(true);
    {
        QPalette palette = tbrQueue->palette();
        palette.setColor(QPalette::Window, ColorToQColor(clSkyBlue));
        palette.setColor(QPalette::Button, ColorToQColor(clSkyBlue));
        tbrQueue->setPalette(palette);
    }
    const std::pair<QAction*, const char*> buttons[] = {{actAdd, "btnAdd"},
                                                        {actPrintWhite, "btnPrintWhite"},
                                                        {actPrintBlue, "btnPrintBlue"},
                                                        {actEdit, "btnEdit"},
                                                        {actDelete, "btnDelete"}};
    for (const auto& [action, name] : buttons) {
        tbrQueue->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(tbrQueue->widgetForAction(action))) {
            button->setObjectName(QString::fromLatin1(name));
            // The frame is a narrow side panel: the printers show as their
            // cards alone (white and blue), the other buttons as words.
            button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        }
    }
    layout->addWidget(tbrQueue);

    panChecks = MakePanel(this, "panChecks");
    auto* checksLayout = new QHBoxLayout(panChecks);
    checksLayout->setContentsMargins(6, 2, 6, 2);
    cbShowAll = new QCheckBox(QStringLiteral("Vis utskrevne resepter"), panChecks);
    cbShowAll->setObjectName(QStringLiteral("cbShowAll"));
    cbSimple = new QCheckBox(QStringLiteral("Forenklet"), panChecks);
    cbSimple->setObjectName(QStringLiteral("cbSimple"));
    cbSimple->setToolTip(QStringLiteral("Bytt mellom forenklet og detaljert visning"));
    checksLayout->addWidget(cbShowAll);
    checksLayout->addWidget(cbSimple);
    checksLayout->addStretch(1);
    layout->addWidget(panChecks);

    panSearch = MakePanel(this, "panSearch");
    auto* searchLayout = new QHBoxLayout(panSearch);
    searchLayout->setContentsMargins(6, 2, 6, 2);
    lblFilter = new QLabel(QStringLiteral("Filter"), panSearch);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    edtFilter = new QLineEdit(panSearch);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setClearButtonEnabled(true);
    searchLayout->addWidget(lblFilter);
    searchLayout->addWidget(edtFilter, 1);
    panSearch->hide();
    layout->addWidget(panSearch);

    lbQueue = new QListWidget(this);
    lbQueue->setObjectName(QStringLiteral("lbQueue"));
    lbQueue->setSelectionMode(QAbstractItemView::SingleSelection);
    lbQueue->setDragDropMode(QAbstractItemView::NoDragDrop);
    lbQueue->setAcceptDrops(false);
    lbQueue->viewport()->setAcceptDrops(false);
    lbQueue->viewport()->installEventFilter(this);
    lbQueue->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lbQueue, 1);
    mnuPrescriptions = new QMenu(this);
    mnuPrescriptions->setObjectName(QStringLiteral("mnuPrescriptions"));
    mnuPrescriptions->addAction(actAdd);
    mnuPrescriptions->addSeparator();
    mnuPrescriptions->addAction(actPrintWhite);
    mnuPrescriptions->addAction(actPrintBlue);
    mnuPrescriptions->addSeparator();
    mnuPrescriptions->addAction(actEdit);
    mnuPrescriptions->addSeparator();
    mnuPrescriptions->addAction(actDelete);

    lblInfoBottom = new QLabel(QStringLiteral("Kryss av og klikk printerikon (blå/hvit)"), this);
    lblInfoBottom->setObjectName(QStringLiteral("lblInfoBottom"));
    lblInfoBottom->setWordWrap(true);
    lblInfoBottom->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(lblInfoBottom);

    connect(actAdd, &QAction::triggered, this, [this] { actAddExecute(); });
    connect(actPrintWhite, &QAction::triggered, this, [this] { actPrintExecute(TRxType::rxtWhite); });
    connect(actPrintBlue, &QAction::triggered, this, [this] { actPrintExecute(TRxType::rxtBlue); });
    connect(actEdit, &QAction::triggered, this, [this] { actEditExecute(); });
    connect(actDelete, &QAction::triggered, this, [this] { actDeleteExecute(); });
    connect(edtFilter, &QLineEdit::textChanged, this, [this] { RefreshView(); });
    connect(cbShowAll, &QCheckBox::clicked, this, [this] { RefreshView(); });
    connect(cbSimple, &QCheckBox::clicked, this, [this] { RefreshView(); });
    connect(lbQueue, &QListWidget::itemSelectionChanged, this, [this] { lbQueueClick(); });
    connect(lbQueue, &QListWidget::itemChanged, this, [this](QListWidgetItem* AItem) { lbQueueClickCheck(AItem); });
    connect(lbQueue, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { mnuPrescriptions->popup(lbQueue->viewport()->mapToGlobal(APos)); });

    GlobalModuleCatalog().Add(this, TEprViewerClass::cvPrescribe);
    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbQueue, true, true);
    FPrintQueue->Attach(this);
    RefreshView();
}

TfrmPrescriptions::~TfrmPrescriptions()
{
    FPrintQueue->Detach(this);
    // An engine that outlives the frame no longer calls it.
    IReportEngine* engine = nullptr;
    if (!FPrintReport.isEmpty() && GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, engine))
        engine->SetAfterPrint(nullptr);
    fListBoxController->Detach(lbQueue);
    FFrameObjects.reset();
}

bool TfrmPrescriptions::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // lbQueueDragOver accepts nothing, so lbQueueDragDrop never runs.
        AEvent->ignore();
        return true;
    default:
        return QFrame::eventFilter(AWatched, AEvent);
    }
}

void TfrmPrescriptions::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderPanel(panTitle);
    AStyle->StyleHeaderLabel(hdrBlue);
    AStyle->StyleSmallHeaderLabel(lblInfo);
    AStyle->StyleInfoLabel(lblInfoBottom);
    AStyle->StyleToolBar(tbrQueue);
    AStyle->StyleCheckPanel(panChecks);
    AStyle->StyleSimpleCheckbox(cbSimple);
    cbShowAll->setFont(cbSimple->font());
    lblFilter->setFont(font());
    edtFilter->setFont(font());
    fListBoxController->ClearHeights(lbQueue);
}

bool TfrmPrescriptions::Usable()
{
    return FFrameObjects->Usable();
}

QString TfrmPrescriptions::FriendlyName()
{
    return FFrameObjects->FriendlyName();
}

void TfrmPrescriptions::Prepare(QWidget* AParent, TAlign ALayout)
{
    FFrameObjects->Prepare(AParent, ALayout);
    SetDisplayDragImage(this);
}

void TfrmPrescriptions::FocusHere()
{
    if (lbQueue->isVisible() && lbQueue->isEnabled())
        lbQueue->setFocus();
}

void TfrmPrescriptions::AfterLogin(IDatabaseConnection* Sender)
{
    // A list that cannot be read is logged; the login goes on.
    try {
        FRxEditor->AfterLogin(Sender);
        TDataSet* data = FSQL->FastQuery(QStringLiteral("EXEC GetMetaRxTypes"), {});
        TCloseOnExit closer(data);
        for (; data && !data->Eof(); data->Next()) {
            const int rxType = data->Fields(0).AsInteger();
            if (rxType >= 0 && rxType <= 3)
                RxTypeNames[size_t(rxType)] = data->Fields(1).AsString();
        }
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.AfterLogin: %s"), {ClassName(this), ExceptionMessage(e)});
    }
}

void TfrmPrescriptions::AfterUpdate(QObject*)
{
    RefreshView();
}

void TfrmPrescriptions::AfterPersonOpen(IPersonId* APatient)
{
    const int personId = APatient ? APatient->PersonId() : 0;
    if (personId == FClientId)
        return;
    FClientId = personId;
    // Nothing printed from now on belongs to the queue shown before.
    FPrintJob.clear();
    FPrintQueue->Clear();
    ReloadData();
}

void TfrmPrescriptions::ReloadData()
{
    try {
        if (FStudyCase)
            FStudyCase->BeginEdit();
        try {
            FPrintQueue->AfterPersonOpen(dynamic_cast<IPersonId*>(FStudyCase));
        } catch (...) {
            if (FStudyCase)
                FStudyCase->EndEdit();
            throw;
        }
        if (FStudyCase)
            FStudyCase->EndEdit();
    } catch (const std::exception& e) {
        FLog->SilentErrorFmt(QStringLiteral("%s.ReloadData: %s"), {ClassName(this), ExceptionMessage(e)});
    }
    RefreshView();
}

TDrugPrescription* TfrmPrescriptions::PrescriptionAt(int ARow) const
{
    QListWidgetItem* item = lbQueue->item(ARow);
    if (!item)
        return nullptr;
    // Found again in the list by id: a row never hands out a freed object.
    const int prescId = item->data(PrescIdRole).toInt();
    for (int i = 0; i < FPrintQueue->Count(); ++i)
        if (TDrugPrescription* prescription = FPrintQueue->Get_Item(i); prescription && prescription->PrescId() == prescId)
            return prescription;
    return nullptr;
}

int TfrmPrescriptions::RowOf(const TDrugPrescription* APrescription) const
{
    for (int row = 0; row < lbQueue->count(); ++row)
        if (lbQueue->item(row)->data(PrescIdRole).toInt() == APrescription->PrescId())
            return row;
    return -1;
}

QListWidgetItem* TfrmPrescriptions::AppendRow(TDrugPrescription* APrescription, bool ASimple)
{
    auto* item = new QListWidgetItem(APrescription->AsListbox(ASimple), lbQueue);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(APrescription)));
    item->setData(PrescIdRole, APrescription->PrescId());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void TfrmPrescriptions::SetChecked(QListWidgetItem* AItem, bool AChecked)
{
    const QSignalBlocker blocker(lbQueue);
    AItem->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

bool TfrmPrescriptions::IsChecked(int ARow) const
{
    QListWidgetItem* item = lbQueue->item(ARow);
    return item && item->checkState() == Qt::Checked;
}

void TfrmPrescriptions::RefreshView()
{
    lblInfo->setText(cbShowAll->isChecked() ? QStringLiteral("Alle") : QStringLiteral("Nye"));
    int selectedId = 0;
    if (QListWidgetItem* current = lbQueue->currentItem(); current && current->isSelected())
        selectedId = current->data(PrescIdRole).toInt();
    const bool searching = cbShowAll->isChecked() && FPrintQueue->Count() > 4;
    panSearch->setVisible(searching);
    {
        const bool updates = lbQueue->updatesEnabled();
        lbQueue->setUpdatesEnabled(false);
        const QSignalBlocker blocker(lbQueue);
        lbQueue->clear();
        for (int i = 0; i < FPrintQueue->Count(); ++i) {
            TDrugPrescription* prescription = FPrintQueue->Get_Item(i);
            if (!prescription)
                continue;
            if (prescription->Printed() && !cbShowAll->isChecked())
                continue;
            if (searching && !prescription->Match(edtFilter->text()))
                continue;
            QListWidgetItem* item = AppendRow(prescription, cbSimple->isChecked());
            item->setCheckState(prescription->MarkedForPrinting() ? Qt::Checked : Qt::Unchecked);
            if (selectedId > 0 && prescription->PrescId() == selectedId)
                lbQueue->setCurrentItem(item);
        }
        fListBoxController->ClearHeights(lbQueue);
        lbQueue->setUpdatesEnabled(updates);
    }
    UpdateActions();
}

void TfrmPrescriptions::UpdateActions()
{
    TDrugPrescription* selected = nullptr;
    if (QListWidgetItem* current = lbQueue->currentItem(); current && current->isSelected())
        selected = PrescriptionAt(lbQueue->row(current));
    actEdit->setEnabled(selected != nullptr);
    actDelete->setEnabled(selected && !selected->Printed());
}

void TfrmPrescriptions::lbQueueClick()
{
    TDrugPrescription* selected = PrescriptionAt(lbQueue->currentRow());
    if (!selected) {
        UpdateActions();
        return;
    }
    actEdit->setEnabled(!selected->Printed());
    actDelete->setEnabled(!selected->Printed());
}

void TfrmPrescriptions::AddPrescription(IDrugTreatment* ADrugTreatment)
{
    OVRANE_ASSERT(ADrugTreatment, QStringLiteral("DrugTreatment must be assigned"));
    // A list the dialog cannot read, or a save the server refuses, is shown.
    try {
        if (FRxEditor->Edit(ADrugTreatment) != mrOk)
            return;
        auto prescription =
            std::make_unique<TDrugPrescription>(dynamic_cast<TDrugTreatment*>(ADrugTreatment), FSQL, FLog);
        if (!prescription->DrugTreatment() || prescription->DrugTreatment()->TreatId() != ADrugTreatment->GetTreatId())
            throw Exception(Format(QStringLiteral("%s.AddPrescription: Ukjent behandling (%d)"),
                                   {ClassName(this), ADrugTreatment->GetTreatId()}));
        prescription->SetPackCount(FRxEditor->PackCount());
        prescription->SetPackInfo(FRxEditor->PackageInfo());
        prescription->SetText(FRxEditor->RxText());
        prescription->SetRefills(FRxEditor->RefillCount());
        prescription->SetPayerCode(FRxEditor->PayerCode());
        prescription->SetProblemCode(FRxEditor->ProblemCode());
        prescription->SetRxType(FRxEditor->RxType());
        Queue(std::move(prescription));
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmPrescriptions::Queue(std::unique_ptr<TDrugPrescription> APrescription)
{
    APrescription->SetPrintStatus(TRxPrintStatus::rxpNotPrinted);
    if (!APrescription->Save())
        return;
    TDrugPrescription* prescription = APrescription.release();
    // The list tells this frame, which rebuilds its rows; a filter may
    // leave the new one out, so it is appended then.
    FPrintQueue->AddEntry(prescription);
    int row = RowOf(prescription);
    if (row < 0) {
        const QSignalBlocker blocker(lbQueue);
        AppendRow(prescription, false);
        row = lbQueue->count() - 1;
    }
    {
        const QSignalBlocker blocker(lbQueue);
        lbQueue->setCurrentRow(row);
    }
    SetChecked(lbQueue->item(row), prescription->MarkForPrinting(true));
    UpdateActions();
}

void TfrmPrescriptions::lbQueueClickCheck(QListWidgetItem* AItem)
{
    if (!AItem)
        return;
    const int row = lbQueue->row(AItem);
    TDrugPrescription* prescription = PrescriptionAt(row);
    if (!prescription)
        return;
    {
        const QSignalBlocker blocker(lbQueue);
        lbQueue->setCurrentRow(row);
    }
    const bool ticked = AItem->checkState() == Qt::Checked;
    try {
        if (ticked && prescription->Printed()) {
            SetChecked(AItem, false);
            if (FLog->AskYesNo(QStringLiteral("Resepten er skrevet ut tidligere.\\nVil du kopiere denne resepten nå?"),
                               TLogLevel::ltMessage)) {
                auto copy = std::make_unique<TDrugPrescription>(prescription->DrugTreatment(), FSQL, FLog);
                copy->Assign(*prescription);
                Queue(std::move(copy));
            }
            return;
        }
        if (!prescription->MarkForPrinting(ticked)) {
            FLog->Add(QStringLiteral("Du mangler nødvendige rettigheter for denne oppgaven."), TLogLevel::ltWarning);
            SetChecked(AItem, prescription->MarkedForPrinting());
        }
    } catch (const std::exception& e) {
        SetChecked(AItem, prescription->MarkedForPrinting());
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmPrescriptions::actPrintExecute(TRxType ARxType)
{
    bool anyTicked = false;
    for (int row = 0; row < lbQueue->count() && !anyTicked; ++row)
        anyTicked = IsChecked(row);
    if (!anyTicked) {
        FLog->Add(QStringLiteral("Du må først krysse av de reseptene som skal skrives ut.\\nHvite og blå resepter blir "
                                 "skrevet ut hver for seg."),
                  TLogLevel::ltWarning);
        return;
    }
    IReportEngine* engine = nullptr;
    if (!GlobalModuleCatalog().Get(TEprReportEngineClass::coPrintReports, engine)) {
        FLog->Add(QStringLiteral("Det er ikke definert noen rapportgenerator.\\nKontakt brukerstøtte hvis du mener "
                                 "dette er en feil!"),
                  TLogLevel::ltWarning);
        return;
    }
    try {
        ShowPrintReport(engine, ARxType);
    } catch (const std::exception& e) {
        FPrintJob.clear();
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

void TfrmPrescriptions::ShowPrintReport(IReportEngine* AEngine, TRxType ARxType)
{
    FPrintRxType = ARxType;
    if (ARxType == TRxType::rxtBlue)
        FPrintReport = AEngine->ReportExists(QStringLiteral("BlueRxFEST")) ? QStringLiteral("BlueRxFEST")
                                                                           : QStringLiteral("BlueRx");
    else
        FPrintReport = QStringLiteral("WhiteRx");
    // The report lists what is ticked of that form now.
    FPrintJob.clear();
    for (int row = 0; row < lbQueue->count(); ++row)
        if (TDrugPrescription* prescription = PrescriptionAt(row);
            prescription && IsChecked(row) && prescription->GetRxType() == ARxType)
            FPrintJob.insert(prescription->PrescId());
    AEngine->SetAfterPrint([this](QObject* Sender) { AfterPrint(Sender); });
    if (!AEngine->ShowReport(FPrintReport))
        FPrintJob.clear();
}

void TfrmPrescriptions::AfterPrint(QObject* Sender)
{
    FLog->Add(QStringLiteral("AfterPrint"), TLogLevel::ltInfo);
    // Another report printed through the same engine marks nothing.
    if (const auto* report = dynamic_cast<IReportObject*>(Sender); report && !report->FileName().isEmpty() &&
        QFileInfo(report->FileName()).completeBaseName().compare(FPrintReport, Qt::CaseInsensitive) != 0) {
        FLog->AddFmt(QStringLiteral("%s.AfterPrint: %s is no prescription report"),
                     {ClassName(this), QFileInfo(report->FileName()).fileName()}, TLogLevel::ltInfo);
        return;
    }
    FLog->AddFmt(QStringLiteral("%s.UpdatePrintStatus(%d): Called"), {ClassName(this), 2}, TLogLevel::ltInfo);
    const QSet<int> printed = FPrintJob;
    FPrintJob.clear();
    int marked = 0;
    for (int row = 0; row < lbQueue->count(); ++row) {
        TDrugPrescription* prescription = PrescriptionAt(row);
        if (!prescription || !IsChecked(row) || prescription->GetRxType() != FPrintRxType ||
            !printed.contains(prescription->PrescId()))
            continue;
        QString problem;
        try {
            if (prescription->MarkAsPrinted())
                ++marked;
            else
                problem = Format(QStringLiteral("Resepten på \"%s\" ble ikke lagret som skrevet ut."),
                                 {prescription->DrugEntity()});
        } catch (const std::exception& e) {
            problem = ExceptionMessage(e);
        }
        if (!problem.isEmpty())
            FLog->AddFmt(QStringLiteral("Et problem oppstod under markering av utskriftsstatus.\\n:Melding: %s"),
                         {problem}, TLogLevel::ltError);
    }
    if (marked > 0)
        RefreshView();
}

void TfrmPrescriptions::actAddExecute()
{
    FLog->Add(QStringLiteral("Nye resepter legges til fra Ordinasjoner."), TLogLevel::ltMessage);
}

void TfrmPrescriptions::actEditExecute()
{
    FLog->Add(QStringLiteral("Ikke implementert"), TLogLevel::ltWarning);
}

void TfrmPrescriptions::actDeleteExecute()
{
    const int row = lbQueue->currentRow();
    TDrugPrescription* prescription = PrescriptionAt(row);
    if (!prescription)
        return;
    try {
        if (prescription->Printed()) {
            FLog->Add(QStringLiteral("Kan ikke slette en resept som er skrevet ut."), TLogLevel::ltMessage);
            return;
        }
        FSQL->ExecuteCommand(QStringLiteral("EXEC DeleteDrugPrescription :PrescId"), {prescription->PrescId()});
        FPrintJob.remove(prescription->PrescId());
        {
            const QSignalBlocker blocker(lbQueue);
            delete lbQueue->takeItem(row);
        }
        FPrintQueue->Remove(prescription);
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}
