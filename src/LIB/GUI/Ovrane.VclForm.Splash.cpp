#include "LIB/GUI/Ovrane.VclForm.Splash.h"

#include "LIB/GUI/Ovrane.VclUtil.ColorCalculator.h"
#include "LIB/Service/Ovrane.Application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {
QPointer<TfrmSplashScreen> gSplashScreen;

void FreeSplashScreen()
{
    delete gSplashScreen.data();
}

void SetTextColor(QWidget* AWidget, const QColor& AColor)
{
    QPalette pal = AWidget->palette();
    pal.setColor(QPalette::WindowText, AColor);
    AWidget->setPalette(pal);
}
} // namespace

TfrmSplashScreen::TfrmSplashScreen(QWidget* AOwner) : QWidget(AOwner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplashScreen"));
    setFixedSize(320, 142);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, SysColorToQColor(clWindow));
    setPalette(pal);

    const QColor shadow = SysColorToQColor(cl3DDkShadow);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 14, 16, 14);
    main->setSpacing(8);

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(48, 48);
    top->addWidget(imgIcon, 0, Qt::AlignTop);
    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = lblHeader->font();
    headerFont.setPointSize(12);
    headerFont.setBold(true);
    lblHeader->setFont(headerFont);
    lblHeader->setWordWrap(true);
    SetTextColor(lblHeader, shadow);
    top->addWidget(lblHeader, 1);
    main->addLayout(top);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    SetTextColor(lblInfo, shadow);
    main->addWidget(lblInfo);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    pbProgress->setFixedHeight(14);
    pbProgress->setVisible(false);
    main->addWidget(pbProgress);
    main->addStretch(1);

    for (QWidget* w :
         {static_cast<QWidget*>(lblHeader), static_cast<QWidget*>(lblInfo), static_cast<QWidget*>(imgIcon)})
        w->installEventFilter(this);

    lblHeader->setText(ApplicationTitle());
    ClearProgressBounds();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

TfrmSplashScreen::~TfrmSplashScreen() = default;

QString TfrmSplashScreen::GetInfo() const
{
    return lblInfo->text();
}

void TfrmSplashScreen::SetInfo(const QString& AValue)
{
    if (AValue == lblInfo->text())
        return;
    if (AValue.isEmpty()) {
        hide();
    } else {
        if (!isVisible())
            showNormal();
        pbProgress->setVisible(FShowProgressBar);
    }
    lblInfo->setText(AValue);
    PaintNow();
}

void TfrmSplashScreen::Done()
{
    hide();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    lblHeader->setText(ApplicationTitle());
}

void TfrmSplashScreen::SetProgress(double AValue)
{
    if (AValue == -1) {
        hide();
        pbProgress->setValue(0);
        FShowProgressBar = false;
        return;
    }
    const double value = FMin + AValue * (FMax - FMin) / 100.0;
    const int position = int(std::lround(value));
    if (position != pbProgress->value())
        pbProgress->setValue(position);
    // The bar shows while the given step is under way: not before it
    // starts and not once it is complete.
    FShowProgressBar = AValue > 0 && AValue < 100;
    pbProgress->setVisible(FShowProgressBar);
    PaintNow();
}

void TfrmSplashScreen::SetHeader(const QString& AName)
{
    lblHeader->setText(AName);
}

void TfrmSplashScreen::SetProgressBounds(double AMin, double AMax)
{
    FMax = AMax < 100 ? AMax : 100;
    FMin = AMin > 0 ? AMin : 0;
}

void TfrmSplashScreen::ClearProgressBounds()
{
    FMin = 0;
    FMax = 100;
}

void TfrmSplashScreen::CentreOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TfrmSplashScreen::setVisible(bool AVisible)
{
    // Every showing stays on top; the flag is set while the window is
    // still hidden, where changing it has no side effect.
    if (AVisible && !isVisible())
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!AVisible)
        FExposeAwaited = false;
    QWidget::setVisible(AVisible);
}

void TfrmSplashScreen::PaintNow()
{
    if (!isVisible())
        return;
    // Above the main window also where no window manager keeps it on top.
    raise();
    // A window that is never exposed (another desktop) costs one wait per
    // showing, not one per stage.
    PaintWindowNow(this, FExposeAwaited ? 0 : 2000);
    FExposeAwaited = true;
}

void TfrmSplashScreen::showEvent(QShowEvent* AEvent)
{
    pbProgress->setValue(0);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        imgIcon->setPixmap(icon.pixmap(48, 48));
    CentreOnScreen();
    QWidget::showEvent(AEvent);
}

void TfrmSplashScreen::closeEvent(QCloseEvent* AEvent)
{
    AEvent->ignore();
    hide();
}

void TfrmSplashScreen::paintEvent(QPaintEvent* AEvent)
{
    QWidget::paintEvent(AEvent);
    QPainter painter(this);
    painter.setPen(SysColorToQColor(cl3DDkShadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TfrmSplashScreen::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonRelease) {
        hide();
        return true;
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void PaintWindowNow(QWidget* AWindow, int ATimeoutMs)
{
    if (!AWindow || !AWindow->isVisible())
        return;
    QWidget* window = AWindow->window();
    if (QWindow* handle = window->windowHandle()) {
        const QDeadlineTimer deadline(ATimeoutMs);
        while (!handle->isExposed() && !deadline.hasExpired()) {
            // Never waits for more events: a waiting loop counts as idle.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!handle->isExposed())
                QThread::msleep(5);
        }
    }
    if (QLayout* layout = window->layout())
        layout->activate();
    window->repaint();
}

TfrmSplashScreen* SplashScreen()
{
    if (!gSplashScreen) {
        gSplashScreen = new TfrmSplashScreen();
        // Deleted while the application still exists, before its widgets go.
        qAddPostRoutine(FreeSplashScreen);
    }
    return gSplashScreen.data();
}
