#include "EPR/Quenlar.Startup.h"

#include "LIB/Service/Ovrane.Application.h"
#include "LIB/Service/Ovrane.Exceptions.h"
#include "LIB/Service/Ovrane.Format.h"
#include "LIB/Service/Ovrane.Logging.Interfaces.h"
#include "LIB/Service/Ovrane.Progress.Interfaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {
int ord(TApplicationStage AStage) { return static_cast<int>(AStage); }
} // namespace

TQuenlarStartupSequence::TQuenlarStartupSequence(QWidget* AMainForm, ILog* ALog, IProgress* ASplash)
    : QObject(AMainForm), fLog(ALog ? ALog : GlobalLog()), fSplash(ASplash), fMainForm(AMainForm)
{
    if (fSplash) {
        fSplash->SetHeader(ApplicationTitle());
        fSplash->SetInfo(QStringLiteral("Starter programmet..."));
    }
}

TQuenlarStartupSequence::~TQuenlarStartupSequence() = default;

QString TQuenlarStartupSequence::SupportPhone()
{
    return QStringLiteral("Telefon: 22 00 00 00");
}

void TQuenlarStartupSequence::AddMainContainerFrame(QWidget* AWinControl)
{
    fMainContainerFrames.append(AWinControl);
}

void TQuenlarStartupSequence::AddException(const QString&)
{
    ++fUnhandledExceptions;
}

void TQuenlarStartupSequence::AddProblem(TStartupProblem AProblemType, const QString& AMessage)
{
    OVRANE_ASSERT(AProblemType == TStartupProblem::spUnhandledException ||
                      AProblemType == TStartupProblem::spConnectionMissing ||
                      AProblemType == TStartupProblem::spConnectionFailed,
                  QStringLiteral("Illegal parameter"));
    fLog->SilentErrorFmt(QStringLiteral("%s.AddProblem(%d): %s"),
                         {ClassName(this), static_cast<int>(AProblemType), AMessage});
    fStartupResult = AProblemType;
    fMessages.append(AMessage);
    ++fProblemCount;
}

void TQuenlarStartupSequence::Completed()
{
    OVRANE_CHECK(fCurrentStage == TApplicationStage::asConnectToDatabase);
    EnterStage(TApplicationStage::asRunningSmoothly);
    fStartupResult = TStartupProblem::spNoProblemAtAll;
    CloseSplash();
}

void TQuenlarStartupSequence::EnterStage(TApplicationStage AStage)
{
    const int stage = ord(AStage);
    const bool starting = AStage <= TApplicationStage::asRunningSmoothly;
    if (starting)
        OVRANE_ASSERT(stage == ord(fCurrentStage) + 1,
                      Format(QStringLiteral("Stage %d entered after stage %d"), {stage, ord(fCurrentStage)}));
    OVRANE_ASSERT(fStageStatus[stage] == 0, Format(QStringLiteral("Stage %d was entered before"), {stage}));
    fStageTime[stage].start();
    fStageStatus[stage] = 1;
    fCurrentStage = AStage;
    if (starting && fSplash)
        fSplash->SetProgress(stage / 6.0 * 100.0);
}

void TQuenlarStartupSequence::StageCompleted(TApplicationStage AStage)
{
    const int stage = ord(AStage);
    if (fCurrentStage == TApplicationStage::asConnectToDatabase && AStage > fCurrentStage) {
        fLog->SilentWarning(QStringLiteral("Completing disconnect, never finished connection"));
    } else {
        OVRANE_ASSERT(AStage == fCurrentStage, Format(QStringLiteral("Stage %d was never started, current stage is %d"),
                                                      {stage, ord(fCurrentStage)}));
        OVRANE_CHECK(fStageStatus[stage] == 1);
    }
    fStageStatus[stage] = 2;
    const qint64 elapsed = fStageTime[stage].isValid() ? fStageTime[stage].elapsed() : 0;
    fLog->SilentSuccessFmt(QStringLiteral("%s.StageCompleted(%d): %d ms."),
                           {ClassName(this), stage, elapsed});
}

bool TQuenlarStartupSequence::StageWasInitiated(TApplicationStage AStage) const
{
    return fStageStatus[ord(AStage)] != 0;
}

bool TQuenlarStartupSequence::StageWasSuccessful(TApplicationStage AStage) const
{
    return fStageStatus[ord(AStage)] == 2;
}

void TQuenlarStartupSequence::ShowProgress(const QString& AMessage)
{
    if (fSplash)
        fSplash->SetInfo(AMessage);
}

void TQuenlarStartupSequence::CloseSplash()
{
    if (fSplash)
        fSplash->SetProgress(-1);
}

void TQuenlarStartupSequence::ShowFailure()
{
    for (const QPointer<QWidget>& frame : fMainContainerFrames)
        if (frame)
            frame->hide();
    // A later failure of the same start shows its text before the contact
    // lines instead of repeating them.
    if (fContactLinesShown) {
        fMessages.removeOne(QStringLiteral("Kontakt systemansvarlig eller Ovrane Support."));
        fMessages.removeOne(SupportPhone());
    }
    fMessages.append(QStringLiteral("Kontakt systemansvarlig eller Ovrane Support."));
    fMessages.append(SupportPhone());
    fContactLinesShown = true;
    CloseSplash();
    if (!fMainForm)
        return;
    QString text = fMessages.join(QLatin1Char('\n'));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text = text.trimmed();
    if (!fFailureLabel) {
        fFailureLabel = new QLabel(fMainForm);
        fFailureLabel->setObjectName(QStringLiteral("lblFailure"));
        QFont font = fFailureLabel->font();
        font.setPointSize(11);
        fFailureLabel->setFont(font);
        fFailureLabel->setAlignment(Qt::AlignCenter);
        fFailureLabel->setWordWrap(true);
        fFailureLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
    fFailureLabel->setText(text);
    fMainForm->installEventFilter(this);
    fFailureLabel->show();
    fFailureLabel->raise();
    // Only the system menu: a plain closable window without minimise or maximise.
    // Changing the border hides a shown window; it comes back at once.
    const bool wasVisible = fMainForm->isVisible();
    fMainForm->setWindowFlags((fMainForm->windowFlags() & ~(Qt::WindowMinMaxButtonsHint)) | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint);
    fMainForm->setMinimumSize(0, 0);
    fMainForm->resize(480, 240);
    QPalette pal = fMainForm->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x00, 0x00)); // maroon
    fMainForm->setPalette(pal);
    fMainForm->setAutoFillBackground(true);
    fFailureLabel->setGeometry(fMainForm->rect());
    if (QScreen* screen = fMainForm->screen())
        fMainForm->move(screen->availableGeometry().center() - QPoint(240, 120));
    if (wasVisible)
        fMainForm->show();
}

bool TQuenlarStartupSequence::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == fMainForm && AEvent->type() == QEvent::Resize && fFailureLabel)
        fFailureLabel->setGeometry(fMainForm->rect());
    return QObject::eventFilter(AWatched, AEvent);
}
