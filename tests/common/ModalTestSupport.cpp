#include "ModalTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace {
void Poll(std::shared_ptr<QElapsedTimer> AClock, std::function<void(QWidget*)> AAction)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
        QPointer<QWidget> guard(modal);
        AAction(modal);
        // An action that failed half-way leaves the window open: end it, so
        // that the test reports the failure instead of waiting for ever.
        if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard) {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                dialog->reject();
            else
                guard->close();
        }
        return;
    }
    if (AClock->elapsed() > 5000) {
        QTest::qFail("no modal window was shown", __FILE__, __LINE__);
        return;
    }
    QTimer::singleShot(10, [AClock, AAction] { Poll(AClock, AAction); });
}
} // namespace

void WhenModalShown(std::function<void(QWidget* AModal)> AAction)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, [clock, AAction] { Poll(clock, AAction); });
}
