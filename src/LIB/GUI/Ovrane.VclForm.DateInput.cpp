#include "LIB/GUI/Ovrane.VclForm.DateInput.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Dates.Utils.h"
#include "LIB/Service/Ovrane.FormatSettings.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QPointer<TfrmDateInput> gDateInput;

void FreeDateInput()
{
    delete gDateInput.data();
}
} // namespace

QString SelectedDateText(const QString& AFormat, TDateTime AValue)
{
    QString text = FormatDateTime(AFormat, AValue) + QStringLiteral(" (") + RelativeDayText(false, AValue) +
                   QStringLiteral(").");
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QCalendarWidget* CreatePickerCalendar(QWidget* AParent)
{
    auto* calendar = new QCalendarWidget(AParent);
    calendar->setObjectName(QStringLiteral("calDate"));
    calendar->setLocale(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setGridVisible(false);
    return calendar;
}

void StylePickerCalendar(QCalendarWidget* ACalendar, TColor AFace, TColor AButton)
{
    QPalette pal = ACalendar->palette();
    pal.setColor(QPalette::Base, SysColorToQColor(AFace));
    pal.setColor(QPalette::AlternateBase, SysColorToQColor(AFace));
    pal.setColor(QPalette::Window, SysColorToQColor(AButton));
    pal.setColor(QPalette::Button, SysColorToQColor(AButton));
    ACalendar->setPalette(pal);
    if (QWidget* nav = ACalendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette navPal = nav->palette();
        navPal.setColor(QPalette::Window, SysColorToQColor(AButton));
        navPal.setColor(QPalette::Highlight, SysColorToQColor(AButton));
        navPal.setColor(QPalette::HighlightedText, Qt::black);
        navPal.setColor(QPalette::Button, SysColorToQColor(AButton));
        navPal.setColor(QPalette::ButtonText, Qt::black);
        navPal.setColor(QPalette::WindowText, Qt::black);
        nav->setPalette(navPal);
        nav->setAutoFillBackground(true);
    }
}

TfrmDateInput::TfrmDateInput(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmDateInput"));
    setWindowTitle(QStringLiteral("Skjemadato"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    panTop->setAutoFillBackground(true);
    auto* top = new QVBoxLayout(panTop);
    top->setContentsMargins(12, 10, 12, 10);
    lblHeader = CreateHeaderLabel(panTop, QStringLiteral("Velg en dato"), QStringLiteral("lblHeader"));
    top->addWidget(lblHeader);
    lblDetail = new QLabel(QStringLiteral("Velg dato i kalenderen og klikk OK."), panTop);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    lblDetail->setWordWrap(true);
    top->addWidget(lblDetail);
    main->addWidget(panTop);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(12, 10, 12, 6);
    body->setSpacing(6);
    calDate = CreatePickerCalendar(this);
    body->addWidget(calDate);
    btnToday = new QPushButton(QStringLiteral("I dag"), this);
    btnToday->setObjectName(QStringLiteral("btnToday"));
    btnToday->setAutoDefault(false);
    auto* todayRow = new QHBoxLayout();
    todayRow->addWidget(btnToday);
    todayRow->addStretch(1);
    body->addLayout(todayRow);
    lblSelectedCaption = new QLabel(QStringLiteral("Du har valgt"), this);
    lblSelectedCaption->setObjectName(QStringLiteral("lblSelectedCaption"));
    body->addWidget(lblSelectedCaption);
    lblSelected = new QLabel(this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    QFont selectedFont = lblSelected->font();
    selectedFont.setBold(true);
    lblSelected->setFont(selectedFont);
    body->addWidget(lblSelected);
    main->addLayout(body);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 12);
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, true);
    main->addLayout(buttons);

    connect(calDate, &QCalendarWidget::selectionChanged, this, [this] { UpdateSelection(); });
    connect(btnToday, &QPushButton::clicked, this, [this] { calDate->setSelectedDate(Date().ToQDate()); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        FOkClicked = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateSelection();
}

TfrmDateInput::~TfrmDateInput() = default;

TDateTime TfrmDateInput::SelectedDate() const
{
    return TDateTime::FromQDate(calDate->selectedDate());
}

void TfrmDateInput::UpdateSelection()
{
    lblSelected->setText(SelectedDateText(QStringLiteral("DDDD dd.mm.yyyy"), SelectedDate()));
}

bool TfrmDateInput::TrySelectDate(const QString& AHeader, const QString& ADetail, TDateTime& ADate)
{
    FOkClicked = false;
    calDate->setSelectedDate(ADate.ToQDate());
    calDate->setCurrentPage(calDate->selectedDate().year(), calDate->selectedDate().month());
    UpdateSelection();
    lblHeader->setText(AHeader);
    lblDetail->setText(ADetail);
    exec();
    const TDateTime selected = SelectedDate();
    const bool changed = FOkClicked && selected != ADate;
    if (changed)
        ADate = selected;
    return changed;
}

void TfrmDateInput::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
    StylePickerCalendar(calDate, AStyle->GetVeryLightColor(), AStyle->GetLightColor());
}

TfrmDateInput* DateInputForm()
{
    if (!gDateInput) {
        gDateInput = new TfrmDateInput();
        GuiStyle()->RegisterClient(gDateInput.data());
        qAddPostRoutine(FreeDateInput);
    }
    return gDateInput.data();
}
