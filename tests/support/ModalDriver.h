#pragma once
// Drives modal windows while the code under test waits in their exec(): `whenShown` runs an
// action on the next shown modal window of a given name. A window that never shows up, or an
// action that leaves its window open past the bound, never hangs a test: the driver closes every
// modal window it finds and marks the run failed.
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ModalDriver {

struct Run {
    bool ran = false;      // the action ran
    bool timedOut = false; // the bound passed first
};

// Starts watching now; the returned state fills in as the window shows. The action runs once.
std::shared_ptr<Run> whenShown(const QString& objectName, std::function<void(QWidget*)> action,
                               int timeoutMs = 5000);

// The topmost visible modal window of that name, or nullptr.
QWidget* findModal(const QString& objectName);

// A visible child of `window` by name (nullptr when missing or hidden).
QWidget* visibleChild(QWidget* window, const QString& objectName);

// Clicks a push button of `window` by name.
void click(QWidget* window, const QString& buttonName);

} // namespace ModalDriver
