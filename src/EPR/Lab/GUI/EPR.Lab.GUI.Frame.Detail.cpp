#include "EPR/Lab/GUI/EPR.Lab.GUI.Frame.Detail.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/GUI/Ovrane.VclUtil.Style.Raize.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "VMR/VMR.Lab.ArithmeticCompConverter.h"
#include "VMR/VMR.Lab.Entries.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

bool HasNumber(const ILabEntry* AEntry)
{
    return !std::isnan(AEntry->GetValue());
}

} // namespace

QString LabValueText(const ILabEntry* AEntry)
{
    if (!AEntry)
        return QString();
    if (!HasNumber(AEntry))
        return AEntry->GetTextResult();
    const QString value = Format(QStringLiteral("%g"), {AEntry->GetValue()});
    const TArithmeticComp comp = AEntry->GetArithmeticComp();
    if (int(comp) > int(TArithmeticComp::acEqual))
        return ArithmeticCompSymbol(comp) + QLatin1Char(' ') + value;
    return value;
}

QString DevIndText(const ILabEntry* AEntry)
{
    if (!AEntry || !HasNumber(AEntry))
        return QString();
    return DevIndicatorLetter(AEntry->GetDevInd()).trimmed();
}

TfrmLabDetail::TfrmLabDetail(QWidget* AOwner, TLabDataContainer* ALabData) : QFrame(AOwner), fLabData(ALabData)
{
    setObjectName(QStringLiteral("frmLabDetail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pgDetailViews = new QTabWidget(this);
    pgDetailViews->setObjectName(QStringLiteral("pgDetailViews"));
    outer->addWidget(pgDetailViews);

    // "Detaljer": the property list over the comment.
    tbsDetails = new QWidget;
    tbsDetails->setObjectName(QStringLiteral("tbsDetails"));
    auto* details = new QVBoxLayout(tbsDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(0);
    labDetailList = new QTableWidget(0, 2, tbsDetails);
    labDetailList->setObjectName(QStringLiteral("labDetailList"));
    labDetailList->setFrameShape(QFrame::NoFrame);
    labDetailList->setHorizontalHeaderLabels({QStringLiteral("Egenskap"), QStringLiteral("Verdi")});
    labDetailList->verticalHeader()->hide();
    labDetailList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitDetailList();
    labDetailList->setColumnWidth(1, 180);
    labDetailList->horizontalHeader()->setStretchLastSection(true);
    labDetailList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    labDetailList->setSelectionBehavior(QAbstractItemView::SelectItems);
    labDetailList->setSelectionMode(QAbstractItemView::SingleSelection);
    labDetailList->setWordWrap(false);
    details->addWidget(labDetailList, 1);
    panelComment = new QWidget(tbsDetails);
    panelComment->setObjectName(QStringLiteral("panelComment"));
    auto* comment = new QVBoxLayout(panelComment);
    comment->setContentsMargins(2, 2, 2, 2);
    comment->setSpacing(2);
    lblLabComment = new QLabel(QStringLiteral("Kommentar"), panelComment);
    lblLabComment->setObjectName(QStringLiteral("lblLabComment"));
    memLabComment = new QPlainTextEdit(panelComment);
    memLabComment->setObjectName(QStringLiteral("memLabComment"));
    memLabComment->setReadOnly(true);
    memLabComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comment->addWidget(lblLabComment);
    comment->addWidget(memLabComment, 1);
    details->addWidget(panelComment);
    panelComment->hide();
    pgDetailViews->addTab(tbsDetails, QStringLiteral("Detaljer"));

    // "Prosentil": the test's name over the chart's place and the info texts.
    tbsPercentile = new QWidget;
    tbsPercentile->setObjectName(QStringLiteral("tbsPercentile"));
    auto* percentile = new QVBoxLayout(tbsPercentile);
    percentile->setContentsMargins(0, 0, 0, 0);
    percentile->setSpacing(2);
    panTestName = new QWidget(tbsPercentile);
    panTestName->setObjectName(QStringLiteral("panTestName"));
    auto* name = new QVBoxLayout(panTestName);
    name->setContentsMargins(4, 2, 4, 2);
    lblTestName = new QLabel(QStringLiteral("Testnavn kommer her"), panTestName);
    lblTestName->setObjectName(QStringLiteral("lblTestName"));
    name->addWidget(lblTestName);
    percentile->addWidget(panTestName);
    panPercentileHost = new QWidget(tbsPercentile);
    panPercentileHost->setObjectName(QStringLiteral("panPercentileHost"));
    percentile->addWidget(panPercentileHost, 1);
    lblInfoPercentile = new QLabel(QStringLiteral("NB: Prosentil beregnes lokalt i databasen."), tbsPercentile);
    lblInfoPercentile->setObjectName(QStringLiteral("lblInfoPercentile"));
    lblInfoPercentile->setWordWrap(true);
    lblInfoBottom = new QLabel(QStringLiteral("Klikk på et prøveresultat for å vise prosentil."), tbsPercentile);
    lblInfoBottom->setObjectName(QStringLiteral("lblInfoBottom"));
    lblInfoBottom->setWordWrap(true);
    percentile->addWidget(lblInfoPercentile);
    percentile->addWidget(lblInfoBottom);
    pgDetailViews->addTab(tbsPercentile, QStringLiteral("Prosentil"));

    pgDetailViews->setCurrentWidget(tbsDetails);
    connect(pgDetailViews, &QTabWidget::currentChanged, this, [this](int AIndex) { pgDetailViewsChange(AIndex); });
}

TfrmLabDetail::~TfrmLabDetail() = default;

void TfrmLabDetail::Prepare(QWidget* AParent, TAlign ALayout)
{
    if (AParent)
        SetParentAligned(this, AParent, ALayout);
}

void TfrmLabDetail::ForgetEntry()
{
    FCurrEntry = nullptr;
    labDetailList->hide();
}

void TfrmLabDetail::ShowEntry(int ALabCodeId, QObject* ALabEntry)
{
    FCurrEntry = dynamic_cast<ILabEntry*>(ALabEntry);
    labDetailList->setVisible(FCurrEntry != nullptr);
    if (!FCurrEntry)
        return;
    const ILabEntry* entry = FCurrEntry;

    const QString commentText = entry->GetComment();
    memLabComment->setPlainText(commentText);
    panelComment->setVisible(!commentText.isEmpty());
    if (!commentText.isEmpty())
    {
        const int lineHeight = QFontMetrics(memLabComment->font()).height();
        const int lines = std::max(1, int(commentText.count(QLatin1Char('\n'))) + 1);
        panelComment->setFixedHeight(std::min(lineHeight * lines + 30, lineHeight * 8));
    }
    lblTestName->setText(entry->GetLabName());

    // The keys in their fixed order: absent ones are left out, so a value
    // never stands below keys of the previous entry.
    labDetailList->setRowCount(0);
    const double value = entry->GetValue();
    const bool numeric = !std::isnan(value) && value != -1;
    const TArithmeticComp comp = entry->GetArithmeticComp();
    const std::shared_ptr<ILabClass> labClass = entry->GetLabClass();
    SetDetail(QStringLiteral("Tidspunkt"), DateTimeToStr(entry->TimeStamp()));
    SetDetail(QStringLiteral("Lokal Id"), QString::number(entry->GetLabCodeId()));
    SetDetail(QStringLiteral("Prøvenavn"), entry->GetLabName());
    if (numeric && comp != TArithmeticComp::acNone)
        SetDetail(QStringLiteral("Komparator"), GlobalArithmeticCompConverter()->ToText(comp));
    if (numeric)
    {
        SetDetail(QStringLiteral("Numerisk verdi"), Format(QStringLiteral("%g"), {value}));
        SetDetail(QStringLiteral("Enhet"), entry->GetUnitStr());
        if (!entry->GetNormalRange().isEmpty())
            SetDetail(QStringLiteral("Referanseområde"), entry->GetNormalRange());
    }
    if (!entry->GetTextResult().isEmpty())
        SetDetail(QStringLiteral("Tekstverdi"), entry->GetTextResult());
    SetDetail(QStringLiteral("Variabelnavn"), entry->GetVarName());
    if (labClass)
    {
        SetDetail(QStringLiteral("LOINC®"), labClass->GetLoinc());
        SetDetail(QStringLiteral("NLK"), labClass->GetNLK());
        SetDetail(QStringLiteral("Tolket som"), labClass->GetFriendlyName());
        SetDetail(QStringLiteral("Fürst Id"), Format(QStringLiteral("%d"), {labClass->GetFurstId()}));
    }
    if (labDetailList->rowCount() > 0)
        labDetailList->setCurrentCell(0, 1);
    // Selecting the value may scroll the list sideways; the keys stay in view.
    labDetailList->horizontalScrollBar()->setValue(0);
}

void TfrmLabDetail::FitDetailList()
{
    // One line per key; the key column at least 98 pixels, wider when the
    // font needs it for the longest key ("Referanseområde").
    const QFontMetrics fm(labDetailList->font());
    labDetailList->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    int keyWidth = 0;
    for (const QString& key : DetailKeys)
        keyWidth = std::max(keyWidth, fm.horizontalAdvance(key));
    labDetailList->setColumnWidth(0, std::max(98, keyWidth + 14));
}

void TfrmLabDetail::SetDetail(const QString& AKey, const QString& AValue)
{
    const int row = labDetailList->rowCount();
    labDetailList->insertRow(row);
    labDetailList->setItem(row, 0, new QTableWidgetItem(AKey));
    labDetailList->setItem(row, 1, new QTableWidgetItem(AValue));
}

QString TfrmLabDetail::DetailValue(const QString& AKey) const
{
    for (int row = 0; row < labDetailList->rowCount(); ++row)
        if (labDetailList->item(row, 0)->text() == AKey)
            return labDetailList->item(row, 1)->text();
    return QString();
}

bool TfrmLabDetail::HasDetail(const QString& AKey) const
{
    return DetailKeysShown().contains(AKey);
}

QStringList TfrmLabDetail::DetailKeysShown() const
{
    QStringList keys;
    for (int row = 0; row < labDetailList->rowCount(); ++row)
        keys.append(labDetailList->item(row, 0)->text());
    return keys;
}

void TfrmLabDetail::ShowInfo(const QString& AText)
{
    lblInfoBottom->setText(AText);
}

void TfrmLabDetail::AddPercentile(QWidget* AWinControl)
{
    if (!AWinControl)
        return;
    SetParentAligned(AWinControl, panPercentileHost, TAlign::alClient);
    AWinControl->show();
}

bool TfrmLabDetail::PercentileVisible() const
{
    return pgDetailViews->currentWidget() == tbsPercentile;
}

void TfrmLabDetail::SetPercentileVisible(bool AValue)
{
    pgDetailViews->setCurrentWidget(AValue ? tbsPercentile : tbsDetails);
}

void TfrmLabDetail::pgDetailViewsChange(int AIndex)
{
    if (pgDetailViews->widget(AIndex) == tbsPercentile && OnShowPercentile)
        OnShowPercentile(this);
}

void TfrmLabDetail::UpdateStyle(IGuiStyle* AStyle)
{
    if (!AStyle)
        return;
    QFont f(AStyle->GetFontName());
    f.setPointSize(std::max(1, AStyle->GetFontSize() - 1));
    setFont(f);
    labDetailList->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }")
            .arg(SysColorToQColor(AStyle->GetVeryLightColor()).name()));
    ApplyStyleToPageControl(pgDetailViews, AStyle);
    FitDetailList();
    AStyle->StyleInfoLabel(lblInfoBottom);
    AStyle->StyleLabel(lblLabComment);
    AStyle->StylePanel(panelComment);
    AStyle->StyleHeaderLabel(lblTestName);
}
