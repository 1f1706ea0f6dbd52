/*
 * Drives modal windows from a timer on the application's event loop, so the action runs while the
 * code under test is blocked in exec(). whenShown polls findModal every 5 ms and runs the action
 * once. After that it stops as soon as the window is hidden or destroyed. Once the bound passes,
 * it marks the Run as timed out and closes the modal windows it finds. The lambda captures the
 * Run, the clock and the window pointer as shared pointers, so they live as long as the timer.
 */
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ModalDriver {

QWidget* findModal(const QString& objectName) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName && w->isModal())
            found = w; // later windows lie on top
    // The active modal widget takes precedence over the scan when it has the wanted name.
    if (QWidget* active = QApplication::activeModalWidget())
        if (active->objectName() == objectName && active->isVisible())
            found = active;
    return found;
}

QWidget* visibleChild(QWidget* window, const QString& objectName) {
    if (!window)
        return nullptr;
    auto* w = window->findChild<QWidget*>(objectName);
    return w && w->isVisible() ? w : nullptr;
}

void click(QWidget* window, const QString& buttonName) {
    if (!window)
        return;
    if (auto* b = window->findChild<QAbstractButton*>(buttonName))
        b->click();
}

std::shared_ptr<Run> whenShown(const QString& objectName, std::function<void(QWidget*)> action,
                               int timeoutMs) {
    auto run = std::make_shared<Run>();
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    // QPointer becomes null when the window is destroyed, so the check below reads no deleted
    // widget.
    auto window = std::make_shared<QPointer<QWidget>>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (!run->ran) {
            if (QWidget* w = findModal(objectName)) {
                run->ran = true;
                *window = w;
                action(w);
            }
        } else if (!*window || !(*window)->isVisible()) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        // The bound is checked both before and after the action. A window that never shows, or one
        // the action leaves open past timeoutMs, ends here.
        if (clock->elapsed() > timeoutMs) {
            run->timedOut = true;
            timer->stop();
            timer->deleteLater();
            // Unblock the test: close every modal window, topmost first.
            for (int guard = 0; guard < 20; ++guard) {
                QWidget* m = QApplication::activeModalWidget();
                if (!m)
                    break;
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
            }
        }
    });
    timer->start();
    return run;
}

} // namespace ModalDriver
