// Both windows opened from a main window connected to the simulated sensor: the store of
// defaults by the hidden gesture on the model picture, the wizard by name, modally, taking the
// live readings in the main window's place.
#include "diagram/SensorPicture.h"
#include "dialogs/frmTRCalibrate.h"
#include "mainwindow/MainWindowFixture.h"
#include "support/SimBus.h"
#include "ui/WindowTable.h"

#include <QPushButton>

namespace {

// Main-window fixture with a simulated sensor attached; TearDown runs the base teardown before
// resetting the simulator, so the window is torn down while its sensor still exists.
class ConnectedMainWindow : public MainWindow {
protected:
    // Starts the simulator, turns on main-screen polling in the stored preferences, loads a
    // connection line carrying the simulator's TCP port, then waits up to 15 s for gSensorSetup to
    // report a connection, printing every requested box text on timeout.
    void connectSensor() {
        sensor = startSimOnFourDigitPort();
        ASSERT_TRUE(sensor);
        port = sensor->tcpPort();
        storePreferences(
            [](clsTollvaneINI& p) { p.BoolParameter(Pref::MainScreenDoPolling, true); });
        load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(port));
        showAndActivate();
        ASSERT_TRUE(
            Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
            << boxes.texts().join(" | ").toStdString();
    }
    void TearDown() override {
        MainWindow::TearDown();
        sensor.reset();
    }
    std::unique_ptr<sim::SimulatedSensor> sensor;
    int port = 0;
};

TEST_F(ConnectedMainWindow, GestureStoresTheActiveSetUpAsDefaults) {
    connectSensor();
    // After the gesture, registers 64 to 127 of unit 1 must equal registers 0 to 63, so the
    // dialog's OK copies the active block over the defaults.
    ASSERT_TRUE(sensor->setRegister(1, 64, 4321));
    SensorPicture* picture = nullptr;
    // The last visible model picture takes the Alt + right-button gesture.
    for (SensorPicture* p : form->sensorPictures)
        if (!p->isHidden())
            picture = p;
    ASSERT_NE(picture, nullptr);
    // Armed before the gesture so cmdOK is clicked as soon as frmActive2Default shows; run->ran
    // proves the dialog appeared.
    const auto run = ModalDriver::whenShown("frmActive2Default",
                                            [](QWidget* w) { ModalDriver::click(w, "cmdOK"); });
    QTest::mousePress(picture, Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
    QTest::mouseRelease(picture, Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
    ASSERT_TRUE(run->ran);
    EXPECT_FALSE(run->timedOut);
    EXPECT_EQ(sensor->registers(1, 64, 64), sensor->registers(1, 0, 64));
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(ConnectedMainWindow, WizardTakesTheLiveReadingsWhileShown) {
    connectSensor();
    const QVector<uint16_t> before = sensor->registers(1, 0, 40);
    // The QPointer clears itself if the window is deleted elsewhere; otherwise the delete at the
    // end removes it.
    QPointer<QWidget> window = WindowTable::create(QStringLiteral("frmTRCalibrate"), form);
    auto* wizard = qobject_cast<frmTRCalibrate*>(window.data());
    ASSERT_NE(wizard, nullptr);
    ASSERT_EQ(wizard->LoadOutcome(), 0);
    bool sawReadings = false;
    // While exec runs, the driver waits up to 10 s for a first reading in txtStartRefTarget and
    // then cancels; 20 s bounds the whole wait.
    const auto run = ModalDriver::whenShown(
        "frmTRCalibrate",
        [&](QWidget*) {
            sawReadings =
                Wait::until([&] { return !wizard->txtStartRefTarget->text().isEmpty(); }, 10000);
            wizard->cmdCancel->click();
        },
        20000);
    wizard->exec();
    EXPECT_TRUE(run->ran);
    EXPECT_TRUE(sawReadings);
    // Cancel has put registers 0 to 8 and 39 back to their values from before the wizard.
    EXPECT_EQ(sensor->registers(1, 0, 9), before.mid(0, 9));
    EXPECT_EQ(sensor->registerValue(1, 39), before[39]);
    delete window.data();
}

} // namespace
