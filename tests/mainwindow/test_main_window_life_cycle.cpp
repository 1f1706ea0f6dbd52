// The main window's life cycle: layout, Load, the first activation, keys, help-tip images,
// Exit, and a close that waits for a command reading from the sensor.
#include "MainWindowFixture.h"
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
#include "support/TestFolders.h"
#include "support/TestPorts.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ImageControl.h"
#include "ui/MaskedEdit.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

// Loads the window and checks its fixed size and where each named control sits, with every
// expected rectangle given in twips so it can be compared with the design values.
TEST_F(MainWindow, FixedSizeAndDesignPlaces) {
    load();
    EXPECT_EQ(form->objectName(), "frmMainNew");
    // The pixel size is the twips size divided by 15, as 14295 / 15 = 953 and 8955 / 15 = 597.
    EXPECT_EQ(form->clientArea->size(), QSize(953, 597)); // 14295 x 8955 twips
    // A minimum size equal to the maximum size means the window cannot be resized by dragging.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Each entry pairs a child's object name with the geometry it must have after Load, in twips
    // converted by the twips helper.
    const struct {
        const char* name;
        QRect place;
    } places[] = {
        {"shpWorkspace", twips(50, 900, 14220, 8020)},
        {"shpFilespace", twips(120, 960, 14220, 8025)},
        {"imgFileNotEqual", twips(1560, 240, 300, 270)},
        {"imgFileEqual", twips(1560, 300, 300, 135)},
        {"imgSensorNotEqual", twips(2520, 240, 300, 270)},
        {"imgSensorEqual", twips(2520, 300, 300, 135)},
        {"SftMaskDescription", twips(4440, 1110, 4695, 285)},
        {"lblDescription", twips(4440, 1080, 4695, 255)},
        {"lblNoCommunications", twips(3480, 1440, 5655, 255)},
        {"fraPolling", twips(12360, 1080, 1770, 1305)},
        {"numPollPeriod", twips(240, 240, 855, 495)},
        {"lblLOS", twips(1200, 480, 345, 255)},
        {"chkDoPolling", twips(130, 840, 1395, 375)}, // wider: the indicator takes more here
        {"numBodyTemp", twips(11760, 5040, 2295, 285)},
        // Load puts the help-tip images 140 twips from the lower right corner.
        {"imgEnableTTT", twips(14295 - 480 - 140, 8955 - 480 - 140, 480, 480)},
        {"imgDisableTTT", twips(14295 - 480 - 140, 8955 - 480 - 140, 480, 480)},
    };
    // The assertion stops the test at the first missing child, so the null pointer is never
    // dereferenced in the geometry check that follows.
    for (const auto& p : places) {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_TRUE(w) << p.name;
        EXPECT_EQ(w->geometry(), p.place) << p.name;
    }
    // Only the header's position is checked: the rectangle has zero size and is used just for its
    // top-left corner.
    EXPECT_EQ(form->findChild<QWidget*>("hdrDescription")->pos(),
              twips(3480, 1080, 0, 0).topLeft());
}

// Stored preferences, some with folders that are missing or empty, must be read into the run by
// Load without any message box.
TEST_F(MainWindow, LoadTakesThePreferencesIntoTheRun) {
    // This folder is made before Load, so the log folder preference that points at it is the one
    // that is kept.
    const QString kept = folders.root() + "/my logs";
    ASSERT_TRUE(QDir().mkpath(kept));
    storePreferences([&](clsTollvaneINI& p) {
        p.StrParameter(Pref::PathsConfigFolder, "/no/such/folder");
        p.StrParameter(Pref::PathsLogFolder, kept);
        // An empty update folder is treated like a missing one and replaced by
        // Paths::updatesFolder().
        p.StrParameter(Pref::PathsUpdateFolder, "");
        p.IntParameter(Pref::SensorSensorModel, 3);
        p.DoubParameter(Pref::SensorPollPeriod, 0.25);
        p.BoolParameter(Pref::MainScreenDoPolling, false);
        p.LongParameter(Pref::SystemHeaderBackground, 0x123456);
        p.BoolParameter(Pref::CommunicationsUseIP, true);
    });
    load();
    // An empty request list shows that none of the replaced folders or other values made Load ask
    // the user anything.
    EXPECT_TRUE(boxes.requests.empty());
    const clsTollvaneINI& p = *gPreferences;
    // Folders that do not exist are replaced by the program's own; an existing one is kept.
    EXPECT_EQ(p.StrParameter(Pref::PathsConfigFolder),
              folders.documents() + "/Dravo/Configurations");
    EXPECT_EQ(p.StrParameter(Pref::PathsLogFolder), kept);
    EXPECT_EQ(p.StrParameter(Pref::PathsUpdateFolder), Paths::updatesFolder());

    // The base caption is built from the three version macros, for example "Brennomat (1.2.3)".
    EXPECT_EQ(form->baseCaption, QString("Brennomat (%1.%2.%3)")
                                     .arg(BRENNOMAT_VERSION_MAJOR)
                                     .arg(BRENNOMAT_VERSION_MINOR)
                                     .arg(BRENNOMAT_VERSION_PATCH));
    // The stored poll period of 0.25 comes out as an update period of 25, a factor of 100.
    EXPECT_EQ(form->updatePeriod, 25);
    EXPECT_EQ(gFormBackColor, 0x123456);
    EXPECT_EQ(gModelNames.size(), 25);
    EXPECT_EQ(gTimeouts->GeneralTimeout(), 5000); // TCP/IP from the preferences
    // The poll period field shows the stored value as text, and the polling check box follows the
    // stored false.
    EXPECT_EQ(form->numPollPeriod->Text(), "0.25");
    EXPECT_FALSE(form->chkDoPolling->isChecked());

    // The Workspace holds the defaults of the last connected model.
    EXPECT_EQ(gWorkspaceSetup->Parameter(99), 3);
    // Each listed parameter must equal the parameter database's default for that number.
    for (short n : {31, 32, 45, 16})
        EXPECT_DOUBLE_EQ(gWorkspaceSetup->Parameter(n), gParameterDB->DefValue(n)) << n;
}

// A stored model of 40 is not taken: parameter 99 starts at 0, while the defaults are still filled
// in, and Load shows no box.
TEST_F(MainWindow, UnknownStoredModelStartsTheWorkspaceWithTheFirstModel) {
    storePreferences([](clsTollvaneINI& p) { p.IntParameter(Pref::SensorSensorModel, 40); });
    load();
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(gWorkspaceSetup->Parameter(99), 0);
    EXPECT_DOUBLE_EQ(gWorkspaceSetup->Parameter(32), gParameterDB->DefValue(32));
}

// The warning is due whenever either DPI axis differs from 96, so a mixed value such as 96 x 120
// warns too.
TEST_F(MainWindow, DpiWarningOnlyAtTheFirstActivation) {
    const struct {
        QPointF dpi;
        bool warned;
    } cases[] = {{{96, 96}, false}, {{120, 120}, true}, {{96, 120}, true}, {{144, 96}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi.x());
        // The boxes are cleared and the DPI source is replaced for each case, so every iteration
        // counts only its own box.
        boxes.clear();
        frmMainNew::SetDpiSource([&](const QWidget*) { return c.dpi; });
        load();
        showAndActivate();
        // The count is asserted first, so reading the first request below is only done when a
        // request exists.
        ASSERT_EQ(boxes.requests.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            const auto& box = boxes.requests[0];
            EXPECT_EQ(box.kind, MessageService::BoxKind::Plain);
            EXPECT_EQ(box.icon, MessageService::PlainIcon::Critical);
            EXPECT_EQ(box.caption, "Warning");
            EXPECT_EQ(box.text,
                      "The System DPI settings (Display Scaling) have been set to a non-standard "
                      "value.\r\n\r\nBrennomat expects 96 DPI (Scaling 100%), some text and "
                      "graphics will not be scaled correctly at other DPI settings.");
        }
        // Activated again (after the box, or another window): no second box.
        QEvent activate(QEvent::WindowActivate);
        // A second activation is sent straight to the window, as happens after the box closes or
        // after another window had the focus.
        QApplication::sendEvent(form, &activate);
        bool ran = false;
        // The queued lambda runs only after the events posted before it, so any work the second
        // activation posted has had its turn before the count is checked.
        QMetaObject::invokeMethod(
            form, [&] { ran = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(Wait::until([&] { return ran; }, 10000));
        // Calling the handler directly covers a call path that skips the event as well.
        form->Form_Activate();
        EXPECT_EQ(boxes.requests.size(), c.warned ? 1u : 0u);
        // The window is closed so that the next case loads a fresh one with its own first
        // activation.
        closeWindow();
    }
}

// "AUTO COM5,1,4" is split into the mode "COM" and the three fields in order: "5", "1" and "4",
// all kept as strings.
TEST_F(MainWindow, AutoRequestIsTakenOnceByTheFirstActivation) {
    load("AUTO COM5,1,4");
    EXPECT_EQ(gAutoConnectMode, "COM");
    EXPECT_EQ(gAutoNetAddress, "5");
    EXPECT_EQ(gAutoComPort, "1");
    EXPECT_EQ(gAutoBaudrate, "4");
    // Taking the AUTO line also leaves the preferences marked dirty.
    EXPECT_TRUE(gPreferences->Dirty());
    // The activation opens the connection dialog; the user cancels it.
    auto cancelled = ModalDriver::whenShown("frmConnectSensor",
                                            [](QWidget* w) { ModalDriver::click(w, "cmdCancel"); });
    // The dialog handler is registered before the activation, so it is in place when the modal
    // dialog opens.
    showAndActivate();
    EXPECT_TRUE(cancelled->ran);
    // The mode is cleared once the request has been taken, which is what keeps a later activation
    // from opening the dialog again.
    EXPECT_EQ(gAutoConnectMode, "");
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    // A later activation does not connect again.
    form->Form_Activate();
    EXPECT_FALSE(ModalDriver::findModal("frmConnectSensor"));
}

namespace {

// Swallows the window's activations, as a display without a window manager never sends one.
class NoActivation : public QObject {
public:
    // Returning true drops every WindowActivate event, while all other events pass on unchanged.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::WindowActivate; }
};

} // namespace

// With activations swallowed, showing the window alone must still run the first-activation work,
// and run it only once.
TEST_F(MainWindow, FirstActivationWorkRunsOnceAfterShowWithoutAnActivation) {
    MappedPty port(1); // the AUTO line's port: without one the dialog would say there is none
    // A 120 DPI source forces the warning, so the test can count it alongside the dialog.
    frmMainNew::SetDpiSource([](const QWidget*) { return QPointF(120, 120); });
    load("AUTO COM5,1,4");
    NoActivation filter;
    form->installEventFilter(&filter);
    auto cancelled = ModalDriver::whenShown("frmConnectSensor",
                                            [](QWidget* w) { ModalDriver::click(w, "cmdCancel"); });
    form->show();
    // The wait also ends when the handler times out, so a dialog that never appears fails on the
    // check that follows instead of at the wait.
    ASSERT_TRUE(Wait::until([&] { return cancelled->ran || cancelled->timedOut; }, 10000));
    EXPECT_TRUE(cancelled->ran);
    EXPECT_EQ(boxes.requests.size(), 1u); // the DPI warning
    EXPECT_EQ(gAutoConnectMode, "");

    // A late activation, and showing the window again, repeat none of it.
    form->removeEventFilter(&filter);
    form->hide();
    showAndActivate();
    EXPECT_EQ(boxes.requests.size(), 1u);
    EXPECT_FALSE(ModalDriver::findModal("frmConnectSensor"));
}

TEST_F(MainWindow, UserFoldersAreMadeWithTheWholePath) {
    // No documents folder yet: it is made along with the program's folders in it.
    ASSERT_TRUE(QDir(folders.documents()).removeRecursively());
    load();
    const QString maker = folders.documents() + "/Dravo";
    for (const QString& f : {maker + "/Configurations", maker + "/Logs", Paths::updatesFolder()})
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    EXPECT_EQ(gPreferences->StrParameter(Pref::PathsConfigFolder), maker + "/Configurations");
    EXPECT_EQ(gPreferences->StrParameter(Pref::PathsLogFolder), maker + "/Logs");
}

// Only exactly Shift+Alt+B sets bin-file mode; adding Ctrl, leaving out Shift, or pressing another
// key all leave it false.
TEST_F(MainWindow, ShiftAltBAsksForARegisterListFile) {
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        bool binFile;
    } cases[] = {
        {Qt::ShiftModifier | Qt::AltModifier, Qt::Key_B, true},
        {Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, Qt::Key_B, false},
        {Qt::AltModifier, Qt::Key_B, false},
        {Qt::ShiftModifier | Qt::AltModifier, Qt::Key_C, false},
    };
    load();
    showAndActivate();
    for (const auto& c : cases) {
        // The mode is reset before each case, so a true left by an earlier case cannot make a
        // later case pass.
        form->binFileMode = false;
        // Seen by the window even while a control has the focus.
        QTest::keyClick(form->SftMaskDescription->edit(), c.key, c.modifiers);
        EXPECT_EQ(form->binFileMode, c.binFile) << int(c.modifiers) << " " << c.key;
    }
}

TEST_F(MainWindow, HelpTipImagesSwitchThePreference) {
    // Both starting values are run: the visible image is the one that switches the preference to
    // its opposite.
    for (bool tips : {true, false}) {
        storePreferences([&](clsTollvaneINI& p) { p.BoolParameter(Pref::SystemShowTTT, tips); });
        load();
        form->show();
        EXPECT_EQ(form->imgDisableTTT->isVisible(), tips);
        EXPECT_EQ(form->imgEnableTTT->isVisible(), !tips);
        // Only the image that is visible is clicked; the two images then swap their visibility.
        QTest::mouseClick(tips ? form->imgDisableTTT : form->imgEnableTTT, Qt::LeftButton);
        EXPECT_EQ(gPreferences->BoolParameter(Pref::SystemShowTTT), !tips);
        EXPECT_EQ(form->imgDisableTTT->isVisible(), !tips);
        EXPECT_EQ(form->imgEnableTTT->isVisible(), tips);
        closeWindow();
        // A fresh INI loaded after the close shows that the changed value was written to storage,
        // not only kept in memory.
        clsTollvaneINI saved;
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.BoolParameter(Pref::SystemShowTTT), !tips);
    }
}

TEST_F(MainWindow, ExitUnloadsEverything) {
    load();
    form->show();
    // A QPointer lets the test still reach the window, or see null, after Exit; the window is
    // registered so that Exit can find it.
    QPointer<QWidget> other = new QWidget;
    other->setObjectName("frmStatistics");
    WindowRegistry::add(other);
    other->show();
    form->mnuExit->trigger();
    EXPECT_TRUE(form->IsUnloaded());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(modPublicClasses::PublicClassesExist());
    // After Exit the global preferences pointer is null.
    EXPECT_EQ(gPreferences, nullptr);
    // Every other window is unloaded with it.
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(WindowRegistry::isLoaded("frmStatistics"));
    // Deleting through data() is harmless if the window is already gone, since deleting a null
    // pointer does nothing.
    delete other.data();
}

TEST_F(MainWindow, CloseDuringASlowSensorReadWaitsForTheRead) {
    // The options are built by an immediately invoked lambda, so the simulator starts with TCP
    // turned on.
    sim::SimulatedSensor sensor([] {
        sim::SimOptions o;
        o.tcp = true;
        return o;
    }());
    QString error;
    ASSERT_TRUE(sensor.start(&error)) << error.toStdString();
    load();
    form->show();
    // The bus is pointed by hand at the simulator's TCP port on the loopback address before it is
    // opened.
    gModbus->PortType(2);
    gModbus->ipAddress("127.0.0.1");
    gModbus->IPPort(short(sensor.tcpPort()));
    ASSERT_TRUE(gModbus->OpenBus(1, 3000));

    sensor.faultNext(sim::Fault::delay(400)); // the first block of the read comes late
    bool closeAsked = false;
    {
        // A command reading the sensor's set-up; the user closes the window during the read.
        CommandScope command;
        // The 50 ms timer fires while the read waits for the delayed block, so the close request
        // arrives in the middle of the read.
        QTimer::singleShot(50, form, [&] {
            closeAsked = true;
            form->close();
        });
        // The read must still succeed even though a close was asked for during it.
        EXPECT_TRUE(gSensorSetup->ReadSensor()) << gSensorSetup->ErrorString().toStdString();
        ASSERT_TRUE(closeAsked);
        // The objects the command works on are all still there, and it can go on.
        EXPECT_TRUE(form && !form->IsUnloaded());
        EXPECT_TRUE(form->isVisible());
        ASSERT_NE(gModbus, nullptr);
        ASSERT_NE(gSensorSetup, nullptr);
        EXPECT_EQ(gSensorSetup->Fields().ModelID, 1000);
        // The buffer is sized to the sensor's register count; reading one register at 800 shows
        // the bus is still open and usable.
        std::vector<int16_t> image(clsSensor::RegisterCount);
        EXPECT_TRUE(gModbus->ReadRegisters(800, 1, image));
    }
    // Once it has returned, the window closes and the run ends.
    ASSERT_TRUE(Wait::until([&] { return form.isNull() || form->IsUnloaded(); }, 10000));
    EXPECT_FALSE(modPublicClasses::PublicClassesExist());
}

TEST_F(MainWindow, AutoCommandLineConnectsAndDisconnectDropsTheSensor) {
    sim::SimOptions options;
    options.modelId = 3000;
    auto simulator = startSimOnFourDigitPort(options);
    ASSERT_TRUE(simulator);
    sim::SimulatedSensor& sensor = *simulator;
    const int port = sensor.tcpPort();
    storePreferences(
        [](clsTollvaneINI& p) { p.BoolParameter(Pref::CommunicationsCopyWorkspace, true); });
    load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(port));
    ASSERT_EQ(gAutoConnectMode, "IP");
    // The Workspace does not hold model 3000 before the connection, so the later equality shows
    // that it was copied.
    EXPECT_NE(gWorkspaceSetup->Fields().ModelID, 3000);

    // The first activation opens the connection dialog, which connects by itself and closes.
    showAndActivate();
    // If the connection does not come within 15 seconds, the texts of any boxes shown are printed
    // to explain the failure.
    ASSERT_TRUE(Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
        << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(gAutoConnectMode, "");
    // Connect and Disconnect are enabled opposite to each other and swap once the sensor is
    // connected.
    EXPECT_FALSE(form->mnuConnect->isEnabled());
    EXPECT_TRUE(form->mnuDisconnect->isEnabled());
    // The Workspace takes the sensor's set-up when the preference asks for it.
    EXPECT_EQ(gWorkspaceSetup->Fields().ModelID, 3000);
    EXPECT_EQ(gWorkspaceSetup->Parameter(31), gSensorSetup->Parameter(31));
    // Once connected, the update period is taken from the timeouts' update-rate value.
    EXPECT_EQ(form->updatePeriod, gTimeouts->UpdateRateTimeout());

    form->mnuDisconnect->trigger();
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    EXPECT_TRUE(form->mnuConnect->isEnabled());
    EXPECT_FALSE(form->mnuDisconnect->isEnabled());
    std::vector<int16_t> word(1);
    // A failed one-register read after Disconnect shows that Disconnect closed the bus as well as
    // dropping the sensor.
    EXPECT_FALSE(gModbus->ReadRegisters(800, 1, word)); // the bus is closed
}
