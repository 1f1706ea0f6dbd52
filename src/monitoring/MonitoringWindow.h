#pragma once
// What the three live windows (statistics, strip chart, large display) share: a modeless window
// without a close box, found by name, that the main window's toolbar toggle opens and closes.
//
// Close paths: the Close button switches the toggle off (its handler closes the window when it
// is shown), then unloads the window itself if it is still loaded. A close offered by the window
// manager takes the Close button's path, so the toggle stays in step. Unloading stores the
// window's preferences once, hides the window, takes it out of the registry and deletes it later,
// never inside the handler that asked for it.
#include "ui/LiveWindow.h"

#include <QWidget>

class MonitoringWindow : public QWidget, public LiveWindow {
    Q_OBJECT
public:
    bool IsUnloaded() const { return unloaded_; }
    // The toolbar toggle that shows this window ("tbrStatistics", ...).
    QString ToggleName() const { return toggleName_; }

protected:
    MonitoringWindow(const QString& name, const QString& toggleName, QWidget* parent);

    // The Close button's path.
    void CloseByButton();
    // Runs Form_Unload once, then hides the window and deletes it later.
    void Unload();
    // Releases the timer and stores the preferences; called once, from Unload or a close.
    virtual void Form_Unload() = 0;
    // For a derived destructor: unloads a window that was deleted without a close.
    void UnloadOnDestroy();

    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void runUnload();
    QString toggleName_;
    bool unloaded_ = false;
};
