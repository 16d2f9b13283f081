#include "EPR/CRF/GUI/EPR.CRF.GUI.Form.AddClinForm.h"

#include "CRF/CRF.ClinForm.Interfaces.h"
#include "CRF/CRF.Context.Session.Interfaces.h"
#include "CRF/CRF.Input.EventMap.h"
#include "CRF/CRF.Meta.Form.List.h"
#include "CRF/CRF.Meta.Form.h"
#include "CRF/CRF.User.Interfaces.h"
#include "EPR/Quenlar.Resources.h"
#include "LIB/GUI/Ovrane.VclForm.DateInput.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"
#include "LIB/GUI/Ovrane.VclUtil.Listbox.h"
#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Database.DataSet.h"
#include "LIB/Service/Ovrane.Database.Interfaces.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.FormatSettings.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Settings.Interfaces.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kClassName = QStringLiteral("TfrmAddForm");
const QString kGetMyMetaForms = QStringLiteral("EXEC dbo.GetMyMetaForms :StudyId, :MyProfession");
const QString kInterpretationFormat = QStringLiteral("dddd d.mmm.yyyy \"kl\" hh:nn");
const QString kDateTimeInfo =
    QStringLiteral("Bruk tidspunktet data/informasjon  ble innsamlet, ikke registrert.");
const QString kSection = QStringLiteral("AddForm");

// Which control has the focus when no definition is preselected.
enum TFocusChoice
{
    fcDate = 0,
    fcSearch = 1,
    fcList = 2
};

QLabel* NamedLabel(QWidget* AParent, const QString& AText, const QString& AName)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    return label;
}
} // namespace

// --- TFormFilter -------------------------------------------------------------

TFormFilter::TFormFilter(ILog* ALog) : TCustomBusiness(ALog) {}

TFormFilter::~TFormFilter() = default;

void TFormFilter::AfterConstruction()
{
    TCustomBusiness::AfterConstruction();
    fMetaForms = MakeOwned<TMetaFormList>(nullptr, Log());
}

void TFormFilter::BeforeDestruction()
{
    fMetaForms.reset();
    TCustomBusiness::BeforeDestruction();
}

void TFormFilter::ReloadData(IStudyContext* AStudyContext, ISQL* ADatabase, bool AMyProfession)
{
    fMetaForms->Clear();
    if (!AStudyContext || !ADatabase)
        return;
    try {
        TDataSet* data =
            ADatabase->FastQuery(kGetMyMetaForms, {AStudyContext->StudyId(), AMyProfession ? 1 : 0});
        TCloseOnExit closer(data);
        fMetaForms->LoadRows(data);
    } catch (...) {
        // Half a list would offer only some of the definitions.
        fMetaForms->Clear();
        throw;
    }
    fMetaForms->SortByTitle();
}

bool TFormFilter::CanAddForm(TCRFMetaForm* AForm) const
{
    if (AForm->Obsolete())
        return false;
    if (!fClinForms)
        return true;
    if (!AForm->Repeatable() && fClinForms->FormExists(AForm->FormId()))
        return false;
    if (AForm->ParentId() > 0 && !fClinForms->FormExists(AForm->ParentId()))
        return false;
    return true;
}

// --- TfrmAddForm -------------------------------------------------------------

TfrmAddForm::TfrmAddForm(QWidget* AOwner, ICRFActiveUser* AUser, IStudyContext* AStudyContext,
                         ICRFEventMap* AEventMap, ISettings* ASettings, ISQL* ASQL, ILog* ALog)
    : QDialog(AOwner, Qt::Tool), fStudyContext(AStudyContext), fEventMap(AEventMap), fSQL(ASQL), fUser(AUser),
      fSettings(ASettings), fLog(ALog ? ALog : GlobalLog())
{
    setObjectName(QStringLiteral("frmAddForm"));
    setWindowTitle(QStringLiteral("Legg til hendelse/skjema"));
    setModal(true);
    resize(451, 541);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panWhiteTop = CreateTopPanel(this, QStringLiteral("panWhiteTop"));
    auto* top = new QHBoxLayout(panWhiteTop);
    top->setContentsMargins(8, 8, 8, 8);
    lblHeader =
        CreateHeaderLabel(panWhiteTop, QStringLiteral("Legg til skjema"), QStringLiteral("lblHeader"));
    top->addWidget(lblHeader, 1);
    imgIcon = new QLabel(panWhiteTop);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setPixmap(ProgramIcon().pixmap(32, 32));
    top->addWidget(imgIcon, 0, Qt::AlignRight | Qt::AlignVCenter);
    main->addWidget(panWhiteTop);

    panMiddle = new QWidget(this);
    panMiddle->setObjectName(QStringLiteral("panMiddle"));
    auto* middle = new QVBoxLayout(panMiddle);
    middle->setContentsMargins(16, 16, 16, 16);
    middle->setSpacing(4);

    panDate = new QWidget(panMiddle);
    panDate->setObjectName(QStringLiteral("panDate"));
    auto* date = new QGridLayout(panDate);
    date->setContentsMargins(0, 0, 0, 0);
    date->setHorizontalSpacing(8);
    date->setVerticalSpacing(1);
    lblSelectDate = NamedLabel(panDate, QStringLiteral("Velg dato"), QStringLiteral("lblSelectDate"));
    date->addWidget(lblSelectDate, 0, 0);
    lblSelectTime = NamedLabel(panDate, QStringLiteral("Klokken"), QStringLiteral("lblSelectTime"));
    date->addWidget(lblSelectTime, 0, 1);
    calVisit = new QDateEdit(panDate);
    calVisit->setObjectName(QStringLiteral("calVisit"));
    calVisit->setCalendarPopup(true);
    calVisit->setCalendarWidget(CreatePickerCalendar(calVisit));
    calVisit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date->addWidget(calVisit, 1, 0);
    cbTimeVisit = new QComboBox(panDate);
    cbTimeVisit->setObjectName(QStringLiteral("cbTimeVisit"));
    date->addWidget(cbTimeVisit, 1, 1);
    lblInterpretation = NamedLabel(panDate, QStringLiteral("Tolkning"), QStringLiteral("lblInterpretation"));
    lblInterpretation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    date->addWidget(lblInterpretation, 1, 2);
    date->setColumnStretch(2, 1);
    lblDateTimeInfo = NamedLabel(panDate, kDateTimeInfo, QStringLiteral("lblDateTimeInfo"));
    // Shortened with an ellipsis when the dialog is too narrow for it.
    lblDateTimeInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblDateTimeInfo->setToolTip(kDateTimeInfo);
    lblDateTimeInfo->installEventFilter(this);
    date->addWidget(lblDateTimeInfo, 2, 0, 1, 3);
    middle->addWidget(panDate);

    panOptions = new QWidget(panMiddle);
    panOptions->setObjectName(QStringLiteral("panOptions"));
    auto* options = new QHBoxLayout(panOptions);
    options->setContentsMargins(0, 8, 0, 4);
    cbProfession = new QCheckBox(QStringLiteral("Vanligste skjema for"), panOptions);
    cbProfession->setObjectName(QStringLiteral("cbProfession"));
    options->addWidget(cbProfession);
    options->addStretch(1);
    cbSimpleView = new QCheckBox(QStringLiteral("Forenklet"), panOptions);
    cbSimpleView->setObjectName(QStringLiteral("cbSimpleView"));
    cbSimpleView->setChecked(true);
    options->addWidget(cbSimpleView);
    middle->addWidget(panOptions);

    lblSelectForm =
        NamedLabel(panMiddle, QStringLiteral("Filter for skjema:"), QStringLiteral("lblSelectForm"));
    middle->addWidget(lblSelectForm);
    edtSearch = new QLineEdit(panMiddle);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    middle->addWidget(edtSearch);
    lbFormList = new QListWidget(panMiddle);
    lbFormList->setObjectName(QStringLiteral("lbFormList"));
    lbFormList->setSelectionMode(QAbstractItemView::SingleSelection);
    middle->addWidget(lbFormList, 1);
    main->addWidget(panMiddle, 1);

    panButtons = new QWidget(this);
    panButtons->setObjectName(QStringLiteral("panButtons"));
    auto* buttons = new QHBoxLayout(panButtons);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    AddOkCancelButtons(panButtons, buttons, btnOK, btnCancel, false);
    btnOK->setEnabled(false);
    main->addWidget(panButtons);

    // The time list drops down with a whole day of hours in view, and is
    // wide enough for "hh:nn" also while no entry is chosen.
    cbTimeVisit->setMaxVisibleItems(24);
    cbTimeVisit->setMinimumContentsLength(5);
    cbTimeVisit->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fFormFilter = MakeOwned<TFormFilter>(fLog);
    fListBoxController = new TCustomListControlPainter(this);
    fListBoxController->Attach(lbFormList, true, true);

    edtSearch->installEventFilter(this);
    lbFormList->installEventFilter(this);
    connect(calVisit, &QDateEdit::dateChanged, this, [this] { UpdateInterpretation(); });
    connect(cbTimeVisit, &QComboBox::currentIndexChanged, this, [this] { UpdateInterpretation(); });
    connect(cbProfession, &QCheckBox::clicked, this, [this] { cbProfessionClick(); });
    connect(cbSimpleView, &QCheckBox::clicked, this, [this] {
        if (fRepopulateOnChange)
            RepopulateList();
    });
    connect(edtSearch, &QLineEdit::textChanged, this, [this] {
        if (fRepopulateOnChange)
            RepopulateList();
    });
    // A change of the selection, by mouse or keyboard, counts as a click.
    connect(lbFormList, &QListWidget::itemSelectionChanged, this, [this] { lbFormListClick(); });
    connect(lbFormList, &QListWidget::itemClicked, this, [this] { lbFormListClick(); });
    connect(lbFormList, &QListWidget::itemDoubleClicked, this, [this] { btnOK->click(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAddForm::~TfrmAddForm()
{
    fListBoxController->Detach(lbFormList);
    lbFormList->clear();
    fFormFilter.reset();
}

bool TfrmAddForm::AddClinForm(ICRFClinFormList* AClinForms, const QString& AFormName, int& AMetaFormId,
                              TDateTime& AEventTime)
{
    fFormFilter->SetClinForms(AClinForms);
    fFormName = AFormName;
    FillTimeList();
    btnOK->setEnabled(ItemSelected());
    calVisit->setMaximumDate((Now() + 1).ToQDate());
    calVisit->setDate(Now().ToQDate());
    if (exec() != QDialog::Accepted)
        return false;
    TCRFMetaForm* form = SelectedForm();
    AMetaFormId = form ? form->FormId() : -1;
    AEventTime = EventTime();
    return true;
}

bool TfrmAddForm::ItemSelected()
{
    // The list makes its first row current, unselected, when it gets the
    // focus without one; only a selected row counts.
    QListWidgetItem* item = lbFormList->currentItem();
    return item && item->isSelected();
}

bool TfrmAddForm::HasSearchText()
{
    return !edtSearch->text().trimmed().isEmpty();
}

bool TfrmAddForm::SimpleView()
{
    return cbSimpleView->isChecked();
}

void TfrmAddForm::ReloadData()
{
    if (fUser)
        cbProfession->setText(Format(QStringLiteral("Vis vanligste for %s"), {fUser->Profession()}));
    try {
        fFormFilter->ReloadData(fStudyContext, fSQL, cbProfession->isChecked());
    } catch (const std::exception& e) {
        // The dialog stays usable with an empty list; the user is told why.
        fLog->AddFmt(QStringLiteral("%s.ReloadData: %s"), {kClassName, ExceptionMessage(e)},
                     TLogLevel::ltError);
    }
}

void TfrmAddForm::RepopulateList()
{
    const QString filter = edtSearch->text().trimmed();
    const bool simple = SimpleView();
    lbFormList->setUpdatesEnabled(false);
    {
        const QSignalBlocker blocker(lbFormList);
        lbFormList->clear();
        TMetaFormList* forms = fFormFilter->MetaForms();
        for (int i = 0; i < forms->Count(); ++i) {
            TCRFMetaForm* form = forms->Get_MetaForm(i);
            if (!fFormFilter->CanAddForm(form))
                continue;
            if (!filter.isEmpty() && !form->Match(filter))
                continue;
            auto* item = new QListWidgetItem(form->AsListbox(simple), lbFormList);
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(form)));
        }
    }
    lbFormList->setUpdatesEnabled(true);
    fListBoxController->ClearHeights(lbFormList);
    lbFormListClick();
}

void TfrmAddForm::UpdateStyle(IGuiStyle* AStyle)
{
    // The list keeps its own font; the painter sizes its items by it.
    QFont listFont = lbFormList->font();
    listFont.setFamily(listFont.family());
    listFont.setPointSizeF(listFont.pointSizeF());
    lbFormList->setFont(listFont);
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panWhiteTop);
    AStyle->StyleSimpleCheckbox(cbSimpleView);
    for (QLabel* label : {lblSelectForm, lblSelectDate, lblSelectTime})
        AStyle->StyleSmallLabel(label);
    AStyle->StyleInfoLabel(lblDateTimeInfo);
    AStyle->StyleLabel(lblInterpretation);
    cbProfession->setFont(cbSimpleView->font());
    for (QWidget* control : {static_cast<QWidget*>(edtSearch), static_cast<QWidget*>(cbTimeVisit),
                             static_cast<QWidget*>(calVisit)})
        control->setFont(font());
    QFont bold = lblInterpretation->font();
    bold.setBold(true);
    lblInterpretation->setFont(bold);
    lblDateTimeInfo->setContentsMargins(0, 0, 0, 0);
    ShowDateTimeInfo();
    StylePickerCalendar(calVisit->calendarWidget(), AStyle->GetVeryLightColor(), AStyle->GetLightColor());
}

int TfrmAddForm::EventsPerDay() const
{
    return fEventMap ? std::max(0, fEventMap->GetEventScale()) : 0;
}

TDateTime TfrmAddForm::EventTime() const
{
    const TDateTime date = TDateTime::FromQDate(calVisit->date());
    TDateTime timeOfDay = TimeOf(Now());
    if (cbTimeVisit->currentIndex() >= 0) {
        // "hh:nn": hours from the first two characters, minutes from the
        // fourth and fifth.
        const QString entry = cbTimeVisit->currentText();
        timeOfDay = EncodeTime(StrToIntDef(entry.mid(0, 2), 0), StrToIntDef(entry.mid(3, 2), 0), 0, 0);
    }
    const TDateTime sum = date + timeOfDay.Value;
    if (EventsPerDay() < 1)
        return sum;
    return fEventMap->EventNumToTime(fEventMap->TimeToEventNum(sum));
}

TCRFMetaForm* TfrmAddForm::SelectedForm() const
{
    QListWidgetItem* item = lbFormList->currentItem();
    if (!item || !item->isSelected())
        return nullptr;
    return qobject_cast<TCRFMetaForm*>(item->data(Qt::UserRole).value<QObject*>());
}

void TfrmAddForm::FillTimeList()
{
    const QSignalBlocker blocker(cbTimeVisit);
    cbTimeVisit->clear();
    const int eventsPerDay = EventsPerDay();
    cbTimeVisit->setEnabled(eventsPerDay > 0);
    if (eventsPerDay > 0) {
        // Each slot from midnight while the slot starts more than a second
        // before the end of the day.
        const double oneSecond = 1.0 / SecsPerDay;
        for (int i = 0;; ++i) {
            const double t = double(i) / eventsPerDay;
            if (t + oneSecond >= 1.0)
                break;
            cbTimeVisit->addItem(FormatDateTime(QStringLiteral("hh:nn"), TDateTime(t)));
        }
    }
    // No entry chosen: the current time of day counts until the user picks.
    cbTimeVisit->setCurrentIndex(-1);
}

void TfrmAddForm::FormShow()
{
    fLog->EnterMethod(kClassName, QStringLiteral("FormShow"));
    calVisit->setMaximumDate((Now() + 1).ToQDate());
    int focusChoice = fcSearch;
    if (fSettings) {
        calVisit->setMinimumDate(fSettings
                                     ->ReadDate(TSettingsScope::ssInstall, kSection,
                                                QStringLiteral("MinDate"), EncodeDate(2000, 1, 1))
                                     .ToQDate());
        focusChoice = fSettings->ReadInteger(TSettingsScope::ssInstall, kSection,
                                             QStringLiteral("FocusControl"), fcSearch);
    }
    setWindowTitle(ApplicationTitle());
    edtSearch->clear();
    ReloadData();
    RepopulateList();
    fRepopulateOnChange = true;
    PreselectForm();
    FocusFirstControl(focusChoice);
    UpdateInterpretation();
    fLog->LeaveMethod(kClassName, QStringLiteral("FormShow"));
}

void TfrmAddForm::PreselectForm()
{
    if (fFormName.isEmpty())
        return;
    for (int i = lbFormList->count() - 1; i >= 0; --i) {
        auto* form = qobject_cast<TCRFMetaForm*>(lbFormList->item(i)->data(Qt::UserRole).value<QObject*>());
        if (form && form->Name().compare(fFormName, Qt::CaseInsensitive) == 0) {
            lbFormList->setCurrentRow(i);
            fFormName.clear();
            lbFormListClick();
            return;
        }
    }
}

void TfrmAddForm::FocusFirstControl(int AFocusChoice)
{
    if (ItemSelected())
        lbFormList->setFocus();
    else if (AFocusChoice == fcDate)
        calVisit->setFocus();
    else if (AFocusChoice == fcSearch)
        edtSearch->setFocus();
    else if (AFocusChoice == fcList)
        lbFormList->setFocus();
}

void TfrmAddForm::UpdateInterpretation()
{
    lblInterpretation->setText(FormatDateTime(kInterpretationFormat, EventTime()));
}

void TfrmAddForm::cbProfessionClick()
{
    ReloadData();
    RepopulateList();
}

void TfrmAddForm::lbFormListClick()
{
    btnOK->setEnabled(ItemSelected());
}

void TfrmAddForm::ShowDateTimeInfo()
{
    lblDateTimeInfo->setText(
        lblDateTimeInfo->fontMetrics().elidedText(kDateTimeInfo, Qt::ElideRight, lblDateTimeInfo->width()));
}

void TfrmAddForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    FormShow();
}

void TfrmAddForm::keyPressEvent(QKeyEvent* AEvent)
{
    if (!ClickFocusedButtonOnEnter(this, AEvent))
        QDialog::keyPressEvent(AEvent);
}

bool TfrmAddForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == lblDateTimeInfo && AEvent->type() == QEvent::Resize)
        ShowDateTimeInfo();
    if (AEvent->type() != QEvent::KeyPress)
        return QDialog::eventFilter(AWatched, AEvent);
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    const int count = lbFormList->count();
    if (AWatched == edtSearch && key == Qt::Key_Down && count > 0) {
        lbFormList->setFocus();
        if (!ItemSelected())
            lbFormList->setCurrentRow(0);
        return true;
    }
    if (AWatched == lbFormList) {
        const int row = lbFormList->currentRow();
        switch (key) {
        case Qt::Key_Up:
            if (row == 0) {
                edtSearch->setFocus();
                return true;
            }
            break;
        case Qt::Key_Down:
            if (count > 0 && row == count - 1) {
                lbFormList->setCurrentRow(0);
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (btnOK->isEnabled())
                btnOK->setFocus();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}
