#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.Prescription.h"

#include "EPR/Drug/EPR.Drug.Prescription.Pack.h"
#include "EPR/Drug/EPR.Drug.Prescription.h"
#include "EPR/Drug/EPR.Drug.Reimbursement.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.LinkLabel.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Classes.CodedText.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Where a row keeps its object (the painter reads Qt::UserRole for
// QObjects only).
constexpr int ObjectRole = Qt::UserRole + 1;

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

QListWidget* MakeList(QWidget* AParent, const char* AName)
{
    auto* result = new QListWidget(AParent);
    result->setObjectName(QString::fromLatin1(AName));
    result->setSelectionMode(QAbstractItemView::SingleSelection);
    return result;
}

void AddRow(QListWidget* AList, const QString& AText, const void* AObject)
{
    auto* item = new QListWidgetItem(AText, AList);
    item->setData(ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(AObject)));
}

bool HasSelection(const QListWidget* AList)
{
    return !AList->selectedItems().isEmpty();
}

// The style's colour on a panel.
void SetBackground(QWidget* AWidget, TColor AColor)
{
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Window, ColorToQColor(AColor));
    AWidget->setPalette(palette);
    AWidget->setAutoFillBackground(true);
}
} // namespace

TfrmRxDetails::TfrmRxDetails(QWidget* AOwner, ISQL* ADatabase, ILog* ALog)
    : QDialog(AOwner), FSQL(ADatabase), FLog(ALog)
{
    setObjectName(QStringLiteral("frmRxDetails"));
    setWindowTitle(QStringLiteral("Reseptdetaljer"));
    setModal(true);
    resize(520, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The drug: name and the rest of its description.
    panHeader = MakePanel(this, "panHeader");
    auto* headerLayout = new QVBoxLayout(panHeader);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    panWhite = CreateTopPanel(panHeader, QStringLiteral("panWhite"));
    auto* whiteLayout = new QVBoxLayout(panWhite);
    whiteLayout->setContentsMargins(10, 6, 10, 6);
    lblHeader = MakeLabel(panWhite, "lblHeader", QStringLiteral("Preparatnavn"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblHeader->setFont(bold);
    lblDetails = MakeLabel(panWhite, "lblDetails", QStringLiteral("Detaljer"));
    lblDetails->setWordWrap(true);
    whiteLayout->addWidget(lblHeader);
    whiteLayout->addWidget(lblDetails);
    headerLayout->addWidget(panWhite);
    layout->addWidget(panHeader);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(body, 1);

    panPackSize = MakePanel(body, "panPackSize");
    auto* packLayout = new QVBoxLayout(panPackSize);
    packLayout->setContentsMargins(0, 0, 0, 0);
    packLayout->setSpacing(2);
    lblPackSize = MakeLabel(panPackSize, "lblPackSize", QStringLiteral("Pakningsstørrelse"));
    lbPacks = MakeList(panPackSize, "lbPacks");
    packLayout->addWidget(lblPackSize);
    packLayout->addWidget(lbPacks, 1);
    bodyLayout->addWidget(panPackSize, 2);

    panUsage = MakePanel(body, "panUsage");
    auto* usageLayout = new QVBoxLayout(panUsage);
    usageLayout->setContentsMargins(0, 4, 0, 0);
    usageLayout->setSpacing(2);
    auto* usageHeader = new QHBoxLayout;
    lblRxInfo = MakeLabel(panUsage, "lblRxInfo", QStringLiteral("Anvendelse"));
    lbTexSuggest = MakeLabel(panUsage, "lbTexSuggest", QStringLiteral("Vis forslag..."));
    lbTexSuggest->setToolTip(QStringLiteral("Klikk her for forslag"));
    usageHeader->addWidget(lblRxInfo, 1);
    usageHeader->addWidget(lbTexSuggest);
    memInstructions = new QPlainTextEdit(panUsage);
    memInstructions->setObjectName(QStringLiteral("memInstructions"));
    memInstructions->setTabChangesFocus(true);
    memInstructions->setMaximumHeight(70);
    usageLayout->addLayout(usageHeader);
    usageLayout->addWidget(memInstructions);
    bodyLayout->addWidget(panUsage);

    panReitCount = MakePanel(body, "panReitCount");
    auto* reitLayout = new QGridLayout(panReitCount);
    reitLayout->setContentsMargins(0, 4, 0, 0);
    reitLayout->setHorizontalSpacing(8);
    reitLayout->setVerticalSpacing(2);
    panQuantity = MakePanel(panReitCount, "panQuantity");
    auto* quantityLayout = new QVBoxLayout(panQuantity);
    quantityLayout->setContentsMargins(0, 0, 0, 0);
    quantityLayout->setSpacing(2);
    lblPackCount = MakeLabel(panQuantity, "lblPackCount", QStringLiteral("Mengde"));
    Label1 = MakeLabel(panQuantity, "Label1", QStringLiteral("Antall pakker"));
    edtPackCount = new QSpinBox(panQuantity);
    edtPackCount->setObjectName(QStringLiteral("edtPackCount"));
    edtPackCount->setMinimum(1);
    edtPackCount->setMaximum(999);
    edtPackCount->setValue(1);
    quantityLayout->addWidget(lblPackCount);
    quantityLayout->addWidget(Label1);
    quantityLayout->addWidget(edtPackCount);
    quantityLayout->addStretch(1);
    lblReitCount = MakeLabel(panReitCount, "lblReitCount", QStringLiteral("Reitereringer"));
    lbReitCount = MakeList(panReitCount, "lbReitCount");
    reitLayout->addWidget(panQuantity, 0, 0, 2, 1);
    reitLayout->addWidget(lblReitCount, 0, 1);
    reitLayout->addWidget(lbReitCount, 1, 1);
    reitLayout->setColumnStretch(1, 1);
    bodyLayout->addWidget(panReitCount, 1);

    panBlueRx = MakePanel(body, "panBlueRx");
    auto* blueLayout = new QHBoxLayout(panBlueRx);
    blueLayout->setContentsMargins(6, 2, 6, 2);
    cbBlueRx = new QCheckBox(QStringLiteral("Blå resept"), panBlueRx);
    cbBlueRx->setObjectName(QStringLiteral("cbBlueRx"));
    lblNavInfo = MakeLabel(panBlueRx, "lblNavInfo", QStringLiteral("§§ 3a, 3b og 6 krever gyldig vedtak fra NAV"));
    blueLayout->addWidget(cbBlueRx);
    blueLayout->addStretch(1);
    blueLayout->addWidget(lblNavInfo);
    bodyLayout->addWidget(panBlueRx);
    lbPayerData = MakeList(body, "lbPayerData");
    bodyLayout->addWidget(lbPayerData, 2);

    panBottom = MakePanel(this, "panBottom");
    auto* bottomLayout = new QHBoxLayout(panBottom);
    bottomLayout->setContentsMargins(8, 6, 8, 6);
    panError = MakePanel(panBottom, "panError");
    auto* errorLayout = new QHBoxLayout(panError);
    errorLayout->setContentsMargins(6, 2, 6, 2);
    lblError = MakeLabel(panError, "lblError", QString());
    lblError->setWordWrap(true);
    QPalette errorPalette = lblError->palette();
    errorPalette.setColor(QPalette::WindowText, ColorToQColor(clMaroon));
    lblError->setPalette(errorPalette);
    errorLayout->addWidget(lblError, 1);
    bottomLayout->addWidget(panError, 4);
    // The buttons keep their width at the right, error panel shown or not.
    bottomLayout->addStretch(1);
    AddOkCancelButtons(panBottom, bottomLayout, btnOk, btnCancel, false);
    for (QPushButton* button : {btnOk, btnCancel})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setEnabled(false);
    layout->addWidget(panBottom);
    SetBackground(panError, TColor(0xE1E4FF));
    panError->hide();

    LinkLabelHandler()->Attach(lbTexSuggest);
    fListBoxController = new TCustomListControlPainter(this);
    for (QListWidget* list : {lbPayerData, lbPacks, lbReitCount})
        fListBoxController->Attach(list, true, true);
    lblRxInfo->installEventFilter(this);
    lbTexSuggest->installEventFilter(this);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (ValidateInput())
            done(QDialog::Accepted);
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QListWidget* list : {lbPayerData, lbPacks, lbReitCount})
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { RefreshGui(); });
    connect(edtPackCount, &QSpinBox::valueChanged, this, [this] { RefreshGui(); });
    connect(memInstructions, &QPlainTextEdit::textChanged, this, [this] { RefreshGui(); });
    connect(cbBlueRx, &QCheckBox::toggled, this, [this] { RefreshGui(); });
}

TfrmRxDetails::~TfrmRxDetails()
{
    LinkLabelHandler()->Detach(lbTexSuggest);
    for (QListWidget* list : {lbPayerData, lbPacks, lbReitCount})
        fListBoxController->Detach(list);
}

bool TfrmRxDetails::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if ((AWatched == lblRxInfo || AWatched == lbTexSuggest) && AEvent->type() == QEvent::MouseButtonRelease) {
        lblRxInfoDblClick();
        return true;
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmRxDetails::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panWhite);
    AStyle->StyleHeaderLabel(lblPackSize);
    AStyle->StyleHeaderLabel(lblRxInfo);
    AStyle->StyleHeaderLabel(lblPackCount);
    AStyle->StyleHeaderPanel(panBlueRx);
    AStyle->StyleSmallHeaderLabel(lblNavInfo);
    cbBlueRx->setFont(lblPackSize->font());
    SetBackground(panBottom, AStyle->GetLightColor());
}

void TfrmRxDetails::AfterLogin(IDatabaseConnection* Sender)
{
    const TMethodTrace trace(FLog, ClassName(this), QStringLiteral("AfterLogin"));
    OVRANE_ASSERT(Sender, QStringLiteral("Sender must be assigned"));
    ReadRefillOptions();
}

void TfrmRxDetails::ReadRefillOptions()
{
    lbReitCount->clear();
    FRefillOptions.clear();
    TDataSet* data = FSQL->FastQuery(QStringLiteral("EXEC dbo.GetRefillOptions"), {});
    TCloseOnExit closer(data);
    for (; data && !data->Eof(); data->Next()) {
        auto option = std::make_unique<TCodedText>(data->Fields(0).AsInteger(), data->Fields(1).AsString());
        if (option->Code() >= 0 && option->Code() <= 9)
            RefillTexts[size_t(option->Code())] = option->Text();
        AddRow(lbReitCount, option->AsListBox(false), option.get());
        FRefillOptions.push_back(std::move(option));
    }
    fListBoxController->ClearHeights(lbReitCount);
    FMetadataLoaded = true;
}

template <typename T>
int TfrmRxDetails::ListRows(QListWidget* AList, const QString& ASQL, const QVariantList& AParams)
{
    TDataSet* data = FSQL->FastQuery(ASQL, AParams);
    TCloseOnExit closer(data);
    int count = 0;
    for (; data && !data->Eof(); data->Next()) {
        auto object = std::make_unique<T>();
        object->Load(data);
        AddRow(AList, object->AsListbox(false), static_cast<IListBoxBase*>(object.get()));
        FObjectList.push_back(std::move(object));
        ++count;
    }
    fListBoxController->ClearHeights(AList);
    return count;
}

void TfrmRxDetails::ReadPacks(IDrugTreatment* ADrugTreatment)
{
    lbPacks->clear();
    if (!ADrugTreatment->GetATC().trimmed().isEmpty())
        ListRows<TDrugPack>(lbPacks, QStringLiteral("EXEC dbo.GetRxPackOptions :ATC, :Strength, :DrugForm"),
                            {ADrugTreatment->GetATC(), ADrugTreatment->GetStrength(), ADrugTreatment->GetDrugForm()});
    else
        ListRows<TDrugPack>(lbPacks,
                            QStringLiteral("EXEC dbo.GetRxPackOptionsByName :DrugName, :Strength, :DrugForm"),
                            {ADrugTreatment->GetDrugName(), ADrugTreatment->GetStrength(),
                             ADrugTreatment->GetDrugForm()});
    if (lbPacks->count() == 1)
        lbPacks->setCurrentRow(0);
}

void TfrmRxDetails::ReadReimbursementCodes(const QString& AATC)
{
    lbPayerData->clear();
    try {
        ListRows<TReimbursementCode>(lbPayerData, QStringLiteral("EXEC FEST.FinnRefusjonskoder :ATC"), {AATC});
        return;
    } catch (const std::exception& e) {
        FLog->SilentError(ExceptionMessage(e));
    }
    lbPayerData->clear();
    try {
        ListRows<TReimbursementCode>(lbPayerData, QStringLiteral("EXEC dbo.GetReimbCodes"), {});
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltInfo);
    }
}

void TfrmRxDetails::Fill(IDrugTreatment* ADrugTreatment)
{
    OVRANE_ASSERT(ADrugTreatment, QStringLiteral("DrugTreatment must be assigned"));
    if (!FMetadataLoaded)
        ReadRefillOptions();
    // The rows of the last showing go with their objects.
    lbPacks->clear();
    lbPayerData->clear();
    FObjectList.clear();
    FTreatId = ADrugTreatment->GetTreatId();
    cbBlueRx->setChecked(false);
    const QString name = ADrugTreatment->GetDrugName();
    lblHeader->setText(name);
    QString details = ADrugTreatment->DrugEntity();
    if (!name.isEmpty())
        if (const qsizetype at = details.indexOf(name, 0, Qt::CaseInsensitive); at >= 0)
            details.remove(at, name.size());
    lblDetails->setText(details.trimmed());
    QString usage = ADrugTreatment->GetRxText();
    if (usage.trimmed().isEmpty())
        usage = ADrugTreatment->GetDoseCode();
    memInstructions->setPlainText(usage);
    ReadPacks(ADrugTreatment);
    ReadReimbursementCodes(ADrugTreatment->GetATC());
}

int TfrmRxDetails::Edit(IDrugTreatment* ADrugTreatment)
{
    Fill(ADrugTreatment);
    if (lbPacks->count() == 0)
        return mrCancel;
    if (lbReitCount->count() > 0)
        lbReitCount->setCurrentRow(0);
    edtPackCount->setValue(1);
    RefreshGui();
    return exec() == QDialog::Accepted ? mrOk : mrCancel;
}

void TfrmRxDetails::RefreshGui()
{
    lbPayerData->setEnabled(cbBlueRx->isChecked());
    if (!cbBlueRx->isChecked()) {
        const QSignalBlocker blocker(lbPayerData);
        lbPayerData->clearSelection();
        lbPayerData->setCurrentRow(-1);
    }
    btnOk->setEnabled(ValidateInput());
}

bool TfrmRxDetails::ValidateInput()
{
    QString problem;
    if (edtPackCount->value() <= 0)
        problem = QStringLiteral("Antall pakninger mangler.");
    else if (!HasSelection(lbPacks))
        problem = Format(QStringLiteral("Du må velge en %s"), {lblPackSize->text().toLower()});
    else if (memInstructions->toPlainText().trimmed().isEmpty())
        problem = QStringLiteral("Du må skrive noe i ") + QLatin1Char('"') + lblRxInfo->text() + QLatin1Char('"');
    else if (cbBlueRx->isChecked() && !HasSelection(lbPayerData))
        problem = QStringLiteral("Du må velge en refusjonskode.");
    lblError->setText(problem);
    panError->setVisible(!problem.isEmpty());
    return problem.isEmpty();
}

IListBoxBase* TfrmRxDetails::SelectedObject(QListWidget* AList) const
{
    const QList<QListWidgetItem*> selected = AList->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return reinterpret_cast<IListBoxBase*>(selected.first()->data(ObjectRole).value<quintptr>());
}

int TfrmRxDetails::PackCount() const
{
    return edtPackCount->value();
}

TDrugPack* TfrmRxDetails::PackageInfo() const
{
    return dynamic_cast<TDrugPack*>(SelectedObject(lbPacks));
}

QString TfrmRxDetails::RxText() const
{
    return memInstructions->toPlainText().trimmed();
}

int TfrmRxDetails::RefillCount() const
{
    const QList<QListWidgetItem*> selected = lbReitCount->selectedItems();
    if (selected.isEmpty())
        return 0;
    const auto* option = reinterpret_cast<const TCodedText*>(selected.first()->data(ObjectRole).value<quintptr>());
    return option ? option->Code() : 0;
}

TRxType TfrmRxDetails::RxType() const
{
    return cbBlueRx->isChecked() ? TRxType::rxtBlue : TRxType::rxtWhite;
}

int TfrmRxDetails::PayerCode() const
{
    const auto* code = dynamic_cast<TReimbursementCode*>(SelectedObject(lbPayerData));
    return code ? code->CodeId() : 0;
}

QString TfrmRxDetails::ProblemCode() const
{
    const auto* code = dynamic_cast<TReimbursementCode*>(SelectedObject(lbPayerData));
    return code ? code->CodeText() : QString();
}

void TfrmRxDetails::lblRxInfoDblClick()
{
    IDatabasePickList* pickList = GlobalPickList();
    if (!pickList)
        return;
    try {
        const QString chosen = pickList->SelectString(
            QStringLiteral("EXEC dbo.GetRxTextSuggestions :TreatId"), {FTreatId}, QStringLiteral("Tekstforslag"),
            QStringLiteral("Velg en tekst fra listen"),
            QStringLiteral("Det er foreløpig ingen tekstforslag for denne resepter.\\nTeksten du skriver nå vil komme "
                           "på listen neste gang."),
            false, TLogLevel::ltMessage);
        if (chosen.isEmpty())
            return;
        const QStringList fields = pickList->GetValue().split(QLatin1Char('\t'));
        if (fields.size() > 1)
            memInstructions->setPlainText(fields.at(1));
    } catch (const std::exception& e) {
        FLog->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}
