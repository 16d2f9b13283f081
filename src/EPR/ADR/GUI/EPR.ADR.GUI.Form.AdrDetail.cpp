#include "EPR/ADR/GUI/EPR.ADR.GUI.Form.AdrDetail.h"

#include "EPR/ADR/EPR.ADR.Item.h"
#include "EPR/ADR/EPR.ADR.List.h"
#include "EPR/Drug/EPR.Drug.Treatment.Template.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.DateTime.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Person.Interfaces.h"
#include "VMR/VMR.Drug.Interfaces.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <climits>

namespace {
// The id of a scale item's row (the painter keeps its object in UserRole).
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kLowestId = 1;
constexpr int kHighestId = 5;
const QString kNext = QStringLiteral("&Neste >");
const QString kSave = QStringLiteral("Lagre");
const QString kNoDrug = QStringLiteral("Preparat er ikke valgt");

enum TPage
{
    pgDrug,
    pgDetails,
    pgSeverity,
    pgRelation
};

QLabel* Label(QWidget* AParent, const char* AName, const QString& ACaption = QString())
{
    auto* label = new QLabel(ACaption, AParent);
    label->setObjectName(QLatin1String(AName));
    return label;
}

// A pill for the white header.
QPixmap PillPicture()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(16, 16);
    painter.rotate(-45);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(QColor(0xD0, 0x30, 0x30));
    painter.drawRoundedRect(QRectF(-13, -6, 13, 12), 6, 6);
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter.drawRoundedRect(QRectF(0, -6, 13, 12), 6, 6);
    return pixmap;
}

// A scale row as the list shows it: code, header and info line.
struct TScaleRow
{
    int Id;
    QString Text;
};

int ItemId(const QListWidget* AList)
{
    const QListWidgetItem* item = AList->currentItem();
    return item && item->isSelected() ? item->data(kIdRole).toInt() : 0;
}

void SelectId(QListWidget* AList, int AId)
{
    AList->clearSelection();
    AList->setCurrentRow(-1);
    for (int i = 0; i < AList->count(); ++i)
        if (AList->item(i)->data(kIdRole).toInt() == AId) {
            AList->setCurrentRow(i);
            return;
        }
}

void Fill(QListWidget* AList, const QList<TScaleRow>& ARows)
{
    AList->clear();
    for (const TScaleRow& row : ARows) {
        auto* item = new QListWidgetItem(row.Text, AList);
        item->setData(kIdRole, row.Id);
    }
}

// The rows of a scale whose ids lie on the scale, as "id<TAB>name<TAB>text".
QList<TScaleRow> ReadScale(ISQL* ASQL, const QString& AStatement, const QString& AId, const QString& AName,
                           const QString& AText)
{
    QList<TScaleRow> rows;
    TDataSet* data = ASQL->FastQuery(AStatement);
    TCloseOnExit closer(data);
    for (; !data->Eof(); data->Next()) {
        const int id = data->FieldByName(AId).AsInteger();
        if (id < kLowestId || id > kHighestId)
            continue;
        rows.append({id, Format(QStringLiteral("%d\t%s\t%s"), {id, data->FieldByName(AName).AsString(),
                                                               data->FieldByName(AText).AsString()})});
    }
    return rows;
}
} // namespace

// ---------------------------------------------------------------------------
// TAdrDrugChoice

TAdrDrugChoice::TAdrDrugChoice(QWidget* AParent, ISQL* ADatabase, ILog* ALog)
    : QWidget(AParent), FSQL(ADatabase), fLog(ALog),
      fListBoxController(std::make_unique<TCustomListControlPainter>()),
      fDrugOrderTemplate(std::make_unique<TDrugTreatmentTemplate>())
{
    setObjectName(QStringLiteral("frmDrugSearch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    lblSearchHead = Label(this, "lblSearchHead", QStringLiteral("Velg preparat"));
    QFont head = lblSearchHead->font();
    head.setBold(true);
    head.setPointSize(head.pointSize() + 1);
    lblSearchHead->setFont(head);
    lblHitInfo = Label(this, "lblHitInfo", QStringLiteral("(ingen liste er valgt)"));
    lbHits = new QListWidget(this);
    lbHits->setObjectName(QStringLiteral("lbHits"));
    layout->addWidget(lblSearchHead);
    layout->addWidget(lblHitInfo);
    layout->addWidget(lbHits, 1);
    fListBoxController->Attach(lbHits, true, true);
    lbHits->installEventFilter(this);
    connect(lbHits, &QListWidget::itemSelectionChanged, this, [this] { lbHitsClick(); });
    connect(lbHits, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnNext)
            OnNext();
    });
}

TAdrDrugChoice::~TAdrDrugChoice()
{
    lbHits->removeEventFilter(this);
    // The list must not ask for its choice while it goes.
    lbHits->disconnect(this);
    fListBoxController->Detach(lbHits);
}

void TAdrDrugChoice::UseList(const QString& ACaption, const QString& ASQL)
{
    lbHits->clear();
    fDrugTemplateList.clear();
    try {
        TDataSet* data = FSQL->FastQuery(ASQL);
        TCloseOnExit closer(data);
        for (; !data->Eof(); data->Next()) {
            auto entry = std::make_unique<TDrugTreatmentTemplate>();
            entry->Load(data);
            fDrugTemplateList.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        fDrugTemplateList.clear();
        fLog->SilentWarningFmt(QStringLiteral("%s.%s: %s"),
                               {ClassName(this), QStringLiteral("UseList"), ExceptionMessage(e)});
    }
    lblHitInfo->setText(ACaption);
    for (const auto& entry : fDrugTemplateList)
        lbHits->addItem(entry->AsListbox(false));
    fListBoxController->ClearHeights(lbHits);
}

void TAdrDrugChoice::Clear()
{
    lbHits->clear();
    fDrugTemplateList.clear();
    fDrugOrderTemplate->Clear();
    SetValid(false);
}

bool TAdrDrugChoice::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lbHits && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && fValid) {
            if (OnNext)
                OnNext();
            return true;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TAdrDrugChoice::lbHitsClick()
{
    const QListWidgetItem* item = lbHits->currentItem();
    const int row = item && item->isSelected() ? lbHits->row(item) : -1;
    if (row >= 0 && row < int(fDrugTemplateList.size()))
        fDrugOrderTemplate->CopyData(*fDrugTemplateList[size_t(row)]);
    else if (lbHits->count() > 0)
        fDrugOrderTemplate->Clear();
    // A list emptied for another one keeps the drug chosen until Clear.
    SetValid(!fDrugOrderTemplate->ATC().isEmpty() || !fDrugOrderTemplate->DrugName().isEmpty());
}

void TAdrDrugChoice::SetValid(bool AValid)
{
    fValid = AValid;
    // Told at every choice, not only when validity changes: the wizard
    // shows the drug chosen.
    if (OnValid)
        OnValid();
}

// ---------------------------------------------------------------------------
// TfrmAddAdverseDrugReaction

TfrmAddAdverseDrugReaction::TfrmAddAdverseDrugReaction(QWidget* AOwner,
                                                       TAdverseDrugReactionList* ADrugReactionList,
                                                       ISQL* ASQL, ILog* ALog)
    : QDialog(AOwner), fAdverseDrugReactions(ADrugReactionList), fSQL(ASQL), fLog(ALog),
      fListBoxController(std::make_unique<TCustomListControlPainter>())
{
    setObjectName(QStringLiteral("frmAddAdverseDrugReaction"));
    setWindowTitle(QStringLiteral("Bivirkning"));
    setModal(true);
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panHeader = CreateTopPanel(this, QStringLiteral("panHeader"));
    auto* headerLayout = new QHBoxLayout(panHeader);
    lblHeader = CreateHeaderLabel(panHeader, QStringLiteral("Bivirkning"), QStringLiteral("lblHeader"));
    imgPill = Label(panHeader, "imgPill");
    imgPill->setPixmap(PillPicture());
    headerLayout->addWidget(lblHeader, 1);
    headerLayout->addWidget(imgPill);
    layout->addWidget(panHeader);

    pgADR = new QTabWidget(this);
    pgADR->setObjectName(QStringLiteral("pgADR"));
    pgADR->setStyleSheet(QStringLiteral("QTabBar::tab { height: 20px; }"));
    layout->addWidget(pgADR, 1);

    // The drug page.
    tbsDrug = new QWidget;
    tbsDrug->setObjectName(QStringLiteral("tbsDrug"));
    auto* drugLayout = new QVBoxLayout(tbsDrug);
    drugLayout->setContentsMargins(0, 0, 0, 0);
    fDrugSearchFrame = new TAdrDrugChoice(tbsDrug, fSQL, fLog);
    drugLayout->addWidget(fDrugSearchFrame);
    pgADR->addTab(tbsDrug, QStringLiteral("Medikament"));

    // The description page.
    tbsDetails = new QWidget;
    tbsDetails->setObjectName(QStringLiteral("tbsDetails"));
    auto* details = new QGridLayout(tbsDetails);
    panDrugName = new QWidget(tbsDetails);
    panDrugName->setObjectName(QStringLiteral("panDrugName"));
    panDrugName->setAutoFillBackground(true);
    QPalette info = panDrugName->palette();
    info.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    panDrugName->setPalette(info);
    auto* drugName = new QHBoxLayout(panDrugName);
    lblDrugName = Label(panDrugName, "lblDrugName", QStringLiteral("Preparatnavn kommer her"));
    QFont bold = lblDrugName->font();
    bold.setBold(true);
    lblDrugName->setFont(bold);
    lblATC = Label(panDrugName, "lblATC");
    drugName->addWidget(lblDrugName, 1);
    drugName->addWidget(lblATC);
    lblEventDate = Label(tbsDetails, "lblEventDate", QStringLiteral("Hendelsesdato"));
    dtpEventDate = new QDateEdit(tbsDetails);
    dtpEventDate->setObjectName(QStringLiteral("dtpEventDate"));
    dtpEventDate->setCalendarPopup(true);
    dtpEventDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtpEventDate->setDate(Date().ToQDate());
    lblStartUnc = Label(tbsDetails, "lblStartUnc", QStringLiteral("+/- dager"));
    spnUncertainty = new QSpinBox(tbsDetails);
    spnUncertainty->setObjectName(QStringLiteral("spnUncertainty"));
    spnUncertainty->setRange(INT_MIN, INT_MAX);
    spnUncertainty->setValue(0);
    lblDescription = Label(tbsDetails, "lblDescription", QStringLiteral("Beskrivelse av hendelsen"));
    memDescription = new QPlainTextEdit(tbsDetails);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    lblConsequence = Label(tbsDetails, "lblConsequence", QStringLiteral("Status etter hendelsen"));
    cbOutcome = new QComboBox(tbsDetails);
    cbOutcome->setObjectName(QStringLiteral("cbOutcome"));
    cbOutcome->setEditable(false);
    details->addWidget(panDrugName, 0, 0, 1, 4);
    details->addWidget(lblEventDate, 1, 0);
    details->addWidget(dtpEventDate, 1, 1);
    details->addWidget(lblStartUnc, 1, 2);
    details->addWidget(spnUncertainty, 1, 3);
    details->addWidget(lblDescription, 2, 0, 1, 4);
    details->addWidget(memDescription, 3, 0, 1, 4);
    details->addWidget(lblConsequence, 4, 0, 1, 2);
    details->addWidget(cbOutcome, 4, 2, 1, 2);
    details->setRowStretch(3, 1);
    details->setColumnStretch(1, 1);
    details->setColumnStretch(3, 1);
    pgADR->addTab(tbsDetails, QStringLiteral("Beskrivelse"));

    // The severity and relatedness pages.
    auto scalePage = [this](const char* APage, const char* AHead, const QString& AHeadText, const char* AInfo,
                            const QString& AInfoText, const char* AList, QLabel*& AHeadLabel,
                            QLabel*& AInfoLabel, QListWidget*& AListBox) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(APage));
        auto* pageLayout = new QVBoxLayout(page);
        AHeadLabel = Label(page, AHead, AHeadText);
        QFont font = AHeadLabel->font();
        font.setBold(true);
        AHeadLabel->setFont(font);
        AInfoLabel = Label(page, AInfo, AInfoText);
        AInfoLabel->setWordWrap(true);
        AListBox = new QListWidget(page);
        AListBox->setObjectName(QLatin1String(AList));
        pageLayout->addWidget(AHeadLabel);
        pageLayout->addWidget(AInfoLabel);
        pageLayout->addWidget(AListBox, 1);
        fListBoxController->Attach(AListBox, true, true);
        return page;
    };
    tbsSeverity =
        scalePage("tbsSeverity", "lblSeverity", QStringLiteral("Alvorlighetsgrad"), "lblSeverityInfo",
                  QStringLiteral("Hvor alvorlig vurderer du at denne bivirkningen var for pasienten? "),
                  "lbSeverity", lblSeverity, lblSeverityInfo, lbSeverity);
    pgADR->addTab(tbsSeverity, QStringLiteral("Alvorlighetsgrad"));
    tbsRelation = scalePage(
        "tbsRelation", "lblRelation", QStringLiteral("Relasjon til medikamentet"), "lblRelationInfo",
        QStringLiteral("Hvor sannsynlig er det at bivirkningen skyldes akkurat dette medikamentet?"),
        "lbCertainty", lblRelation, lblRelationInfo, lbCertainty);
    pgADR->addTab(tbsRelation, QStringLiteral("Sannsynliget"));

    // The buttons.
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("panButtons"));
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch(1);
    btnPrev = new QPushButton(QStringLiteral("< Forrige"), bottom);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext = new QPushButton(kNext, bottom);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), bottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addWidget(bottom);

    connect(btnNext, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("btnNextClick"), [this] { btnNextClick(); }); });
    connect(btnPrev, &QPushButton::clicked, this,
            [this] { Guarded(QStringLiteral("btnPrevClick"), [this] { btnPrevClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto validate = [this] {
        Guarded(QStringLiteral("ValidateCurrentPage"), [this] { ValidateCurrentPage(); });
    };
    connect(pgADR, &QTabWidget::currentChanged, this, validate);
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this, validate] {
        LimitDescription();
        validate();
    });
    connect(cbOutcome, &QComboBox::currentIndexChanged, this, validate);
    connect(lbSeverity, &QListWidget::itemSelectionChanged, this, validate);
    connect(lbCertainty, &QListWidget::itemSelectionChanged, this, validate);
    fDrugSearchFrame->OnValid = [this] {
        const TDrugTreatmentTemplate* chosen = fDrugSearchFrame->DrugOrderTemplate();
        lblATC->setText(fDrugSearchFrame->Valid() ? chosen->ATC() : QString());
        lblDrugName->setText(fDrugSearchFrame->Valid() ? chosen->DrugName() : kNoDrug);
        Guarded(QStringLiteral("ValidateCurrentPage"), [this] { ValidateCurrentPage(); });
    };
    fDrugSearchFrame->OnNext = [this] {
        if (pgADR->currentIndex() == pgDrug && btnNext->isEnabled())
            Guarded(QStringLiteral("btnNextClick"), [this] { btnNextClick(); });
    };
    Reset();
}

TfrmAddAdverseDrugReaction::~TfrmAddAdverseDrugReaction()
{
    // The tabs and lists must not validate while they go.
    pgADR->disconnect(this);
    memDescription->disconnect(this);
    cbOutcome->disconnect(this);
    lbSeverity->disconnect(this);
    lbCertainty->disconnect(this);
    fDrugSearchFrame->OnValid = nullptr;
    fDrugSearchFrame->OnNext = nullptr;
    fListBoxController->Detach(lbSeverity);
    fListBoxController->Detach(lbCertainty);
}

QString TfrmAddAdverseDrugReaction::GetNamePath() const
{
    return ClassName(this);
}

QString TfrmAddAdverseDrugReaction::GetDisplayName() const
{
    return QStringLiteral("Bivirkningsmodul");
}

QString TfrmAddAdverseDrugReaction::ATC() const
{
    return lblATC->text().trimmed();
}

TADRCertaintyClassification TfrmAddAdverseDrugReaction::GetCertainty() const
{
    return TADRCertaintyClassification(ItemId(lbCertainty));
}

TADRSeverityClassification TfrmAddAdverseDrugReaction::GetSeverity() const
{
    return TADRSeverityClassification(ItemId(lbSeverity));
}

TADROutcomeClassification TfrmAddAdverseDrugReaction::GetOutcome() const
{
    return cbOutcome->currentIndex() < 0 ? TADROutcomeClassification::outcomeUndefined
                                         : TADROutcomeClassification(cbOutcome->currentData().toInt());
}

void TfrmAddAdverseDrugReaction::AfterLogin(IDatabaseConnection*)
{
    fLog->EnterMethod(ClassName(this), QStringLiteral("AfterLogin"));
    try {
        // Everything is read before anything is shown, so a failure leaves
        // the lists as they were.
        QList<TScaleRow> outcomes;
        {
            TDataSet* data = fSQL->FastQuery(
                QStringLiteral("SELECT ResId, ResDesc FROM dbo.MetaResolution ORDER BY ResId"));
            TCloseOnExit closer(data);
            int expected = kLowestId;
            for (; !data->Eof() && expected <= kHighestId; data->Next()) {
                const int id = data->FieldByName(QStringLiteral("ResId")).AsInteger();
                if (id < kLowestId)
                    continue;
                // The outcomes run 1, 2, 3, ...: the first gap ends them.
                if (id != expected)
                    break;
                outcomes.append({id, data->FieldByName(QStringLiteral("ResDesc")).AsString()});
                ++expected;
            }
        }
        const QList<TScaleRow> relatedness = ReadScale(
            fSQL, QStringLiteral("SELECT RelId, RelName, RelText FROM dbo.MetaRelatedness ORDER BY RelId"),
            QStringLiteral("RelId"), QStringLiteral("RelName"), QStringLiteral("RelText"));
        const QList<TScaleRow> severity = ReadScale(
            fSQL, QStringLiteral("SELECT SevId, SevName, SevText FROM dbo.MetaSeverity ORDER BY SevId"),
            QStringLiteral("SevId"), QStringLiteral("SevName"), QStringLiteral("SevText"));
        int maxLength = 1024;
        {
            TDataSet* data =
                fSQL->FastQuery(QStringLiteral("EXEC dbo.DbGetTextFieldSize :Table, :Field"),
                                {QStringLiteral("DrugReaction"), QStringLiteral("DescriptiveText")});
            TCloseOnExit closer(data);
            if (!data->Eof() && data->Fields(0).AsInteger() > 0)
                maxLength = data->Fields(0).AsInteger();
        }
        cbOutcome->clear();
        for (const TScaleRow& row : outcomes)
            cbOutcome->addItem(row.Text, row.Id);
        cbOutcome->setCurrentIndex(-1);
        Fill(lbCertainty, relatedness);
        Fill(lbSeverity, severity);
        fMaxDescription = maxLength;
        LimitDescription();
    } catch (const std::exception& e) {
        fLog->AddFmt(QStringLiteral("Kunne ikke lese inn bivirkningsdata!\\n%s"), {ExceptionMessage(e)},
                     TLogLevel::ltError);
    }
    fLog->LeaveMethod(ClassName(this), QStringLiteral("AfterLogin"));
}

void TfrmAddAdverseDrugReaction::Reset()
{
    FADR = nullptr;
    fADRId = 0;
    fTreatId = 0;
    dtpEventDate->setDate(Now().ToQDate());
    spnUncertainty->setValue(0);
    lbSeverity->clearSelection();
    lbSeverity->setCurrentRow(-1);
    lbCertainty->clearSelection();
    lbCertainty->setCurrentRow(-1);
    cbOutcome->setCurrentIndex(-1);
    memDescription->clear();
    lblATC->clear();
    lblDrugName->setText(kNoDrug);
}

void TfrmAddAdverseDrugReaction::ShowModal(const QString& AWay, const std::function<void()>& APrepare)
{
    try {
        APrepare();
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), AWay, ExceptionMessage(e)});
        fLog->Add(ExceptionMessage(e), TLogLevel::ltError);
        return;
    }
    exec();
}

void TfrmAddAdverseDrugReaction::Guarded(const QString& AWhere, const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const std::exception& e) {
        fLog->SilentErrorFmt(QStringLiteral("%s.%s: %s"), {ClassName(this), AWhere, ExceptionMessage(e)});
        fLog->Add(ExceptionMessage(e), TLogLevel::ltError);
    }
}

void TfrmAddAdverseDrugReaction::AddWithSearch(QObject*)
{
    ShowModal(QStringLiteral("AddWithSearch"), [this] {
        Reset();
        OVRANE_ASSERT(fAdverseDrugReactions, QStringLiteral("AdverseDrugReactions unassigned"));
        IPersonId* person = fAdverseDrugReactions->Person();
        OVRANE_ASSERT(person && person->PersonId() > 0, QStringLiteral("Person unassigned"));
        fDrugSearchFrame->Clear();
        // The id goes in as the digits formatted here; nothing typed reaches
        // the statement.
        fDrugSearchFrame->UseList(QStringLiteral("Behandlinger gitt til denne personen."),
                                  QStringLiteral("EXEC dbo.GetDrugsForAdverseReactions ") +
                                      QString::number(person->PersonId()));
        pgADR->setTabVisible(pgDrug, true);
        OpenPage(pgDrug);
    });
}

void TfrmAddAdverseDrugReaction::AddForDrugTreatment(IDrugTreatment* Sender)
{
    ShowModal(QStringLiteral("AddForDrugTreatment"), [this, Sender] {
        Reset();
        OVRANE_ASSERT(Sender, QStringLiteral("Sender can not be nil"));
        OVRANE_ASSERT(Sender->GetTreatId() > 0, QStringLiteral("Sender.TreatId must be postive"));
        OVRANE_ASSERT(!Sender->GetATC().isEmpty(), QStringLiteral("Sender.ATC must have a value"));
        fTreatId = Sender->GetTreatId();
        lblATC->setText(Sender->GetATC());
        lblDrugName->setText(Sender->GetDrugName());
        pgADR->setTabVisible(pgDrug, false);
        OpenPage(pgDetails);
    });
}

void TfrmAddAdverseDrugReaction::EditExisting(TADREntry* Sender)
{
    ShowModal(QStringLiteral("EditExisting"), [this, Sender] {
        Reset();
        OVRANE_ASSERT(Sender, QStringLiteral("Sender can not be nil"));
        OVRANE_ASSERT(Sender->AdrId() >= 1, QStringLiteral("Sender.AdrId must be postive"));
        OVRANE_ASSERT(!Sender->ATC().isEmpty(), QStringLiteral("Sender.ATC must have a value"));
        FADR = Sender;
        fADRId = Sender->AdrId();
        lblATC->setText(Sender->ATC());
        lblDrugName->setText(Sender->DrugName());
        SelectId(lbSeverity, int(Sender->Severity()));
        SelectId(lbCertainty, int(Sender->Certainty()));
        cbOutcome->setCurrentIndex(cbOutcome->findData(int(Sender->Outcome())));
        dtpEventDate->setDate(Sender->TimeStamp().ToQDate());
        spnUncertainty->setValue(Sender->TimeUncertainty());
        memDescription->setPlainText(Sender->Text().trimmed());
        pgADR->setTabVisible(pgDrug, false);
        OpenPage(pgDetails);
    });
}

void TfrmAddAdverseDrugReaction::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    Guarded(QStringLiteral("FormShow"), [this] {
        ValidateCurrentPage();
        if (pgADR->currentIndex() == pgDetails) {
            if (FADR)
                memDescription->setFocus();
            else
                dtpEventDate->setFocus();
        } else if (pgADR->currentIndex() == pgDrug) {
            fDrugSearchFrame->lbHits->setFocus();
        }
    });
}

bool TfrmAddAdverseDrugReaction::DrugChosen() const
{
    return !lblATC->text().trimmed().isEmpty() && !lblDrugName->text().trimmed().isEmpty();
}

bool TfrmAddAdverseDrugReaction::DetailsComplete() const
{
    return !memDescription->toPlainText().trimmed().isEmpty() &&
           GetOutcome() != TADROutcomeClassification::outcomeUndefined;
}

void TfrmAddAdverseDrugReaction::UpdatePageVisibility()
{
    const bool details = DrugChosen();
    const bool severity = details && DetailsComplete();
    const bool relation = severity && GetSeverity() != TADRSeverityClassification::sevUndefined;
    pgADR->setTabVisible(pgDetails, details);
    pgADR->setTabVisible(pgSeverity, severity);
    pgADR->setTabVisible(pgRelation, relation);
}

void TfrmAddAdverseDrugReaction::OpenPage(int AIndex)
{
    UpdatePageVisibility();
    // A page not reached yet is shown for the way in all the same.
    pgADR->setTabVisible(AIndex, true);
    pgADR->setCurrentIndex(AIndex);
    ValidateCurrentPage();
}

void TfrmAddAdverseDrugReaction::SetButtons(bool APrevEnabled, bool ANextEnabled, bool ASave)
{
    btnPrev->setEnabled(APrevEnabled);
    btnPrev->setVisible(APrevEnabled);
    btnNext->setEnabled(ANextEnabled);
    btnNext->setText(ASave ? kSave : kNext);
    fSaveOnNext = ASave;
}

void TfrmAddAdverseDrugReaction::ValidateCurrentPage()
{
    if (fValidating)
        return;
    fValidating = true;
    try {
        switch (pgADR->currentIndex()) {
        case pgDrug:
            ValidatePage0();
            break;
        case pgDetails:
            ValidatePage1();
            break;
        case pgSeverity:
            ValidatePage2();
            break;
        case pgRelation:
            ValidatePage3();
            break;
        default:
            break;
        }
        // Hiding a page moves the tab widget to another; its rule runs then.
        const int shown = pgADR->currentIndex();
        UpdatePageVisibility();
        pgADR->setTabVisible(shown, true);
    } catch (...) {
        fValidating = false;
        throw;
    }
    fValidating = false;
}

void TfrmAddAdverseDrugReaction::ValidatePage0()
{
    SetButtons(false, DrugChosen(), false);
}

void TfrmAddAdverseDrugReaction::ValidatePage1()
{
    // Back to the drug page only when it was open for this way in.
    SetButtons(pgADR->isTabVisible(pgDrug), DetailsComplete(), false);
}

void TfrmAddAdverseDrugReaction::ValidatePage2()
{
    SetButtons(true, GetSeverity() != TADRSeverityClassification::sevUndefined, false);
}

void TfrmAddAdverseDrugReaction::ValidatePage3()
{
    SetButtons(true, GetCertainty() != TADRCertaintyClassification::cerUndefined, true);
}

void TfrmAddAdverseDrugReaction::btnPrevClick()
{
    const int page = pgADR->currentIndex();
    if (page > pgDrug)
        OpenPage(page - 1);
}

void TfrmAddAdverseDrugReaction::btnNextClick()
{
    const int page = pgADR->currentIndex();
    if (page < pgRelation) {
        OpenPage(page + 1);
        return;
    }
    if (!DrugChosen() || !DetailsComplete() || GetSeverity() == TADRSeverityClassification::sevUndefined ||
        GetCertainty() == TADRCertaintyClassification::cerUndefined)
        return;
    if (Save())
        accept();
    else
        fLog->AddFmt(QStringLiteral("Kunne ikke lagre denne bivirkningen:\\n%s"),
                     {fAdverseDrugReactions->LastErrorMessage()}, TLogLevel::ltWarning);
}

bool TfrmAddAdverseDrugReaction::Save()
{
    OVRANE_ASSERT(fAdverseDrugReactions, QStringLiteral("AdverseDrugReactions unassigned"));
    const TDateTime eventDate = TDateTime::FromQDate(dtpEventDate->date());
    const QString text = memDescription->toPlainText().trimmed();
    const TADRSeverityClassification severity = GetSeverity();
    const TADRCertaintyClassification certainty = GetCertainty();
    const TADROutcomeClassification outcome = GetOutcome();
    if (FADR)
        return fAdverseDrugReactions->TryUpdate(FADR, eventDate, spnUncertainty->value(), text, severity,
                                                certainty, outcome);
    auto entry = std::make_unique<TADREntry>(eventDate);
    entry->UpdateTimeStamp(eventDate);
    entry->SetDrugName(lblDrugName->text().trimmed());
    entry->SetATC(ATC());
    entry->SetSeverity(severity, fAdverseDrugReactions->SeverityText(severity));
    entry->SetCertainty(certainty, fAdverseDrugReactions->CertaintyName(certainty));
    entry->SetOutcome(outcome, fAdverseDrugReactions->OutcomeName(outcome));
    entry->SetText(text);
    if (!fAdverseDrugReactions->TryAdd(entry.get(), fTreatId, spnUncertainty->value()))
        return false;
    // The list owns it now.
    fADRId = entry.release()->AdrId();
    return true;
}

void TfrmAddAdverseDrugReaction::LimitDescription()
{
    const QString text = memDescription->toPlainText();
    if (text.size() <= fMaxDescription)
        return;
    const QSignalBlocker blocker(memDescription);
    memDescription->setPlainText(text.left(fMaxDescription));
    QTextCursor cursor = memDescription->textCursor();
    cursor.movePosition(QTextCursor::End);
    memDescription->setTextCursor(cursor);
}
