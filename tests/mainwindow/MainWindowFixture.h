#pragma once
// The main window's test fixture: temporary folders, the recording message responder, and the
// window loaded (and shown and activated) as the start procedure does; the window is closed and
// the global objects released after each test.
#include "SimulatedSensor.h"
#include "mainwindow/frmMainNew.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/TestFolders.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ImageControl.h"
#include "ui/MaskedEdit.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { MessageService::setResponder(&boxes); }
    void TearDown() override {
        closeWindow();
        if (modPublicClasses::PublicClassesExist())
            modPublicClasses::DestroyPublicClasses();
        frmMainNew::SetDpiSource(nullptr);
        MessageService::setResponder(nullptr);
        gCommandLine.clear();
    }

    // Closes the window as the close box does; the run has ended afterwards.
    void closeWindow() {
        if (form && form->IsLoaded() && !form->IsUnloaded())
            form->close();
        EXPECT_TRUE(!form || form->IsUnloaded());
        delete form.data(); // what the message loop would do once back at its top level
    }

    // Stores preferences in the file the window will load.
    void storePreferences(const std::function<void(clsTollvaneINI&)>& change) {
        clsTollvaneINI p;
        ASSERT_TRUE(p.Load());
        change(p);
        ASSERT_TRUE(p.Save());
    }

    void load(const QString& commandLine = QString()) {
        gCommandLine = commandLine;
        form = new frmMainNew;
        gMainForm = form;
        form->Form_Load();
    }

    // Shows the window and waits until its activation has been handled.
    void showAndActivate() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // The handler is posted; a marker posted after it runs once it has.
        bool ran = false;
        QMetaObject::invokeMethod(
            form, [&] { ran = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(Wait::until([&] { return ran; }, 10000));
    }

    ScopedTestFolders folders;
    MessageService::RecordingResponder boxes;
    QPointer<frmMainNew> form;
};

// A place in twips as the window's pixels (15 twips a pixel).
inline QRect twips(int left, int top, int width, int height) {
    auto px = [](int t) { return int(std::nearbyint(t / 15.0)); };
    return QRect(px(left), px(top), px(width), px(height));
}
