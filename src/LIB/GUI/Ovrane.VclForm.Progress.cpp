#include "LIB/GUI/Ovrane.VclForm.Progress.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

TfrmProgress::TfrmProgress(QWidget* AOwner)
    : QWidget(AOwner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setFixedSize(320, 114);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panMain"));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, SysColorToQColor(clCream));
    panel->setPalette(pal);
    outer->addWidget(panel);

    auto* main = new QVBoxLayout(panel);
    main->setContentsMargins(14, 10, 14, 12);
    main->setSpacing(6);
    lblHeader = new QLabel(QStringLiteral("Aktivitet"), panel);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = lblHeader->font();
    headerFont.setPointSize(12);
    headerFont.setBold(true);
    lblHeader->setFont(headerFont);
    main->addWidget(lblHeader);
    lblInfo = new QLabel(QStringLiteral("Aktiviteten er ikke startet"), panel);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    main->addWidget(lblInfo);
    pbProgress = new QProgressBar(panel);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    pbProgress->setFixedHeight(16);
    main->addWidget(pbProgress);
    main->addStretch(1);
}

TfrmProgress::~TfrmProgress() = default;

QString TfrmProgress::GetInfo() const
{
    return lblInfo->text();
}

void TfrmProgress::SetInfo(const QString& AValue)
{
    if (!isVisible())
        show();
    if (AValue != lblInfo->text()) {
        lblInfo->setText(AValue);
        lblInfo->repaint();
    }
}

void TfrmProgress::Done()
{
    pbProgress->setValue(100);
    lblInfo->setText(QStringLiteral("Ingen aktivitet"));
    if (isVisible())
        hide();
}

void TfrmProgress::SetProgress(double AValue)
{
    const int position = int(std::lround(AValue));
    if (position != pbProgress->value())
        pbProgress->setValue(position);
    pbProgress->repaint();
    lblInfo->repaint();
}

void TfrmProgress::SetHeader(const QString& AName)
{
    lblHeader->setText(AName);
}

void TfrmProgress::showEvent(QShowEvent* AEvent)
{
    // Centred on the main window, or on the screen without one.
    QWidget* main = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    QRect area;
    if (main && main != this && main->isVisible())
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame = geometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    QWidget::showEvent(AEvent);
}

TfrmProgress* CreateProgressForm(QWidget* AOwner, const QString& AName)
{
    auto* form = new TfrmProgress(AOwner);
    form->SetHeader(AName);
    return form;
}
