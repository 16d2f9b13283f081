#include "EPR/Problem/GUI/EPR.Problem.GUI.Frame.Detail.h"

#include "EPR/Problem/EPR.Problem.DebutYear.h"
#include "LIB/GUI/Ovrane.VclUtil.CodePainter.h"
#include "LIB/Service/Ovrane.Classes.Time.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A line of the year or month drop-down: the coded value that the code
// painter draws, kept as the line's object.
class TCodedComboItem : public QObject, public ICodedValue
{
public:
    TCodedComboItem(std::unique_ptr<TDebutYear> AYear) : FYear(std::move(AYear)), FValue(FYear.get()) {}
    TCodedComboItem(std::unique_ptr<TMonthName> AMonth) : FMonth(std::move(AMonth)), FValue(FMonth.get()) {}

    int Year() const { return FYear ? FYear->Year() : 0; }
    int Month() const { return FMonth ? FMonth->Number() : 0; }

    QString GetCode() override { return FValue->GetCode(); }
    QString GetText() override { return FValue->GetText(); }
    QString GetValue() override { return FValue->GetValue(); }

private:
    std::unique_ptr<TDebutYear> FYear;
    std::unique_ptr<TMonthName> FMonth;
    ICodedValue* FValue;
};

namespace {

QLabel* MakeLabel(QWidget* AParent, const QString& AText, const QString& AName)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    return label;
}

QComboBox* MakeCombo(QWidget* AParent, const QString& AName)
{
    auto* combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    return combo;
}

TCodedComboItem* ItemAt(QComboBox* ACombo, int AIndex)
{
    if (AIndex < 0)
        return nullptr;
    return dynamic_cast<TCodedComboItem*>(ACombo->itemData(AIndex, Qt::UserRole).value<QObject*>());
}

} // namespace

TfrmProblemDetail::TfrmProblemDetail(QWidget* AOwner, ILog* ALog) : QWidget(AOwner), FLog(ALog)
{
    setObjectName(QStringLiteral("frmProblemDetail"));
    setAutoFillBackground(true);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->setSpacing(4);

    panDebut = new QWidget(this);
    panDebut->setObjectName(QStringLiteral("panDebut"));
    auto* debut = new QVBoxLayout(panDebut);
    debut->setContentsMargins(0, 4, 0, 4);
    debut->setSpacing(0);
    lblProbName = MakeLabel(panDebut, QString(), QStringLiteral("lblProbName"));
    lblProbName->setWordWrap(true);
    debut->addWidget(lblProbName);
    lblProbCode = MakeLabel(panDebut, QString(), QStringLiteral("lblProbCode"));
    debut->addWidget(lblProbCode);
    main->addWidget(panDebut);

    lblProblemStatus = MakeLabel(this, QStringLiteral("Problemtype/status"), QStringLiteral("lblProblemStatus"));
    main->addWidget(lblProblemStatus);
    cbStatusList = MakeCombo(this, QStringLiteral("cbStatusList"));
    main->addWidget(cbStatusList);

    panDetails = new QWidget(this);
    panDetails->setObjectName(QStringLiteral("panDetails"));
    auto* details = new QVBoxLayout(panDetails);
    details->setContentsMargins(0, 4, 0, 0);
    lblTimeHeader = MakeLabel(panDetails, QStringLiteral("Tidspunkt for diagnose (beste estimat hvis usikkert)"),
                              QStringLiteral("lblTimeHeader"));
    lblTimeHeader->setWordWrap(true);
    details->addWidget(lblTimeHeader);
    auto* when = new QHBoxLayout();
    cbYearList = MakeCombo(panDetails, QStringLiteral("cbYearList"));
    cbMonthList = MakeCombo(panDetails, QStringLiteral("cbMonthList"));
    when->addWidget(cbYearList, 1);
    when->addWidget(cbMonthList, 1);
    details->addLayout(when);
    main->addWidget(panDetails);

    lblDescriptionHeader = MakeLabel(this, QStringLiteral("Beskrivelse"), QStringLiteral("lblDescriptionHeader"));
    main->addWidget(lblDescriptionHeader);
    memProbSummary = new QPlainTextEdit(this);
    memProbSummary->setObjectName(QStringLiteral("memProbSummary"));
    main->addWidget(memProbSummary, 1);
    lblComment = MakeLabel(this, QStringLiteral("Denne brukes for epikriser, henvisninger osv."),
                           QStringLiteral("lblComment"));
    lblComment->setWordWrap(true);
    main->addWidget(lblComment);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("Lagre"), panButtons);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), panButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    main->addWidget(panButtons);

    // The months 0 to 12; each line reads its number.
    for (int month = 0; month <= 12; ++month) {
        FMonthList.push_back(std::make_unique<TCodedComboItem>(std::make_unique<TMonthName>(month)));
        cbMonthList->addItem(QString::number(month), QVariant::fromValue<QObject*>(FMonthList.back().get()));
    }
    fCodePainter = new TCodePainter(this);
    fCodePainter->RegisterControl(cbStatusList);
    fCodePainter->RegisterControl(cbYearList);
    fCodePainter->RegisterControl(cbMonthList);
    // The drop-downs show code, text and the right-hand value side by side,
    // wider than the narrow combos themselves.
    cbYearList->view()->setMinimumWidth(300);
    cbMonthList->view()->setMinimumWidth(180);

    connect(memProbSummary, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
    connect(cbStatusList, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(cbYearList, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    connect(cbMonthList, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    ClearData();
}

TfrmProblemDetail::~TfrmProblemDetail()
{
    // The lines point at the items.
    cbYearList->clear();
    cbMonthList->clear();
}

void TfrmProblemDetail::PrepareForPerson(TDateTime ADOB)
{
    FLoading = true;
    cbYearList->clear();
    FYearList.clear();
    const int born = YearOf(ADOB);
    panDetails->setVisible(born >= 1890);
    FYearList.push_back(std::make_unique<TCodedComboItem>(std::make_unique<TDebutYear>(0, ADOB)));
    cbYearList->addItem(QStringLiteral("?"), QVariant::fromValue<QObject*>(FYearList.back().get()));
    if (born >= 1890) {
        const int thisYear = YearOf(Now());
        for (int year = born; year <= thisYear; ++year) {
            FYearList.push_back(std::make_unique<TCodedComboItem>(std::make_unique<TDebutYear>(year, ADOB)));
            cbYearList->addItem(QString::number(year), QVariant::fromValue<QObject*>(FYearList.back().get()));
        }
    }
    cbYearList->setCurrentIndex(-1);
    FLoading = false;
}

void TfrmProblemDetail::SetStatusItems(const TObjectStrings& AItems)
{
    FLoading = true;
    cbStatusList->clear();
    for (const auto& [text, object] : AItems)
        cbStatusList->addItem(text, QVariant::fromValue<QObject*>(object));
    cbStatusList->setCurrentIndex(-1);
    FLoading = false;
}

QStringList TfrmProblemDetail::StatusCodes() const
{
    QStringList codes;
    for (int i = 0; i < cbStatusList->count(); ++i)
        codes.append(cbStatusList->itemText(i));
    return codes;
}

bool TfrmProblemDetail::CanEdit(QObject* ADataObject)
{
    auto* problem = dynamic_cast<IClinProblem*>(ADataObject);
    if (!problem)
        return false;
    FCurrProblem = problem;
    return true;
}

void TfrmProblemDetail::PrepareData(QObject* ADataObject)
{
    ClearData();
    if (!CanEdit(ADataObject)) {
        FLog->Add(QStringLiteral("Elementet kan ikke redigeres."), TLogLevel::ltWarning);
        return;
    }
    LoadProblem(FCurrProblem);
}

void TfrmProblemDetail::ClearData()
{
    FLoading = true;
    cbYearList->setMaxVisibleItems(16);
    cbMonthList->setMaxVisibleItems(13);
    cbStatusList->setCurrentIndex(-1);
    memProbSummary->clear();
    FLoading = false;
}

void TfrmProblemDetail::LoadProblem(IClinProblem* AProblem)
{
    FLoading = true;
    cbStatusList->model()->sort(0);
    cbStatusList->setCurrentIndex(-1);
    cbYearList->setCurrentIndex(-1);
    cbMonthList->setCurrentIndex(-1);
    cbMonthList->setEnabled(false);
    lblProbCode->setText(AProblem->GetProbCode());
    lblProbName->setText(AProblem->GetProbName());
    lblProbName->setToolTip(AProblem->GetProbName());
    const QString type(AProblem->GetProbType());
    for (int i = 0; i < cbStatusList->count(); ++i) {
        auto* coded = dynamic_cast<ICodedValue*>(cbStatusList->itemData(i, Qt::UserRole).value<QObject*>());
        if (coded && coded->GetCode() == type) {
            cbStatusList->setCurrentIndex(i);
            break;
        }
    }
    if (AProblem->GetDebutPrecision() > 0) {
        const int year = AProblem->GetProbDebutYear();
        for (int i = 0; i < cbYearList->count(); ++i) {
            TCodedComboItem* item = ItemAt(cbYearList, i);
            if (item && item->Year() == year) {
                cbYearList->setCurrentIndex(i);
                cbMonthList->setEnabled(true);
                cbMonthList->setCurrentIndex(AProblem->GetDebutPrecision() == 1 ? 0
                                                                                 : AProblem->GetProbDebutMonth());
                break;
            }
        }
    }
    memProbSummary->setPlainText(AProblem->GetProbSummary());
    FLoading = false;
    FModified = false;
    UpdateValid();
}

void TfrmProblemDetail::UpdateValid()
{
    FValid = cbStatusList->currentIndex() >= 0;
    btnSave->setEnabled(FModified && FValid);
}

void TfrmProblemDetail::SetModified()
{
    if (FLoading)
        return;
    FLoading = true;
    const bool hasYear = GetDebutYear() > 0;
    cbMonthList->setEnabled(hasYear);
    if (!hasYear)
        cbMonthList->setCurrentIndex(-1);
    FLoading = false;
    FModified = true;
    UpdateValid();
}

TDateTime TfrmProblemDetail::GetProbDebut()
{
    const int year = GetDebutYear();
    if (year <= 0)
        return TDateTime(0);
    const int month = GetDebutMonth();
    return month > 0 ? EncodeDate(year, month, 1) : EncodeDate(year, 6, 30);
}

int TfrmProblemDetail::GetDebutYear()
{
    TCodedComboItem* item = ItemAt(cbYearList, cbYearList->currentIndex());
    return item ? item->Year() : 0;
}

int TfrmProblemDetail::GetDebutMonth()
{
    return cbMonthList->isEnabled() ? std::max(cbMonthList->currentIndex(), 0) : 0;
}

QString TfrmProblemDetail::GetProbSummary()
{
    return memProbSummary->toPlainText();
}

QChar TfrmProblemDetail::GetProbType()
{
    const int index = cbStatusList->currentIndex();
    if (index < 0)
        return QLatin1Char(' ');
    auto* coded = dynamic_cast<ICodedValue*>(cbStatusList->itemData(index, Qt::UserRole).value<QObject*>());
    const QString code = coded ? coded->GetCode() : cbStatusList->itemText(index);
    return code.isEmpty() ? QLatin1Char(' ') : code.at(0);
}

void TfrmProblemDetail::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleFrame(this);
    AStyle->StyleHeaderLabel(lblProbName);
    AStyle->StyleSmallHeaderLabel(lblProbCode);
    // The header panel grows with a name of several lines.
    panDebut->setMinimumHeight(0);
    panDebut->setMaximumHeight(QWIDGETSIZE_MAX);
    lblProbName->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    lblProbCode->setContentsMargins(8, 0, 2, 0);
    QFont comboFont(AStyle->GetFontName());
    comboFont.setPointSize(AStyle->GetFontSize());
    for (QComboBox* combo : {cbStatusList, cbYearList, cbMonthList}) {
        combo->setFont(comboFont);
    }
    for (QLabel* label : {lblProblemStatus, lblTimeHeader, lblDescriptionHeader, lblComment})
        AStyle->StyleLabel(label);
    AStyle->StyleButton(btnSave);
    AStyle->StyleButton(btnCancel);
    AStyle->StyleButtonPanel(panButtons);
    QFont bold = lblDescriptionHeader->font();
    bold.setBold(true);
    lblDescriptionHeader->setFont(bold);
}
