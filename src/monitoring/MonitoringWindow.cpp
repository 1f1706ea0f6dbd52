#include "monitoring/MonitoringWindow.h"

#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "ui/clsToolBarItem.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPointer>

MonitoringWindow::MonitoringWindow(const QString& name, const QString& toggleName, QWidget* parent)
    : QWidget(parent), toggleName_(toggleName) {
    setObjectName(name);
    // Fixed border, a title, no close box: the Close button or the main window closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    WindowRegistry::add(this);
}

void MonitoringWindow::CloseByButton() {
    if (unloaded_)
        return;
    QPointer<MonitoringWindow> self(this);
    if (gMainForm) {
        if (auto* toggle = gMainForm->findChild<clsToolBarItem*>(toggleName_))
            toggle->setState(false);
    }
    if (self)
        Unload();
}

void MonitoringWindow::runUnload() {
    unloaded_ = true;
    Form_Unload();
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

void MonitoringWindow::Unload() {
    if (unloaded_)
        return;
    runUnload();
    hide();
    deleteLater();
}

void MonitoringWindow::UnloadOnDestroy() {
    if (!unloaded_)
        runUnload();
}

void MonitoringWindow::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        // The window manager's close: the Close button's path keeps the toggle in step.
        event->ignore();
        CloseByButton();
        return;
    }
    // Closed by code (the main window's unload of its live windows): unloaded for good.
    if (!unloaded_)
        runUnload();
    event->accept();
    deleteLater();
}

void MonitoringWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QWidget::mousePressEvent(event);
}
