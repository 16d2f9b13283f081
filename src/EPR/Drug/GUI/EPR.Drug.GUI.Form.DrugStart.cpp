#include "EPR/Drug/GUI/EPR.Drug.GUI.Form.DrugStart.h"

#include "EPR/Drug/EPR.Drug.DrugFinder.h"
#include "EPR/Drug/EPR.Drug.Treatment.Template.h"
#include "EPR/Drug/EPR.Drug.Treatment.h"
#include "EPR/Drug/GUI/EPR.Drug.GUI.Frame.Search.h"
#include "LIB/GUI/Ovrane.VclUtil.FocusFrame.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Transaction.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kNext = QStringLiteral("&Neste >");
const QString kSave = QStringLiteral("&Lagre");
const QString kStandardList = QStringLiteral("Standardbehandling");
const QString kTemplates = QStringLiteral("EXEC dbo.GetDrugTemplates");
const QString kTreatDetails = QStringLiteral("EXEC dbo.GetDrugTreatDetails :TreatId");
const QString kDoseDetails = QStringLiteral("EXEC dbo.GetDrugDoseDetails :TreatId");
const QString kPopularDose = QStringLiteral("EXEC dbo.GetPopularDoseDetails :TreatId");
const QString kLoadFailed = QStringLiteral("Kunne ikke lese medisinen som skal endres.\\nDette er en uventet feil.  "
                                           "Kontakt brukerstøtte,\\noppgi feilmelding:\\n%s");
const QString kNotSaved =
    QStringLiteral("Medisinen kunne ikke lagres.\\nDet kan hende du mangler de nødvendige rettigheter.");

// The pale green of a start kept from the stored treatment.
const QColor kPaleGreen(0x98, 0xFB, 0x98);
const int kBoxWidth = 46;
const int kBoxGap = 4;
const int kBoxTop = 20;

const char* const kWeekColumns[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

QChar FirstLetter(const QString& AText)
{
    return AText.isEmpty() ? QChar() : AText.at(0);
}

QDateTime ToPicker(TDateTime AValue)
{
    return AValue.ToQDateTime();
}

// The pair of uncertainty texts and values.
struct TFuzzy
{
    const char16_t* Text;
    int Value;
};
const TFuzzy kFuzzy[] = {{u"Ingen", -1}, {u"Dager", -7}, {u"Uker", -30}, {u"Måneder", -90}, {u"År", -360}};

} // namespace

// ---------------------------------------------------------------------------
// TDrugFormData

TDrugFormData::TDrugFormData(TfrmNewDrug* AfrmNewDrug) : FfrmNewDrug(AfrmNewDrug)
{
}

void TDrugFormData::ReadFormState()
{
    const TfrmNewDrug* f = FfrmNewDrug;
    FStartedAt = TDateTime::FromQDateTime(f->dtpStartedAt->dateTime());
    FStartFuzzy = f->cbStartFuzzy->currentText();
    FStartReason = f->cbStartReason->currentText();
    FTreatTypeStr = f->cbFast->currentText();
    FPackTypeStr = f->cbPacking->currentText();
    for (int i = 0; i < 7; ++i)
        FDose[size_t(i)] = f->edtDose[size_t(i)]->text();
    FTimes = f->cbTimes->currentText();
    FDays = f->spnCureDays->text();
    FInstructions = f->memInstructions->toPlainText();
    FMoreText = f->cbMoreText->isChecked();
}

bool TDrugFormData::IsChanged() const
{
    const TfrmNewDrug* f = FfrmNewDrug;
    auto differs = [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) != 0; };
    if (TDateTime::FromQDateTime(f->dtpStartedAt->dateTime()) != FStartedAt)
        return true;
    if (differs(f->cbStartFuzzy->currentText(), FStartFuzzy) || differs(f->cbStartReason->currentText(), FStartReason) ||
        differs(f->cbFast->currentText(), FTreatTypeStr) || differs(f->cbPacking->currentText(), FPackTypeStr))
        return true;
    for (int i = 0; i < 7; ++i)
        if (differs(f->edtDose[size_t(i)]->text(), FDose[size_t(i)]))
            return true;
    if (differs(f->cbTimes->currentText(), FTimes) || differs(f->spnCureDays->text(), FDays))
        return true;
    return f->cbMoreText->isChecked() != FMoreText || f->memInstructions->toPlainText() != FInstructions;
}

// ---------------------------------------------------------------------------
// TfrmNewDrug: construction

TfrmNewDrug::TfrmNewDrug(QWidget* AOwner, ISQL* ADatabase, IDrugModule* ADrugModule, ILog* ALog)
    : QDialog(AOwner), FDatabase(ADatabase), FDrugModule(ADrugModule), FLogger(ALog)
{
    CheckInterfaceAssigned(QStringLiteral("ILog"), ALog);
    CheckInterfaceAssigned(QStringLiteral("ISQL"), ADatabase);
    setObjectName(QStringLiteral("frmNewDrug"));
    setWindowTitle(QStringLiteral("Ny behandling"));
    setWindowFlag(Qt::Tool, true);
    setSizeGripEnabled(true);
    setMinimumSize(450, 460);
    resize(520, 560);
    setModal(true);
    BuildControls();
    LayoutDetails();

    FOrigDrugTreatment = std::make_unique<TDrugTreatment>(Now());
    FFinder = std::make_unique<TDrugFinder>(ADatabase, ALog);
    FSearchFrame = new TfrmDrugSearch(nullptr, FFinder.get(), ADatabase, ALog);
    FSearchFrame->Prepare(tbsSearch, TAlign::alClient);
    FSearchFrame->OnNext = [this](QObject*) { btnNextClick(); };
    FSearchFrame->OnValid = [this](QObject*) { ValidateSelectionPage(); };

    FDoseCalculator = MakeOwned<TGuiDoseCalculator>(ALog, FSearchFrame->DrugOrderTemplate(), nullptr, this);
    FDoseCalculator->SetOnUpdateVisuals([this](QObject*) { PrepareVisualMode(); });

    FEditMode = TDrugEditMode::demAdd;
    dtpStartedAt->setDateTime(ToPicker(Now()));
    cbFast->clear();
    cbPacking->clear();
    FDrugFormData = std::make_unique<TDrugFormData>(this);
}

TfrmNewDrug::~TfrmNewDrug()
{
    // The controls go after the members: none of their signals may reach
    // the handlers any more.
    FSearchFrame->OnNext = nullptr;
    FSearchFrame->OnValid = nullptr;
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
    FDoseCalculator->SetOnUpdateVisuals(nullptr);
}

void TfrmNewDrug::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    panTop->setAutoFillBackground(true);
    QPalette top = panTop->palette();
    top.setColor(QPalette::Window, Qt::white);
    panTop->setPalette(top);
    auto* topLayout = new QHBoxLayout(panTop);
    topLayout->setContentsMargins(10, 8, 10, 8);
    lblHeader = new QLabel(QStringLiteral("Ny ordinasjon"), panTop);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    topLayout->addWidget(lblHeader, 1);
    layout->addWidget(panTop);

    pgNewDrug = new QTabWidget(this);
    pgNewDrug->setObjectName(QStringLiteral("pgNewDrug"));
    pgNewDrug->setStyleSheet(QStringLiteral("QTabBar::tab { height: 20px; }"));
    tbsSearch = new QWidget();
    tbsSearch->setObjectName(QStringLiteral("tbsSearch"));
    tbsDetail = new QWidget();
    tbsDetail->setObjectName(QStringLiteral("tbsDetail"));
    pgNewDrug->addTab(tbsSearch, QStringLiteral("Søk"));
    pgNewDrug->addTab(tbsDetail, QStringLiteral("Detaljer"));
    layout->addWidget(pgNewDrug, 1);
    BuildDetailPage();

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(8, 6, 8, 6);
    panError = new QFrame(panButtons);
    panError->setObjectName(QStringLiteral("panError"));
    panError->setFrameShape(QFrame::Box);
    panError->setAutoFillBackground(true);
    QPalette info = panError->palette();
    info.setColor(QPalette::Window, info.color(QPalette::ToolTipBase));
    panError->setPalette(info);
    auto* errorLayout = new QHBoxLayout(panError);
    errorLayout->setContentsMargins(6, 2, 6, 2);
    lblError = new QLabel(panError);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setTextFormat(Qt::PlainText);
    QPalette maroon = lblError->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    lblError->setPalette(maroon);
    errorLayout->addWidget(lblError, 1);
    btnPrev = new QPushButton(QStringLiteral("< Forrige"), panButtons);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnPrev->setAutoDefault(false);
    btnNext = new QPushButton(QStringLiteral("Neste >"), panButtons);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setAutoDefault(false);
    buttons->addWidget(panError, 1);
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    layout->addWidget(panButtons);

    connect(btnNext, &QPushButton::clicked, this, Guarded([this] { btnNextClick(); }));
    connect(btnPrev, &QPushButton::clicked, this, Guarded([this] { btnPrevClick(); }));
    connect(pgNewDrug, &QTabWidget::currentChanged, this, Guarded([this] { ValidateCurrentPage(); }));
}

void TfrmNewDrug::BuildDetailPage()
{
    auto* page = new QVBoxLayout(tbsDetail);
    page->setContentsMargins(8, 6, 8, 6);
    page->setSpacing(4);
    QPalette navy = tbsDetail->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    lblDrugName = new QLabel(tbsDetail);
    lblDrugName->setObjectName(QStringLiteral("lblDrugName"));
    lblDrugName->setPalette(navy);
    lblDrugName->setTextFormat(Qt::PlainText);
    lblDrugDetail = new QLabel(tbsDetail);
    lblDrugDetail->setObjectName(QStringLiteral("lblDrugDetail"));
    lblDrugDetail->setPalette(navy);
    lblDrugDetail->setTextFormat(Qt::PlainText);
    page->addWidget(lblDrugName);
    page->addWidget(lblDrugDetail);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    auto label = [this](const QString& AName, const QString& AText) {
        auto* l = new QLabel(AText, tbsDetail);
        l->setObjectName(AName);
        return l;
    };
    lblStart = label(QStringLiteral("lblStart"), QStringLiteral("Oppstart"));
    dtpStartedAt = new QDateTimeEdit(tbsDetail);
    dtpStartedAt->setObjectName(QStringLiteral("dtpStartedAt"));
    dtpStartedAt->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    dtpStartedAt->setCalendarPopup(true);
    dtpStartedAt->setToolTip(QStringLiteral("Datoen da behandlingen startet"));
    lblStartUnc = label(QStringLiteral("lblStartUnc"), QStringLiteral("Usikkerhet"));
    cbStartFuzzy = new QComboBox(tbsDetail);
    cbStartFuzzy->setObjectName(QStringLiteral("cbStartFuzzy"));
    for (const TFuzzy& f : kFuzzy)
        cbStartFuzzy->addItem(QString::fromUtf16(f.Text));
    cbStartFuzzy->setCurrentIndex(0);
    cbStartFuzzy->setToolTip(QStringLiteral("Usikkerhet rundt tidspunktet for oppstart"));
    grid->addWidget(lblStart, 0, 0);
    grid->addWidget(lblStartUnc, 0, 1);
    grid->addWidget(dtpStartedAt, 1, 0);
    grid->addWidget(cbStartFuzzy, 1, 1);

    lblStartReason = label(QStringLiteral("lblStartReason"), QStringLiteral("Indikasjon for behandling"));
    cbStartReason = new QComboBox(tbsDetail);
    cbStartReason->setObjectName(QStringLiteral("cbStartReason"));
    cbStartReason->setEditable(true);
    cbStartReason->setInsertPolicy(QComboBox::NoInsert);
    cbStartReason->setMaxVisibleItems(16);
    cbStartReason->setToolTip(QStringLiteral("Hvorfor får pasienten denne behandlingen?"));
    grid->addWidget(lblStartReason, 2, 0, 1, 2);
    grid->addWidget(cbStartReason, 3, 0, 1, 2);

    lblDrugType = label(QStringLiteral("lblDrugType"), QStringLiteral("Medisintype"));
    cbFast = new QComboBox(tbsDetail);
    cbFast->setObjectName(QStringLiteral("cbFast"));
    cbFast->setToolTip(QStringLiteral("Fast medisin, kur eller behovsmedisin"));
    lblPacking = label(QStringLiteral("lblPacking"), QStringLiteral("Doseringtype"));
    cbPacking = new QComboBox(tbsDetail);
    cbPacking->setObjectName(QStringLiteral("cbPacking"));
    cbPacking->setToolTip(QStringLiteral("Utlevering"));
    grid->addWidget(lblDrugType, 4, 0);
    grid->addWidget(lblPacking, 4, 1);
    grid->addWidget(cbFast, 5, 0);
    grid->addWidget(cbPacking, 5, 1);

    lblDoseHeader = label(QStringLiteral("lblDoseHeader"), QStringLiteral("Beregnet døgndose"));
    lblDose24h = label(QStringLiteral("lblDose24h"), QStringLiteral("n/a"));
    lblDoseCode = label(QStringLiteral("lblDoseCode"), QStringLiteral("Doseringskode"));
    lblStdDoseCode = label(QStringLiteral("lblStdDoseCode"), QStringLiteral("n/a"));
    for (QLabel* l : {lblDose24h, lblStdDoseCode}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setTextFormat(Qt::PlainText);
    }
    grid->addWidget(lblDoseHeader, 6, 0);
    grid->addWidget(lblDoseCode, 6, 1);
    grid->addWidget(lblDose24h, 7, 0);
    grid->addWidget(lblStdDoseCode, 7, 1);
    page->addLayout(grid);

    // The dose boxes sit side by side, each with its caption above it.
    panMulti = new QWidget(tbsDetail);
    panMulti->setObjectName(QStringLiteral("panMulti"));
    panMulti->setMinimumHeight(kBoxTop + 28 + 30);
    panMulti->setVisible(false);
    for (int i = 0; i < 7; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("0"), panMulti);
        edit->setObjectName(QStringLiteral("edtDose0%1").arg(i + 1));
        edit->setGeometry(i * (kBoxWidth + kBoxGap), kBoxTop, kBoxWidth, 24);
        edit->setAlignment(Qt::AlignCenter);
        edtDose[size_t(i)] = edit;
        auto* day = new QLabel(QString::fromUtf16(std::array<const char16_t*, 7>{
                                   u"Man", u"Tirs", u"Ons", u"Tors", u"Fre", u"Lør", u"Søn"}[size_t(i)]),
                               panMulti);
        day->setObjectName(QStringLiteral("lbl0%1").arg(i + 1));
        day->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        lblDay[size_t(i)] = day;
    }
    bevDetails = new QFrame(panMulti);
    bevDetails->setObjectName(QStringLiteral("bevDetails"));
    bevDetails->setGeometry(0, kBoxTop + 26, 7 * (kBoxWidth + kBoxGap), 2);

    panCure = new QWidget(panMulti);
    panCure->setObjectName(QStringLiteral("panCure"));
    auto* cure = new QGridLayout(panCure);
    cure->setContentsMargins(0, 0, 0, 0);
    lblCureDays = new QLabel(QStringLiteral("Dager"), panCure);
    lblCureDays->setObjectName(QStringLiteral("lblCureDays"));
    spnCureDays = new QSpinBox(panCure);
    spnCureDays->setObjectName(QStringLiteral("spnCureDays"));
    spnCureDays->setRange(1, 365);
    spnCureDays->setValue(7);
    spnCureDays->setToolTip(QStringLiteral("Antall dager kuren varer"));
    lblLastDay = new QLabel(QStringLiteral("Siste dag"), panCure);
    lblLastDay->setObjectName(QStringLiteral("lblLastDay"));
    lblLastDay->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    lblDate = new QLabel(QStringLiteral("-"), panCure);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setPalette(navy);
    lblDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDate->setToolTip(QStringLiteral("Kurens siste dag"));
    cure->addWidget(lblCureDays, 0, 0);
    cure->addWidget(lblLastDay, 0, 1);
    cure->addWidget(spnCureDays, 1, 0);
    cure->addWidget(lblDate, 1, 1);
    panCure->setVisible(false);

    panWeekTime = new QWidget(panMulti);
    panWeekTime->setObjectName(QStringLiteral("panWeekTime"));
    auto* week = new QVBoxLayout(panWeekTime);
    week->setContentsMargins(0, 0, 0, 0);
    lblTime = new QLabel(QStringLiteral("Tidspunkt"), panWeekTime);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    cbTimes = new QComboBox(panWeekTime);
    cbTimes->setObjectName(QStringLiteral("cbTimes"));
    week->addWidget(lblTime);
    week->addWidget(cbTimes);
    panWeekTime->setVisible(false);
    page->addWidget(panMulti);

    panInstructions = new QWidget(tbsDetail);
    panInstructions->setObjectName(QStringLiteral("panInstructions"));
    panInstructions->setToolTip(
        QStringLiteral("Instruksjonene kommer på eventuelle resepter, og er basert på koder i Dosering-feltet"));
    auto* instructions = new QVBoxLayout(panInstructions);
    instructions->setContentsMargins(0, 0, 0, 0);
    cbMoreText = new QCheckBox(QStringLiteral("Anvendelse"), panInstructions);
    cbMoreText->setObjectName(QStringLiteral("cbMoreText"));
    memInstructions = new QPlainTextEdit(panInstructions);
    memInstructions->setObjectName(QStringLiteral("memInstructions"));
    memInstructions->setTabChangesFocus(true);
    memInstructions->setMaximumHeight(60);
    memInstructions->setEnabled(false);
    instructions->addWidget(cbMoreText);
    instructions->addWidget(memInstructions);
    page->addWidget(panInstructions);
    page->addStretch(1);

    // Wiring: user changes of the boxes run their handlers; programmatic
    // selections run them where the wizard asks for it.
    connect(dtpStartedAt, &QDateTimeEdit::dateTimeChanged, this, Guarded([this] { dtpStartedAtChange(); }));
    connect(cbStartFuzzy, &QComboBox::activated, this, Guarded([this] { cbStartFuzzyChange(); }));
    connect(cbFast, &QComboBox::activated, this, Guarded([this] { cbFastChange(); }));
    connect(cbPacking, &QComboBox::activated, this, Guarded([this] { cbPackingChange(); }));
    connect(spnCureDays, &QSpinBox::valueChanged, this, Guarded([this] { spnCureDaysChange(); }));
    connect(cbMoreText, &QCheckBox::toggled, this, Guarded([this] { cbMoreTextClick(); }));
    for (QLineEdit* box : edtDose)
        connect(box, &QLineEdit::textChanged, this, Guarded([this] { ValidateDetailPage(); }));
    connect(cbStartReason, &QComboBox::editTextChanged, this, Guarded([this] { ValidateDetailPage(); }));
    connect(cbStartReason, &QComboBox::activated, this, Guarded([this] { ValidateDetailPage(); }));
    connect(cbTimes, &QComboBox::currentIndexChanged, this, Guarded([this] { ValidateDetailPage(); }));
    connect(memInstructions, &QPlainTextEdit::textChanged, this, Guarded([this] { ValidateDetailPage(); }));
    // Leaving an input validates the page; Enter moves on.
    const QList<QWidget*> inputs{dtpStartedAt, cbStartFuzzy, cbStartReason, cbFast, cbPacking,
                                 spnCureDays,  cbTimes,      memInstructions};
    for (QWidget* input : inputs)
        input->installEventFilter(this);
    for (QLineEdit* box : edtDose)
        box->installEventFilter(this);
    if (cbStartReason->lineEdit())
        cbStartReason->lineEdit()->installEventFilter(this);
}

void TfrmNewDrug::GuardFailed(const std::exception& AError)
{
    FLogger->Add(ExceptionMessage(AError), TLogLevel::ltWarning);
}

QString TfrmNewDrug::GetNamePath() const
{
    return ClassName(this);
}

QLineEdit* TfrmNewDrug::DoseBox(int n) const
{
    return n >= 1 && n <= 7 ? edtDose[size_t(n - 1)] : nullptr;
}

bool TfrmNewDrug::DetailPageActive() const
{
    return pgNewDrug->currentWidget() == tbsDetail;
}

// ---------------------------------------------------------------------------
// Style and layout

void TfrmNewDrug::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    AStyle->StyleForm(this);
    AStyle->StylePanel(panButtons);
    AStyle->StyleTopPanel(panTop);
    FSearchFrame->UpdateStyle(AStyle);
    // The page's own layout: fonts of the drug labels and day captions.
    QFont base = font();
    base.setPointSize(9);
    setFont(base);
    QFont header = lblHeader->font();
    QFont name(AStyle->GetFontName());
    name.setPointSize(std::max(1, header.pointSize() - 2));
    lblDrugName->setFont(name);
    QFont detail(AStyle->GetFontName());
    detail.setPointSize(std::max(1, name.pointSize() - 1));
    lblDrugDetail->setFont(detail);
    QFont date(AStyle->GetFontName());
    date.setPointSize(AStyle->GetFontSize());
    lblDate->setFont(date);
    LayoutDetails();
}

void TfrmNewDrug::LayoutDetails()
{
    // Each day caption sits on its box, one point smaller.
    for (int i = 0; i < 7; ++i) {
        QLineEdit* box = edtDose[size_t(i)];
        QLabel* day = lblDay[size_t(i)];
        QFont small = box->font();
        small.setPointSize(std::max(1, small.pointSize() - 1));
        day->setFont(small);
        const int height = day->fontMetrics().height() + 2;
        day->setGeometry(box->x() - 1, box->y() - height, box->width() + 2, height);
    }
    lblCureDays->setFont(lblDay[0]->font());
    lblDate->setMinimumWidth(lblDate->fontMetrics().horizontalAdvance(QStringLiteral("28.12.2065")) + 2);
    lblDate->setFixedHeight(edtDose[0]->height());
    const int panels = cbFast->sizeHint().height() + 2;
    lblDose24h->setMinimumHeight(panels);
    lblStdDoseCode->setMinimumHeight(panels);
}

// ---------------------------------------------------------------------------
// Login, patient, showing

void TfrmNewDrug::AfterLogin(IDatabaseConnection* Sender)
{
    OVRANE_ASSERT(FDrugModule, QStringLiteral("DrugModule is unassigned"));
    QStringList treatTypes;
    FDrugModule->GetTreatTypes(treatTypes);
    cbFast->clear();
    cbFast->addItems(treatTypes);
    cbFast->setCurrentIndex(-1);
    QStringList packTypes;
    FDrugModule->GetPackTypes(packTypes);
    cbPacking->clear();
    cbPacking->addItems(packTypes);
    cbPacking->setCurrentIndex(-1);
    FSearchFrame->AfterLogin(Sender);
}

void TfrmNewDrug::SetPersonId(int APersonId)
{
    if (APersonId == FPersonId)
        return;
    FPersonId = APersonId;
    FSearchFrame->Clear();
}

void TfrmNewDrug::PrepareAdd()
{
    FEditMode = TDrugEditMode::demAdd;
    FOrigDrugTreatment->Clear();
    FOrigDrugTreatment->SetTreatId(0);
}

bool TfrmNewDrug::Add()
{
    PrepareAdd();
    exec();
    return FModified;
}

bool TfrmNewDrug::PrepareChange(int ATreatId)
{
    FEditMode = TDrugEditMode::demModify;
    for (QLineEdit* box : edtDose)
        box->clear();
    if (!LoadDrugTreatment(ATreatId))
        return false;
    try {
        if (!LoadDrugDosing(ATreatId)) {
            TDataSet* data = FDatabase->FastQuery(kPopularDose, {ATreatId});
            TCloseOnExit closer(data);
            PopulateDrugDosing(data);
        }
        FDrugFormData->ReadFormState();
    } catch (const std::exception& e) {
        ShowLoadError(ExceptionMessage(e));
        return false;
    }
    return true;
}

void TfrmNewDrug::FinishChange()
{
    FEditMode = TDrugEditMode::demAdd;
    FOrigDrugTreatment->Clear();
    FOrigDrugTreatment->SetTreatId(0);
}

bool TfrmNewDrug::Edit(int ATreatId)
{
    FLogger->EnterMethod(this, Format(QStringLiteral("Edit(%d)"), {ATreatId}));
    if (PrepareChange(ATreatId)) {
        try {
            exec();
        } catch (const std::exception& e) {
            ShowLoadError(ExceptionMessage(e));
        }
    }
    FinishChange();
    FLogger->LeaveMethod(this, Format(QStringLiteral("Edit Modified = %s"),
                                      {FModified ? QStringLiteral("true") : QStringLiteral("false")}));
    return FModified;
}

void TfrmNewDrug::ShowLoadError(const QString& AMessage)
{
    FLogger->AddFmt(kLoadFailed, {AMessage}, TLogLevel::ltError);
}

void TfrmNewDrug::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormShow();
}

void TfrmNewDrug::FormShow()
{
    QPalette picker = dtpStartedAt->palette();
    picker.setColor(QPalette::Base, palette().color(QPalette::Base));
    dtpStartedAt->setPalette(picker);
    FModified = false;
    FFailed = false;
    const bool adding = FEditMode == TDrugEditMode::demAdd;
    if (adding) {
        pgNewDrug->setTabVisible(0, true);
        pgNewDrug->setCurrentIndex(0);
        lblHeader->setText(QStringLiteral("Ny ordinasjon"));
        lblStart->setText(QStringLiteral("Oppstart"));
        cbStartReason->setEditText(QString());
        memInstructions->clear();
        for (QLineEdit* box : edtDose)
            box->clear();
        FSearchFrame->Clear();
        FSearchFrame->UseList(kStandardList, kTemplates);
        FSearchFrame->FocusHere();
    } else {
        OVRANE_ASSERT(FOrigDrugTreatment->TreatId() > 0, QStringLiteral("No treatment to change"));
        pgNewDrug->setTabVisible(1, true);
        pgNewDrug->setCurrentIndex(1);
        pgNewDrug->setTabVisible(0, false);
        lblHeader->setText(QStringLiteral("Endre dosering"));
        const TDateTime startAt = FOrigDrugTreatment->DateStarted();
        if (Now() >= startAt) {
            dtpStartedAt->setDateTime(ToPicker(Now()));
            lblStart->setText(QStringLiteral("Endringsdato"));
        } else {
            FLogger->AddFmt(QStringLiteral("Legg merke til oppstartsdatoen for\\ndenne behandlingen: %s."),
                            {FormatDateTime(FormatSettings().LongDateFormat, startAt)}, TLogLevel::ltMessage);
            dtpStartedAt->setDateTime(ToPicker(startAt));
            lblStart->setText(QStringLiteral("Oppstart"));
            picker.setColor(QPalette::Base, kPaleGreen);
            dtpStartedAt->setPalette(picker);
        }
        if (edtDose[0]->isVisibleTo(this) && edtDose[0]->isEnabled())
            edtDose[0]->setFocus();
        else
            cbFast->setFocus();
    }
    setWindowTitle(lblHeader->text());
    ValidateCurrentPage();
    btnNext->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Pages

void TfrmNewDrug::ValidateCurrentPage()
{
    TDrugTreatmentTemplate* drug = FSearchFrame->DrugOrderTemplate();
    lblDrugName->setText(drug->DrugEntity());
    lblDrugDetail->setText(drug->ATC() + QLatin1Char(' ') + drug->SubstanceName());
    if (pgNewDrug->currentWidget() == tbsSearch)
        ValidateSelectionPage();
    else
        ValidateDetailPage();
}

void TfrmNewDrug::ValidateSelectionPage()
{
    const bool valid = FSearchFrame->Valid();
    if (pgNewDrug->currentWidget() == tbsSearch) {
        btnNext->setText(kNext);
        btnNext->setEnabled(valid);
        panError->setVisible(true);
        lblError->setText(valid ? Format(QStringLiteral("Klikk på %s for å gå videre"), {QString(kNext).remove(QLatin1Char('&'))})
                                : QStringLiteral("Velg fra listen eller søk f.eks.: \"Pinex 500\" [Enter]"));
    }
    btnPrev->setVisible(pgNewDrug->currentIndex() > 0 && FEditMode == TDrugEditMode::demAdd);
    // A change of dosing has no search page: its detail page stays.
    const bool detail = valid || FEditMode == TDrugEditMode::demModify;
    if (pgNewDrug->isTabVisible(1) != detail)
        pgNewDrug->setTabVisible(1, detail);
}

void TfrmNewDrug::btnNextClick()
{
    const int page = pgNewDrug->currentIndex();
    if (page == 0) {
        if (!FSearchFrame->Valid())
            return;
        MoveToDetails();
    } else if (page == 1) {
        QString error;
        if (!DetailPageValid(&error)) {
            ValidateDetailPage();
            return;
        }
        SaveDrugTreatment();
        if (FModified) {
            accept();
            return;
        }
        if (!FFailed)
            FLogger->Add(kNotSaved, TLogLevel::ltWarning);
    }
    if (pgNewDrug->currentIndex() != page)
        ValidateCurrentPage();
}

void TfrmNewDrug::btnPrevClick()
{
    if (pgNewDrug->currentIndex() > 0 && FEditMode == TDrugEditMode::demAdd)
        pgNewDrug->setCurrentIndex(pgNewDrug->currentIndex() - 1);
    ValidateCurrentPage();
}

void TfrmNewDrug::SelectByLetter(QComboBox* ABox, QChar ALetter)
{
    int found = -1;
    for (int i = 0; i < ABox->count(); ++i)
        if (ABox->itemText(i).startsWith(ALetter)) {
            found = i;
            break;
        }
    if (found < 0 || found == ABox->currentIndex())
        return;
    ABox->setCurrentIndex(found);
    if (ABox == cbFast)
        cbFastChange();
    else if (ABox == cbPacking)
        cbPackingChange();
}

void TfrmNewDrug::MoveToDetails()
{
    OVRANE_ASSERT(pgNewDrug->currentIndex() == 0, QStringLiteral("MoveToDetails from the search page only"));
    TDrugTreatmentTemplate* drug = FSearchFrame->DrugOrderTemplate();
    try {
        TTreatType treatType = TTreatType::ttUndef;
        TPackType packType = TPackType::pckUndef;
        bool suggested = false;
        if (FDrugModule->CheckDuplication(FPersonId, drug->ATC(), drug->DrugName(), drug->Strength(), treatType,
                                          packType)) {
            FLogger->Add(QStringLiteral("TFrmNewDrug.MoveToDetails:Duplication found"), TLogLevel::ltInfo);
        } else {
            suggested = FDrugModule->GetDrugTreatPackType(drug->ATC(), drug->DoseCode(), treatType, packType);
            FLogger->Add(QStringLiteral("TFrmNewDrug.MoveToDetails:Suggested Treat/Pack"), TLogLevel::ltInfo);
        }
        QStringList reasons;
        FDrugModule->GetReasonList(drug->ATC(), TReasonType::rtStart, reasons);
        cbStartReason->clear();
        cbStartReason->addItems(reasons);
        cbStartReason->setCurrentIndex(-1);
        cbStartReason->setEditText(drug->StartReason());
        memInstructions->clear();
        SelectByLetter(cbFast, TreatTypeCode(treatType));
        SelectByLetter(cbPacking, PackTypeCode(packType));
        dtpStartedAt->setDateTime(ToPicker(Now()));
        dtpStartedAtChange();
        pgNewDrug->setCurrentIndex(1);
        ValidateDetailPage();
        const TVisualMode mode = FDoseCalculator->VisualMode();
        if (suggested && (mode == TVisualMode::veDayFour || mode == TVisualMode::veDaySix)) {
            TSixDoses doses{};
            if (FDrugModule->SuggestDrugDosing(drug->ATC(), drug->DoseCode(), FDoseCalculator->TreatType(),
                                               FDoseCalculator->PackType(), doses)) {
                BeginDoseLoad();
                try {
                    for (int i = 0; i < 6; ++i)
                        SetDose(i + 1, Format(QStringLiteral("%g"), {doses[size_t(i)]}));
                } catch (...) {
                    EndDoseLoad();
                    throw;
                }
                EndDoseLoad();
                ValidateDetailPage();
            }
        }
        if (dtpStartedAt->isVisibleTo(this) && dtpStartedAt->isEnabled())
            dtpStartedAt->setFocus();
    } catch (const EAbort& e) {
        FLogger->Add(e.Message(), TLogLevel::ltInfo);
    } catch (const std::exception& e) {
        FLogger->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}

// ---------------------------------------------------------------------------
// Loading a treatment for a change of dosing

void TfrmNewDrug::BeginDoseLoad()
{
    ++FUpdateLevel;
}

void TfrmNewDrug::EndDoseLoad()
{
    --FUpdateLevel;
    if (FUpdateLevel == 0)
        CalculateDoseText(nullptr);
}

bool TfrmNewDrug::LoadDrugTreatment(int ATreatId)
{
    BeginDoseLoad();
    bool result = false;
    try {
        TDrugTreatmentTemplate* drug = FSearchFrame->DrugOrderTemplate();
        drug->Clear();
        FLogger->AddFmt(QStringLiteral("%s.LoadDrugTreatment(%d): Called"), {ClassName(this), ATreatId},
                        TLogLevel::ltInfo);
        TDataSet* data = FDatabase->FastQuery(kTreatDetails, {ATreatId});
        TCloseOnExit closer(data);
        if (data && !data->Eof()) {
            const int personId = data->FieldByName(QStringLiteral("PersonId")).AsInteger();
            if (personId != FPersonId)
                throw Exception(Format(QStringLiteral("Unexpected PersonId (Form=%d,Dataset=%d)"),
                                       {FPersonId, personId}));
            FOrigDrugTreatment->Load(data);
            drug->Load(data);
            dtpStartedAtChange();
            cbStartReason->setEditText(drug->StartReason());
            lblStdDoseCode->setText(drug->DoseCode());
            try {
                SelectByLetter(cbFast, FirstLetter(data->FieldByName(QStringLiteral("TreatType")).AsString()));
                SelectByLetter(cbPacking, FirstLetter(data->FieldByName(QStringLiteral("PackType")).AsString()));
                memInstructions->setPlainText(data->FieldByName(QStringLiteral("RxText")).AsString());
            } catch (const std::exception& e) {
                FLogger->SilentWarningFmt(QStringLiteral("%s.LoadDrugTreatment(%d): %s"),
                                          {ClassName(data), ATreatId, ExceptionMessage(e)});
            }
            cbMoreText->setChecked(GetTreatType() != TTreatType::ttWeekly &&
                                   !memInstructions->toPlainText().trimmed().isEmpty());
            result = true;
        }
    } catch (const std::exception& e) {
        FLogger->SilentErrorFmt(QStringLiteral("%s.LoadDrugTreatment(%d): %s"),
                                {ClassName(this), ATreatId, ExceptionMessage(e)});
        result = false;
    }
    EndDoseLoad();
    return result;
}

bool TfrmNewDrug::LoadDrugDosing(int ATreatId)
{
    FLogger->AddFmt(QStringLiteral("%s.LoadDrugDosing(%d): Called"), {ClassName(this), ATreatId}, TLogLevel::ltInfo);
    if (GetTreatType() == TTreatType::ttAsNeeded)
        return PopulateAsNeededDetails(FSearchFrame->DrugOrderTemplate()->DoseCode());
    TDataSet* data = FDatabase->FastQuery(kDoseDetails, {ATreatId});
    TCloseOnExit closer(data);
    return PopulateDrugDosing(data);
}

bool TfrmNewDrug::PopulateAsNeededDetails(const QString& ADoseCode)
{
    TMethodTrace trace(FLogger, ClassName(this), QStringLiteral("PopulateAsNeededDetails"));
    BeginDoseLoad();
    bool result = false;
    try {
        FTokens.Prepare(ADoseCode, QLatin1Char(' '));
        int box = 1;
        for (int i = 0; i < FTokens.Count() && box <= 2; ++i) {
            double value = 0;
            if (TryStrToFloat(FTokens.Get_Item(i), value))
                SetDose(box++, Format(QStringLiteral("%g"), {value}));
        }
        result = FDoseCalculator->DoseCountPerDay() > 0;
    } catch (...) {
        EndDoseLoad();
        throw;
    }
    EndDoseLoad();
    return result;
}

bool TfrmNewDrug::PopulateDrugDosing(TDataSet* ADataset)
{
    TMethodTrace trace(FLogger, ClassName(this), QStringLiteral("PopulateDrugDosing"));
    BeginDoseLoad();
    bool result = false;
    try {
        const TVisualMode mode = FDoseCalculator->VisualMode();
        auto dose = [&](const QString& AColumn) {
            const TField& field = ADataset->FieldByName(AColumn);
            return field.IsNull() ? QStringLiteral("0") : Format(QStringLiteral("%g"), {field.AsFloat()});
        };
        if (mode != TVisualMode::veMaxPerDay && ADataset && !ADataset->Eof()) {
            switch (mode) {
            case TVisualMode::veDayFour: {
                const char* columns[] = {"Dose08", "Dose13", "Dose18", "Dose21"};
                for (int i = 0; i < 4; ++i)
                    SetDose(i + 1, dose(QString::fromLatin1(columns[i])));
                result = true;
                break;
            }
            case TVisualMode::veDaySix: {
                const char* columns[] = {"Dose07", "Dose08", "Dose13", "Dose18", "Dose21", "Dose23"};
                for (int i = 0; i < 6; ++i)
                    SetDose(i + 1, dose(QString::fromLatin1(columns[i])));
                result = true;
                break;
            }
            case TVisualMode::veWeek: {
                // Without the hour of the dose the stored week is not read.
                const TField* hour = ADataset->FindField(QStringLiteral("DoseHour"));
                if (hour && !hour->IsNull()) {
                    const int index = cbTimes->findText(Format(QStringLiteral("%.2d:00"), {hour->AsInteger()}));
                    if (index >= 0)
                        cbTimes->setCurrentIndex(index);
                    for (int i = 0; i < 7; ++i)
                        SetDose(i + 1, dose(QStringLiteral("Dose") + QString::fromLatin1(kWeekColumns[i])));
                    result = true;
                }
                break;
            }
            default:
                break;
            }
            ADataset->Close();
        }
    } catch (const std::exception& e) {
        ShowLoadError(ExceptionMessage(e));
        result = false;
    }
    EndDoseLoad();
    return result;
}

// ---------------------------------------------------------------------------
// Dose boxes

double TfrmNewDrug::GetDose(int n)
{
    QLineEdit* box = DoseBox(n);
    if (!box || n > FDoseCalculator->DoseBoxCount())
        return 0;
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return 0;
    if (text.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
        return -1;
    double value = 0;
    if (TryStrToFloat(text, value) && std::isfinite(value) && value >= 0)
        return value;
    // Not a number: the box is emptied.
    const QSignalBlocker blocker(box);
    box->clear();
    return 0;
}

void TfrmNewDrug::SetDose(int n, const QString& AText)
{
    FLogger->EnterMethod(this, Format(QStringLiteral("SetDose(%d,%s)"), {n, AText}));
    if (QLineEdit* box = DoseBox(n)) {
        if (AText == QLatin1String("0"))
            box->clear();
        else if (AText == QLatin1String("-1"))
            box->setText(QStringLiteral("X"));
        else
            box->setText(AText);
    }
    FLogger->LeaveMethod(this, QStringLiteral("SetDose"));
}

int TfrmNewDrug::GetDoseHour()
{
    const QString text = cbTimes->currentText();
    int hour = 0;
    if (cbTimes->currentIndex() >= 0 && TryStrToInt(text.section(QLatin1Char(':'), 0, 0), hour))
        return hour;
    return 8;
}

void TfrmNewDrug::CalculateDoseText(QObject* ACaller)
{
    const QString label = ACaller ? Format(QStringLiteral("CalculateDoseText(%s)"), {ClassName(ACaller)})
                                  : QStringLiteral("CalculateDoseText(nil): EndUpdate");
    FLogger->EnterMethod(this, label);
    OVRANE_ASSERT(FUpdateLevel == 0, QStringLiteral("Dose texts calculated inside a dose batch"));
    lblDose24h->setText(FDoseCalculator->Dose24hCaption());
    lblStdDoseCode->setText(FDoseCalculator->DoseCode());
    FLogger->LeaveMethod(this, QStringLiteral("CalculateDoseText"));
}

// ---------------------------------------------------------------------------
// Detail page handlers

void TfrmNewDrug::RefreshSaveButton()
{
    if (!DetailPageActive())
        return;
    btnNext->setEnabled(FDrugFormData && FDrugFormData->IsChanged() && DetailPageValid());
}

void TfrmNewDrug::dtpStartedAtChange()
{
    RefreshSaveButton();
    const bool past = TDateTime::FromQDateTime(dtpStartedAt->dateTime()).DatePart() < Date().DatePart();
    cbStartFuzzy->setEnabled(past);
    if (!past)
        cbStartFuzzy->setCurrentIndex(0);
}

void TfrmNewDrug::cbStartFuzzyChange()
{
    RefreshSaveButton();
}

void TfrmNewDrug::cbFastChange()
{
    RefreshSaveButton();
    const TTreatType treatType = GetTreatType();
    FDoseCalculator->SetMode(treatType, GetPackType());
    if ((FLastTreatType == TTreatType::ttAsNeeded) != (treatType == TTreatType::ttAsNeeded)) {
        edtDose[0]->clear();
        edtDose[1]->clear();
    }
    FLastTreatType = treatType;
}

void TfrmNewDrug::cbPackingChange()
{
    RefreshSaveButton();
    const TPackType packType = GetPackType();
    FDoseCalculator->SetMode(GetTreatType(), packType);
    if (FLastPackType == TPackType::pckDosette && packType == TPackType::pckMultidose) {
        // The dosette's 08, 13, 18 and 21 are the multidose boxes 2 to 5.
        for (int i = 4; i >= 1; --i)
            edtDose[size_t(i)]->setText(edtDose[size_t(i - 1)]->text());
        edtDose[0]->clear();
    } else if (FLastPackType == TPackType::pckMultidose && packType == TPackType::pckDosette) {
        for (int i = 0; i < 4; ++i)
            edtDose[size_t(i)]->setText(edtDose[size_t(i + 1)]->text());
        edtDose[4]->clear();
    }
    FLastPackType = packType;
}

void TfrmNewDrug::spnCureDaysChange()
{
    RefreshSaveButton();
    const TDateTime start = DateOf(TDateTime::FromQDateTime(dtpStartedAt->dateTime()));
    lblDate->setText(DateToStr(start + double(spnCureDays->value() - 1)));
}

void TfrmNewDrug::cbMoreTextClick()
{
    memInstructions->setEnabled(cbMoreText->isChecked());
    ValidateDetailPage();
}

void TfrmNewDrug::PrepareVisualMode()
{
    TGuiDoseCalculator* calc = FDoseCalculator.get();
    cbPacking->setEnabled(calc->PackingPossible());
    if (!calc->PackingPossible()) {
        // The pack follows: a treatment without type has no pack type.
        for (int i = 0; i < cbPacking->count(); ++i)
            if (cbPacking->itemText(i).startsWith(QLatin1Char('X'))) {
                if (i != cbPacking->currentIndex()) {
                    cbPacking->setCurrentIndex(i);
                    cbPackingChange();
                }
                break;
            }
    }
    panMulti->setVisible(calc->ShowDosingBoxes());
    cbMoreText->setEnabled(calc->InstructionsOptional());
    if (calc->InstructionsNeeded())
        cbMoreText->setChecked(true);
    else if (memInstructions->toPlainText().trimmed().isEmpty())
        cbMoreText->setChecked(false);
    for (int i = 1; i <= 7; ++i)
        if (auto* label = panMulti->findChild<QLabel*>(QStringLiteral("lbl0%1").arg(i)))
            label->setText(calc->Get_Label(i));
    const QString time = cbTimes->currentText();
    {
        const QSignalBlocker blocker(cbTimes);
        cbTimes->clear();
        cbTimes->addItems(calc->HourList());
        cbTimes->setCurrentIndex(cbTimes->findText(time));
    }
    panWeekTime->setVisible(calc->TimePossible());
    panCure->setVisible(calc->TreatType() == TTreatType::ttCure);
    spnCureDaysChange();
    const int count = calc->DoseBoxCount();
    bevDetails->setFixedWidth(std::max(0, count * (edtDose[1]->x() + 1)));
    for (int i = 2; i <= 7; ++i) {
        edtDose[size_t(i - 1)]->setVisible(count > i - 1);
        lblDay[size_t(i - 1)]->setVisible(count > i - 1);
    }
    // The cure and time panels sit right of the boxes shown.
    const int right = std::max(1, count) * (kBoxWidth + kBoxGap) + 8;
    panCure->setGeometry(right, 0, 200, kBoxTop + 28);
    panWeekTime->setGeometry(right, 0, 120, kBoxTop + 28);
    ValidateCurrentPage();
}

bool TfrmNewDrug::DetailPageValid(QString* AFirstError)
{
    TGuiDoseCalculator* calc = FDoseCalculator.get();
    const bool reasonOk = !cbStartReason->currentText().trimmed().isEmpty();
    const bool typesOk = calc->ValidPackTreatType();
    const bool dosesOk = calc->ValidDoseCount();
    const bool instructionsOk = !memInstructions->toPlainText().trimmed().isEmpty() || !cbMoreText->isChecked();
    const bool timeOk = !calc->TimeNeeded() || cbTimes->currentIndex() >= 0;
    if (AFirstError) {
        if (!reasonOk)
            *AFirstError = QStringLiteral("Indikasjon må fylles ut.");
        else if (!typesOk)
            *AFirstError = Format(QStringLiteral("Kombinasjonen av %s og %s er ugyldig."),
                                  {lblDrugType->text(), lblPacking->text()});
        else if (!dosesOk)
            *AFirstError = QStringLiteral("Doseringsinformasjon må fylles ut.");
        else if (!instructionsOk)
            *AFirstError = QStringLiteral("Instruksjoner må fylles ut.");
        else if (!timeOk)
            *AFirstError = QStringLiteral("Tidspunkt for dosering må fylles ut.");
        else
            AFirstError->clear();
    }
    return reasonOk && typesOk && dosesOk && instructionsOk && timeOk;
}

void TfrmNewDrug::MarkValid(QWidget* AControl, bool AValid)
{
    FocusMarker()->Valid(AControl, AValid);
}

void TfrmNewDrug::ValidateDetailPage()
{
    // A batch of dose loads validates once when it ends.
    if (FUpdateLevel > 0)
        return;
    RefreshSaveButton();
    dtpStartedAtChange();
    CalculateDoseText(this);
    TGuiDoseCalculator* calc = FDoseCalculator.get();
    if (calc->InstructionsNeeded() && !cbMoreText->isChecked()) {
        // Its handler validates again.
        cbMoreText->setChecked(true);
        return;
    }
    const bool reasonOk = !cbStartReason->currentText().trimmed().isEmpty();
    const bool instructionsOk = !memInstructions->toPlainText().trimmed().isEmpty() || !cbMoreText->isChecked();
    const bool dosesOk = calc->ValidDoseCount();
    const bool timeOk = !calc->TimeNeeded() || cbTimes->currentIndex() >= 0;
    const bool typesOk = calc->ValidPackTreatType();
    MarkValid(cbFast, typesOk && cbFast->currentIndex() >= 0);
    MarkValid(cbPacking, typesOk && cbPacking->currentIndex() >= 0);
    MarkValid(memInstructions, instructionsOk);
    MarkValid(cbStartReason, reasonOk);
    MarkValid(cbTimes, timeOk);
    for (QLineEdit* box : edtDose)
        MarkValid(box, dosesOk);
    if (calc->TreatType() == TTreatType::ttWeekly && !cbMoreText->isChecked()) {
        const QString text = WeeklyDosingText();
        if (memInstructions->toPlainText() != text) {
            const QSignalBlocker blocker(memInstructions);
            memInstructions->setPlainText(text);
        }
    }
    if (!DetailPageActive())
        return;
    QString error;
    const bool valid = DetailPageValid(&error);
    lblError->setText(error);
    panError->setVisible(!valid);
    btnNext->setText(kSave);
    btnNext->setEnabled(valid);
    btnPrev->setVisible(FEditMode == TDrugEditMode::demAdd);
}

QString TfrmNewDrug::WeeklyDosingText()
{
    const QString form = FSearchFrame->DrugOrderTemplate()->DrugForm();
    const QString allDays = QStringLiteral("alle dager");
    std::array<double, 8> doses{};
    for (int day = 1; day <= 7; ++day)
        doses[size_t(day)] = GetDose(day);
    std::array<bool, 8> taken{};
    QString text;
    for (int day = 1; day <= 7; ++day) {
        const double dose = doses[size_t(day)];
        if (taken[size_t(day)] || dose == 0)
            continue;
        taken[size_t(day)] = true;
        text += FDoseCalculator->GetDayName(day);
        QList<int> same;
        for (int later = day + 1; later <= 7; ++later)
            if (!taken[size_t(later)] && doses[size_t(later)] == dose)
                same.append(later);
        if (same.size() == 6) {
            text = dose == -1 ? Format(QStringLiteral("%s %s."), {form, allDays})
                              : Format(QStringLiteral("%g %s %s."), {dose, form, allDays});
            break;
        }
        for (int k = 0; k < same.size(); ++k) {
            text += (k == same.size() - 1 ? QStringLiteral(" og ") : QStringLiteral(", ")) +
                    FDoseCalculator->GetDayName(same.at(k));
            taken[size_t(same.at(k))] = true;
        }
        text += dose == -1 ? QStringLiteral("; ") : Format(QStringLiteral(" %g; "), {dose});
    }
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text = text.left(text.size() - 1) + QStringLiteral(". ");
    return text;
}

bool TfrmNewDrug::KeyPressDetail(QWidget* AInput)
{
    QWidget* next = AInput->nextInFocusChain();
    while (next && next != AInput && (!next->isVisibleTo(this) || !next->isEnabled() ||
                                      !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
    if (!next || next == pgNewDrug || next == AInput)
        return false;
    next->setFocus(Qt::TabFocusReason);
    return true;
}

bool TfrmNewDrug::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    auto* input = qobject_cast<QWidget*>(AWatched);
    try {
        if (input && AEvent->type() == QEvent::FocusOut && DetailPageActive())
            ValidateDetailPage();
        if (input && AEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(AEvent)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && input != cbTimes && KeyPressDetail(input))
                return true;
        }
    } catch (const std::exception& e) {
        GuardFailed(e);
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// Reading the page for a save

QString TfrmNewDrug::GetATC()
{
    return FSearchFrame->DrugOrderTemplate()->ATC();
}

QString TfrmNewDrug::GetDrugName()
{
    return FSearchFrame->DrugOrderTemplate()->DrugName();
}

QString TfrmNewDrug::GetDrugForm()
{
    return FSearchFrame->DrugOrderTemplate()->DrugForm();
}

double TfrmNewDrug::GetDose24hCount()
{
    const double perDay = FDoseCalculator->DoseCountPerDay();
    return FDoseCalculator->UnspecifiedQuantities() ? 0 : perDay;
}

QString TfrmNewDrug::GetDoseCode()
{
    return FDoseCalculator->DoseCode();
}

TPackType TfrmNewDrug::GetPackType()
{
    return cbPacking->currentIndex() < 0 ? TPackType::pckUndef : PackTypeFromCode(cbPacking->currentText());
}

TDateTime TfrmNewDrug::GetCureEnd()
{
    return DateOf(TDateTime::FromQDateTime(dtpStartedAt->dateTime())) + double(spnCureDays->value());
}

TDateTime TfrmNewDrug::GetStartTime()
{
    const TDateTime picked = TDateTime::FromQDateTime(dtpStartedAt->dateTime());
    return picked <= Now() ? picked : DateOf(picked);
}

int TfrmNewDrug::GetStartUncertainty()
{
    const QString text = cbStartFuzzy->currentText();
    for (const TFuzzy& f : kFuzzy)
        if (text == QString::fromUtf16(f.Text))
            return f.Value;
    return 0;
}

QString TfrmNewDrug::GetStartReason()
{
    return cbStartReason->currentText();
}

double TfrmNewDrug::GetStrength()
{
    return FSearchFrame->DrugOrderTemplate()->Strength();
}

QString TfrmNewDrug::GetStrengthUnit()
{
    return FSearchFrame->DrugOrderTemplate()->StrengthUnit();
}

TTreatType TfrmNewDrug::GetTreatType()
{
    return cbFast->currentIndex() < 0 ? TTreatType::ttUndef : TreatTypeFromCode(cbFast->currentText());
}

QString TfrmNewDrug::GetRxText()
{
    return memInstructions->toPlainText().trimmed();
}

// ---------------------------------------------------------------------------
// Saving

void TfrmNewDrug::SaveDrugTreatment()
{
    FLogger->AddFmt(QStringLiteral("TFrmNewDrug.SaveDrugTreatment: Adding new drug: %s"), {GetDrugName()},
                    TLogLevel::ltInfo);
    try {
        // All or nothing: a failure anywhere rolls back every step.
        TDatabaseTransaction transaction(FDatabase, FLogger, QStringLiteral("TfrmNewDrug.SaveDrugTreatment"));
        const TDateTime startAt = GetStartTime();
        const int startUncertainty = GetStartUncertainty();
        const TTreatType treatType = FDoseCalculator->TreatType();
        const int newId = FDrugModule->AddDrug(FPersonId, GetATC(), GetDrugName(), GetDrugForm(), GetStrength(),
                                               GetStrengthUnit(), GetDose24hCount(), startAt, startUncertainty,
                                               GetStartReason(), GetDoseCode(), GetRxText(), treatType);
        // Without a new treatment nothing is stopped and nothing stays.
        if (newId <= 0)
            return;
        const int oldId = FOrigDrugTreatment->TreatId();
        if (oldId > 0 && newId != oldId) {
            FLogger->AddFmt(
                QStringLiteral("TFrmNewDrug.SaveDrugTreatment: Replacing TreatId=%d with %d, stopping original."),
                {oldId, newId}, TLogLevel::ltInfo);
            FDrugModule->UpdateDrugStop(oldId, startAt, startUncertainty, QStringLiteral("Endret doseringsregime."),
                                        1);
        }
        const TPackType packType = GetPackType();
        FDrugModule->UpdateDrugPackType(newId, PackTypeCode(packType));
        if (treatType == TTreatType::ttWeekly) {
            FDrugModule->UpdateDrugWeek(newId, this);
        } else if (treatType == TTreatType::ttCure || treatType == TTreatType::ttRegular) {
            if (packType == TPackType::pckDosette)
                FDrugModule->UpdateDrugDosette(newId, GetDose(1), GetDose(2), GetDose(3), GetDose(4));
            else if (packType == TPackType::pckOriginal || packType == TPackType::pckMultidose)
                FDrugModule->UpdateDrugMultidose(newId, GetDose(1), GetDose(2), GetDose(3), GetDose(4), GetDose(5),
                                                 GetDose(6));
            if (treatType == TTreatType::ttCure)
                FDrugModule->UpdateDrugStop(newId, GetCureEnd(), -1,
                                            Format(QStringLiteral("Avslutning av %d dagers kur."),
                                                   {spnCureDays->value()}),
                                            0);
        }
        transaction.Commit();
        FModified = true;
    } catch (const std::exception& e) {
        FFailed = true;
        FModified = false;
        FLogger->Add(ExceptionMessage(e), TLogLevel::ltWarning);
    }
}
