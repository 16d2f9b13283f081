#include "LIB/GUI/Ovrane.VclForm.DateTimeInput.h"
#include "LIB/GUI/Ovrane.VclUtil.DialogParts.h"

#include "LIB/GUI/Ovrane.VclForm.DateInput.h"
#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {
QPointer<TfrmDateTimeInput> gDateTimeInput;

void FreeDateTimeInput()
{
    delete gDateTimeInput.data();
}

QSpinBox* Spinner(QWidget* AParent, const QString& AName, int AMax)
{
    auto* spin = new QSpinBox(AParent);
    spin->setObjectName(AName);
    spin->setRange(0, AMax);
    spin->setWrapping(true);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

qint64 Milliseconds(TDateTime AValue)
{
    return std::llround(AValue.Value * MSecsPerDay);
}
} // namespace

TfrmDateTimeInput::TfrmDateTimeInput(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmDateTimeInput"));
    setWindowTitle(QStringLiteral("Skjemadato"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->setSizeConstraint(QLayout::SetFixedSize);

    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    panTop->setAutoFillBackground(true);
    auto* top = new QVBoxLayout(panTop);
    top->setContentsMargins(12, 10, 12, 10);
    lblHeader = CreateHeaderLabel(panTop, QStringLiteral("Velg en dato"), QStringLiteral("lblHeader"));
    top->addWidget(lblHeader);
    lblDetail = new QLabel(QStringLiteral("Velg dato og tidspunkt og klikk OK"), panTop);
    lblDetail->setObjectName(QStringLiteral("lblDetail"));
    lblDetail->setWordWrap(true);
    top->addWidget(lblDetail);
    main->addWidget(panTop);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(12, 10, 12, 6);
    body->setSpacing(8);
    auto* left = new QVBoxLayout();
    calDate = CreatePickerCalendar(this);
    left->addWidget(calDate);
    btnToday = new QPushButton(QStringLiteral("I dag"), this);
    btnToday->setObjectName(QStringLiteral("btnToday"));
    btnToday->setAutoDefault(false);
    auto* todayRow = new QHBoxLayout();
    todayRow->addWidget(btnToday);
    todayRow->addStretch(1);
    left->addLayout(todayRow);
    body->addLayout(left);

    panTime = new QWidget(this);
    panTime->setObjectName(QStringLiteral("panTime"));
    panTime->setAutoFillBackground(true);
    auto* time = new QVBoxLayout(panTime);
    time->setContentsMargins(0, 0, 0, 8);
    panTimeHeader = new QWidget(panTime);
    panTimeHeader->setObjectName(QStringLiteral("panTimeHeader"));
    panTimeHeader->setAutoFillBackground(true);
    auto* timeHeader = new QHBoxLayout(panTimeHeader);
    timeHeader->setContentsMargins(8, 0, 8, 0);
    lblTimeHeader = new QLabel(QStringLiteral("Tidspunkt"), panTimeHeader);
    lblTimeHeader->setObjectName(QStringLiteral("lblTimeHeader"));
    timeHeader->addWidget(lblTimeHeader);
    time->addWidget(panTimeHeader);
    auto* spinners = new QFormLayout();
    spinners->setContentsMargins(8, 4, 8, 0);
    spnHour = Spinner(panTime, QStringLiteral("spnHour"), 23);
    spnMinute = Spinner(panTime, QStringLiteral("spnMinute"), 59);
    spnSecond = Spinner(panTime, QStringLiteral("spnSecond"), 59);
    spnSecond->setVisible(false);
    spinners->addRow(QStringLiteral("Time"), spnHour);
    spinners->addRow(QStringLiteral("Minutt"), spnMinute);
    time->addLayout(spinners);
    time->addStretch(1);
    body->addWidget(panTime, 0, Qt::AlignTop);
    main->addLayout(body);

    auto* selection = new QVBoxLayout();
    selection->setContentsMargins(12, 0, 12, 0);
    lblSelectedCaption = new QLabel(QStringLiteral("Valgt tidspunkt"), this);
    lblSelectedCaption->setObjectName(QStringLiteral("lblSelectedCaption"));
    selection->addWidget(lblSelectedCaption);
    lblSelected = new QLabel(this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    QFont selectedFont = lblSelected->font();
    selectedFont.setBold(true);
    lblSelected->setFont(selectedFont);
    selection->addWidget(lblSelected);
    main->addLayout(selection);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 12);
    buttons->addStretch(1);
    AddOkCancelButtons(this, buttons, btnOK, btnCancel, true);
    main->addLayout(buttons);

    connect(calDate, &QCalendarWidget::selectionChanged, this, [this] { UpdateSelection(); });
    for (QSpinBox* spin : {spnHour, spnMinute, spnSecond})
        connect(spin, &QSpinBox::valueChanged, this, [this] { UpdateSelection(); });
    connect(btnToday, &QPushButton::clicked, this, [this] { calDate->setSelectedDate(Date().ToQDate()); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        FOkClicked = true;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateSelection();
}

TfrmDateTimeInput::~TfrmDateTimeInput() = default;

TDateTime TfrmDateTimeInput::SelectedDate() const
{
    return TDateTime::FromQDate(calDate->selectedDate());
}

TDateTime TfrmDateTimeInput::SelectedDateTime() const
{
    const QDate date = calDate->selectedDate();
    return EncodeDateTime(date.year(), date.month(), date.day(), spnHour->value(), spnMinute->value(),
                          spnSecond->value(), 0);
}

void TfrmDateTimeInput::UpdateSelection()
{
    lblSelected->setText(
        SelectedDateText(QStringLiteral("DDDD dd.mm.yyyy \"kl\" hh:nn"), SelectedDateTime()));
}

void TfrmDateTimeInput::ShowTime(bool AShowTime)
{
    spnHour->setEnabled(AShowTime);
    panTime->setVisible(AShowTime);
}

bool TfrmDateTimeInput::TrySelectDateTime(const QString& AHeader, const QString& ADetail, TDateTime& ADate)
{
    FOkClicked = false;
    calDate->setSelectedDate(ADate.ToQDate());
    calDate->setCurrentPage(calDate->selectedDate().year(), calDate->selectedDate().month());
    int hour, minute, second, msec;
    DecodeTime(ADate, hour, minute, second, msec);
    // A moment one second before the full hour is taken for the full hour
    // (not at the end of the day).
    if (minute == 59 && second == 59 && hour != 23) {
        ++hour;
        minute = 0;
        second = 0;
    }
    spnHour->setValue(hour);
    spnMinute->setValue(minute);
    spnSecond->setValue(second);
    UpdateSelection();
    lblHeader->setText(AHeader);
    lblDetail->setText(ADetail);
    exec();
    const TDateTime selected = SelectedDateTime();
    const bool changed = FOkClicked && Milliseconds(selected) != Milliseconds(ADate);
    if (changed)
        ADate = selected;
    return changed;
}

void TfrmDateTimeInput::UpdateStyle(IGuiStyle* AStyle)
{
    AStyle->StyleForm(this);
    AStyle->StyleTopPanel(panTop);
    AStyle->StyleHeaderPanel(panTimeHeader);
    QPalette pal = panTime->palette();
    pal.setColor(QPalette::Window, SysColorToQColor(AStyle->GetVeryLightColor()));
    panTime->setPalette(pal);
    StylePickerCalendar(calDate, AStyle->GetVeryLightColor(), AStyle->GetLightColor());
}

TfrmDateTimeInput* DateTimeInputForm()
{
    if (!gDateTimeInput) {
        gDateTimeInput = new TfrmDateTimeInput();
        GuiStyle()->RegisterClient(gDateTimeInput.data());
        qAddPostRoutine(FreeDateTimeInput);
    }
    return gDateTimeInput.data();
}
