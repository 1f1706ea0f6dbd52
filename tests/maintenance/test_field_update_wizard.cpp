// The firmware update wizard and its series chooser, driven as a user drives them, against a
// simulated sensor with its boot loader at the far end of the in-memory line.
#include "MaintenanceFixture.h"
#include "SerialLineSensor.h"
#include "maintenance/frmFieldUpdate.h"
#include "maintenance/frmFieldUpdate2.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "support/TestSupport.h"
#include "ui/ChoiceList.h"

#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

namespace {

using Kind = MemoryComPort::Event::Kind;

TEST(FieldUpdateFiles, SeriesFilesAndThePreselectedOne) {
    QTemporaryDir dir;
    for (const char* name : {"VEDO64S1A-40.fwu", "vedo64s1a-41.FWU", "Y14REMOTE-42.fwu",
                             "VEDO64S1-45.fwu", "VEDO64S1A-notes.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A prefix of two patterns; letter case of names and patterns does not matter.
    EXPECT_EQ(frmFieldUpdate::FirmwareFiles(dir.path(), "VEDO64S1A-*.fwu;Y14REMOTE-*.fwu"),
              (QStringList{"VEDO64S1A-40.fwu", "vedo64s1a-41.FWU", "Y14REMOTE-42.fwu"}));
    EXPECT_EQ(frmFieldUpdate::FirmwareFiles(dir.path(), "VEDO64S1-*.fwu"),
              QStringList{"VEDO64S1-45.fwu"});
    EXPECT_TRUE(frmFieldUpdate::FirmwareFiles(dir.filePath("none"), "VEDO64S1-*.fwu").isEmpty());

    const struct {
        QStringList names;
        int selected;
    } cases[] = {
        {{"A-40.fwu", "A-41.fwu"}, 1},
        {{"A-40.fwu", "A-41.fwu", "Y14REMOTE-42.fwu"}, 1},
        {{"X-REMOTE-1.fwu", "Y14REMOTE-42.fwu"}, 1},
        {{"A-40.fwu", "y14remote-42.fwu"}, 1}, // only the upper-case word counts
        {{"A-40.fwu", "Y14REMOTE-41.fwu", "A-39.fwu"}, 2},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmFieldUpdate::PreselectedFile(c.names), c.selected)
            << c.names.join(",").toStdString();
}

class FieldUpdateWizard : public MaintenanceFixture {
protected:
    std::unique_ptr<sim::SerialLineSensor> sensor;
    std::unique_ptr<frmFieldUpdate> wizard;

    void SetUp() override {
        MaintenanceFixture::SetUp();
        makeSensor(true);
    }
    void TearDown() override {
        wizard.reset();
        MaintenanceFixture::TearDown();
    }
    // Model 3000 (index 2, files "VEDO42S-") unless told, at 38400 and address 1; `resetEntry`
    // false makes it ignore the reset broadcast, so that only a power cycle starts its boot
    // loader.
    void makeSensor(bool resetEntry, uint16_t modelId = 3000) {
        sim::SerialLineSensor::Options o;
        o.modelId = modelId;
        o.baudRate = 38400;
        o.loader.crcMask = fieldUpdate->CrcMask();
        o.loader.resetEntry = resetEntry;
        sensor = std::make_unique<sim::SerialLineSensor>(o);
        line.setPeer(sensor.get());
    }
    void addFile(const QString& name, int seed = 1) {
        QByteArray text;
        for (int b = 0; b < 512; ++b) {
            QByteArray block;
            for (int j = 0; j < 64; ++j)
                block.append(static_cast<char>(b + j + seed));
            text += block.toHex() + "\r\n";
        }
        QFile f(updates() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Opens the wizard as the main window does; its first activation starts Select Sensor,
    // whose connection dialog hands back the port with Next.
    std::shared_ptr<ModalDriver::Run> open() {
        auto run = ModalDriver::whenShown("frmConnectSensor", [](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Select Update Connection");
            ModalDriver::click(dialog, "cmdConnect");
        });
        wizard = std::make_unique<frmFieldUpdate>();
        wizard->setWindowModality(Qt::ApplicationModal);
        wizard->show();
        wizard->activateWindow();
        return run;
    }
    bool filePage() { return shown(wizard.get(), "fraUpdateFiles"); }
    QString status() { return child<QLineEdit>(wizard.get(), "txtStatus")->text(); }
    int progressBar() { return child<QProgressBar>(wizard.get(), "pbarProgress")->value(); }
    QStringList files() {
        QStringList names;
        auto* list = child<QListWidget>(wizard.get(), "filUpdateFiles");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    QString selectedFile() {
        auto* item = child<QListWidget>(wizard.get(), "filUpdateFiles")->currentItem();
        return item ? item->text() : QString();
    }

    // The boot loader commands that reached a sensor: `command` the first byte.
    static int loaderCommands(sim::SerialLineSensor& s, char command) {
        int n = 0;
        for (const auto& t : s.loader().traffic())
            n += t.fromHost && !t.bytes.isEmpty() && t.bytes[0] == command;
        return n;
    }
    static bool onlyIdentityReads(sim::SerialLineSensor& s) {
        for (const auto& r : s.bus().log())
            if (r.function != 3 || r.startRegister != 800 || r.count != 4)
                return false;
        return true;
    }

    // A model 1000 sensor (files "VEDO64S1-", hardware version 7) identified through its boot
    // loader, up to the file page; it stays on the line until a test swaps it.
    void identifyModel1000() {
        makeSensor(true, 1000);
        sensor->sensor().setWord(801, 7);
        addFile("VEDO64S1-45.fwu");
        auto run = open();
        ASSERT_TRUE(Wait::until([&] { return filePage(); }, 20000));
        ASSERT_EQ(text(wizard.get(), "lblModel"), gModelNames.value(0));
        ASSERT_EQ(wizard->HardwareVersion(), 7);
    }
    // Another sensor in place of the identified one, as after a cable moved to it; the
    // identified one is handed back, off the line.
    std::unique_ptr<sim::SerialLineSensor> swapIn(uint16_t modelId, int address = 1,
                                                  bool resetEntry = true) {
        auto identified = std::move(sensor);
        makeSensor(resetEntry, modelId);
        sensor->sensor().setWord(770, static_cast<uint16_t>(address));
        sensor->sensor().setWord(801, 7);
        return identified;
    }

    // Up to the page that asks for a power cycle: the sensor ignores the reset broadcast, so
    // its series is chosen by hand (preference 8) and Update finds no boot loader.
    void toPowerCyclePage() {
        makeSensor(false);
        addFile("VEDO42S-45.fwu");
        prefs->IntParameter(Pref::SensorSensorModel, 2);
        bool preselected = false;
        auto chooser = ModalDriver::whenShown("frmFieldUpdate2", [&](QWidget* w) {
            preselected = child<ChoiceList>(w, "cboSensorModel")->ListIndex() == 2;
            ModalDriver::click(w, "cmdNext");
        });
        auto run = open();
        ASSERT_TRUE(Wait::until([&] { return filePage(); }, 20000));
        EXPECT_TRUE(chooser->ran);
        EXPECT_TRUE(preselected);
        EXPECT_EQ(wizard->ModelIndex(), 2);
        EXPECT_EQ(wizard->HardwareVersion(), 0);
        boxes.answers = {true, false}; // proceed; no report
        click(wizard.get(), "cmdUpdate");
        ASSERT_EQ(status(), "Remove power from Sensor and press Continue.");
        EXPECT_TRUE(shown(wizard.get(), "cmdContinue"));
        EXPECT_TRUE(shown(wizard.get(), "cmdExit"));
        EXPECT_FALSE(shown(wizard.get(), "fraFactoryDefaults"));
    }
};

TEST_F(FieldUpdateWizard, IdentifiedSensorGetsItsSeriesFilesAndDecliningSendsNothing) {
    CommandScope menuCommand; // the main window's command that opens the wizard
    sensor->sensor().setWord(801, 7);
    addFile("VEDO42S-44.fwu");
    addFile("VEDO42S-45.fwu");
    addFile("Y42REMOTE-46.fwu");
    addFile("VEDO53S-47.fwu");
    auto run = open();
    ASSERT_TRUE(Wait::until([&] { return filePage(); }, 20000));
    EXPECT_TRUE(run->ran);
    EXPECT_EQ(text(wizard.get(), "lblComPort"), "43");
    EXPECT_EQ(text(wizard.get(), "lblModel"), gModelNames.value(2));
    EXPECT_EQ(wizard->HardwareVersion(), 7);
    EXPECT_EQ(files(), (QStringList{"VEDO42S-44.fwu", "VEDO42S-45.fwu"}));
    EXPECT_EQ(selectedFile(), "VEDO42S-45.fwu");
    EXPECT_FALSE(shown(wizard.get(), "cmdFindSensor"));
    EXPECT_FALSE(shown(wizard.get(), "lblAutoSearch"));
    EXPECT_TRUE(shown(wizard.get(), "chkParameters"));

    const size_t sent = line.events().size();
    boxes.answers = {false};
    click(wizard.get(), "cmdUpdate");
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxQuestion);
    EXPECT_EQ(boxes.requests[0].caption, "Update Sensor Firmware");
    EXPECT_EQ(boxes.requests[0].text, "Selected Series: " + gModelNames.value(2) +
                                          "\r\nSelected Update: VEDO42S-45.fwu\r\n\r\n"
                                          "Proceed with Update?");
    EXPECT_EQ(line.events().size(), sent);
    EXPECT_TRUE(filePage());
    EXPECT_TRUE(shown(wizard.get(), "cmdUpdate"));

    // Cancel goes back to the start page.
    click(wizard.get(), "cmdBack1");
    EXPECT_FALSE(filePage());
    EXPECT_TRUE(shown(wizard.get(), "cmdFindSensor"));
    EXPECT_TRUE(text(wizard.get(), "lblModel").isEmpty());
}

TEST_F(FieldUpdateWizard, SeriesWithoutFilesStaysOnTheStartPage) {
    addFile("VEDO53S-47.fwu");
    auto run = open();
    ASSERT_TRUE(Wait::until([&] { return !boxes.requests.empty(); }, 20000));
    EXPECT_EQ(boxes.requests[0].caption, "Firmware Selection");
    EXPECT_EQ(boxes.requests[0].text, "No update files are available for this series!");
    EXPECT_FALSE(filePage());
    EXPECT_TRUE(shown(wizard.get(), "cmdFindSensor"));
    EXPECT_EQ(text(wizard.get(), "lblComPort"), "43");
}

TEST_F(FieldUpdateWizard, UnloadableFileKeepsTheFilePage) {
    addFile("VEDO42S-45.fwu");
    QFile bad(updates() + "/VEDO42S-46.fwu");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("00112233\r\n");
    bad.close();
    auto run = open();
    ASSERT_TRUE(Wait::until([&] { return filePage(); }, 20000));
    boxes.answers = {true};
    click(wizard.get(), "cmdUpdate");
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[1].caption, "Firmware Selection");
    EXPECT_EQ(boxes.requests[1].text, "Error loading update file!");
    EXPECT_TRUE(shown(wizard.get(), "cmdUpdate"));
    EXPECT_FALSE(shown(wizard.get(), "fraProgress"));
}

TEST_F(FieldUpdateWizard, PowerCycleThenCompleteThenRepeat) {
    toPowerCyclePage();
    sensor->powerOff();
    bool heldDuringTheWait = false;
    int passes = 0;
    auto user = whileRunning([&] {
        if (++passes < 10)
            return false;
        // While it waits for the power: the close box and Esc change nothing.
        const bool waiting = fieldUpdate->Status() == "Apply Power to Sensor!";
        wizard->close();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(wizard.get(), &esc);
        heldDuringTheWait = waiting && wizard->isVisible() && wizard->Busy() &&
                            shown(wizard.get(), "cmdCancel") && !shown(wizard.get(), "cmdExit");
        sensor->powerOn();
        return true;
    });
    click(wizard.get(), "cmdContinue");
    EXPECT_TRUE(heldDuringTheWait);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(status(), "Complete");
    EXPECT_EQ(progressBar(), 100);
    EXPECT_TRUE(shown(wizard.get(), "cmdExit"));
    EXPECT_TRUE(shown(wizard.get(), "cmdRepeat"));
    EXPECT_FALSE(shown(wizard.get(), "cmdCancel"));
    EXPECT_FALSE(shown(wizard.get(), "cmdContinue"));

    // Repeat: the start page, and no connection dialog of its own.
    click(wizard.get(), "cmdRepeat");
    TestSupport::deliverPostedEvents(); // a connection dialog would have been asked for
    EXPECT_EQ(ModalDriver::findModal("frmConnectSensor"), nullptr);
    EXPECT_TRUE(shown(wizard.get(), "cmdFindSensor"));
    EXPECT_FALSE(shown(wizard.get(), "fraProgress"));
    EXPECT_FALSE(shown(wizard.get(), "cmdRepeat"));
    EXPECT_TRUE(text(wizard.get(), "lblComPort").isEmpty());
}

TEST_F(FieldUpdateWizard, SensorNeverPoweredWaitsUntilCancel) {
    toPowerCyclePage();
    sensor->powerOff();
    int passes = 0;
    auto user = whileRunning([&] {
        if (++passes < 200)
            return false;
        EXPECT_EQ(fieldUpdate->Status(), "Apply Power to Sensor!");
        click(wizard.get(), "cmdCancel");
        return true;
    });
    click(wizard.get(), "cmdContinue");
    EXPECT_EQ(status(), "Cancelled by User");
    EXPECT_TRUE(shown(wizard.get(), "cmdRepeat"));
    EXPECT_TRUE(shown(wizard.get(), "cmdExit"));
    EXPECT_FALSE(line.isOpen());
}

// The sensor that was identified is read again over Modbus before the reset and then
// programmed.
TEST_F(FieldUpdateWizard, IdentifiedSensorStillThereIsUpdated) {
    identifyModel1000();
    sensor->bus().clearLog();
    boxes.answers = {true, false}; // proceed; no report
    click(wizard.get(), "cmdUpdate");
    EXPECT_EQ(status(), "Complete");
    EXPECT_EQ(fieldUpdate->ExpectedSeries(), 0);
    ASSERT_FALSE(sensor->bus().log().empty());
    EXPECT_TRUE(onlyIdentityReads(*sensor));
    EXPECT_EQ(sensor->bus().log().front().address, 1);
    EXPECT_EQ(loaderCommands(*sensor, 'p'), 456); // its firmware keeps blocks 456 to 458
    EXPECT_EQ(boxes.requests.size(), 2u);         // the two questions
}

// Another sensor answers where the identified one was: the update stops before the reset,
// whatever of the identity differs.
TEST_F(FieldUpdateWizard, AnotherSensorAnsweringBeforeTheResetStopsTheUpdate) {
    const struct {
        const char* name;
        uint16_t modelId;
        uint16_t serialLow; // 0: the model's own
        const char* answering;
    } cases[] = {
        {"a model 3000", 3000, 0,
         "Quarrotone 30 <Standard>, hardware version 7, serial number 73728"},
        {"a model 1000 with another serial number", 1000, 0x2001,
         "Quarrotone 14 <Standard>, hardware version 7, serial number 73729"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        identifyModel1000();
        (void)swapIn(c.modelId);
        if (c.serialLow != 0)
            sensor->sensor().setWord(803, c.serialLow);
        const QByteArray flash = sensor->loader().flash();
        boxes.clear();
        boxes.answers = {true, false}; // proceed; no report, had it been offered
        click(wizard.get(), "cmdUpdate");

        // The other sensor got the identity read and nothing else: no reset, no loader.
        EXPECT_FALSE(sensor->bus().log().empty());
        EXPECT_TRUE(onlyIdentityReads(*sensor));
        EXPECT_EQ(sensor->resetsHeard(), 0);
        EXPECT_TRUE(sensor->loader().traffic().empty());
        EXPECT_EQ(sensor->loader().flash(), flash);
        EXPECT_EQ(sensor->loader().state(), sim::BootLoader::State::Application);
        EXPECT_FALSE(line.isOpen());

        ASSERT_EQ(boxes.requests.size(), 2u);
        EXPECT_EQ(boxes.requests[1].kind, MessageService::BoxKind::Big); // the text is long
        EXPECT_EQ(boxes.requests[1].boxType, BoxError);
        EXPECT_EQ(boxes.requests[1].caption, "Firmware Update");
        EXPECT_EQ(boxes.requests[1].text,
                  QStringLiteral("The sensor on COM43 is not the one identified for this "
                                 "update.\r\nIdentified: Quarrotone 14 <Standard>, hardware "
                                 "version 7, serial number 73728\r\nAnswering now: %1\r\n\r\n"
                                 "Nothing was written to the sensor. Use Repeat to identify the "
                                 "sensor on the port again.")
                      .arg(QLatin1String(c.answering)));
        EXPECT_EQ(status(), "Update Aborted!");
        EXPECT_TRUE(shown(wizard.get(), "cmdRepeat"));
        EXPECT_TRUE(shown(wizard.get(), "cmdExit"));
        EXPECT_FALSE(shown(wizard.get(), "cmdContinue"));
        EXPECT_FALSE(shown(wizard.get(), "cmdCancel"));
        EXPECT_FALSE(wizard->Busy());
        wizard.reset();
    }
}

// The boot loader that answers after the reset is of another series than the update is for:
// identified, with another sensor swapped in that does not answer at the identified one's
// address; or chosen by hand, where no identity read goes out at all.
TEST_F(FieldUpdateWizard, BootLoaderOfAnotherSeriesStopsTheUpdateBeforeAnyBlock) {
    for (const bool byHand : {false, true}) {
        SCOPED_TRACE(byHand ? "series chosen by hand" : "identified sensor swapped");
        if (byHand) {
            makeSensor(false, 3000);
            addFile("VEDO64S1-45.fwu");
            prefs->IntParameter(Pref::SensorSensorModel, 0); // the chooser's Next takes it
            auto chooser = ModalDriver::whenShown(
                "frmFieldUpdate2", [](QWidget* w) { ModalDriver::click(w, "cmdNext"); });
            auto run = open();
            ASSERT_TRUE(Wait::until([&] { return filePage(); }, 20000));
            ASSERT_EQ(wizard->ModelIndex(), 0);
        } else {
            identifyModel1000();
            (void)swapIn(3000, 5);
        }
        sensor->loader().clearTraffic();
        sensor->bus().clearLog();
        const QByteArray flash = sensor->loader().flash();
        boxes.clear();
        boxes.answers = {true, false}; // proceed; no report, had it been offered
        click(wizard.get(), "cmdUpdate");
        if (byHand) {
            ASSERT_EQ(status(), "Remove power from Sensor and press Continue.");
            sensor->powerOff();
            sensor->powerOn();
            click(wizard.get(), "cmdContinue");
            EXPECT_TRUE(sensor->bus().log().empty());
        } else {
            // The identity read went to the identified sensor's address; none answered there.
            EXPECT_FALSE(sensor->bus().log().empty());
            EXPECT_TRUE(onlyIdentityReads(*sensor));
            EXPECT_GT(sensor->resetsHeard(), 0);
        }

        // No program command reached it; its loader was ended and its firmware runs again.
        EXPECT_EQ(loaderCommands(*sensor, 'r'), 7); // 459 to 463, 508, then 509
        EXPECT_EQ(loaderCommands(*sensor, 'p'), 0);
        EXPECT_EQ(loaderCommands(*sensor, 'c'), 1);
        // Blocks 0 to 458 change only by programming (the loader refreshes the later ones
        // from the registers when it starts).
        EXPECT_EQ(sensor->loader().flash().left(459 * 64), flash.left(459 * 64));
        EXPECT_EQ(sensor->loader().state(), sim::BootLoader::State::Application);
        EXPECT_FALSE(line.isOpen());

        ASSERT_EQ(boxes.requests.size(), 2u);
        EXPECT_EQ(boxes.requests[1].kind, MessageService::BoxKind::Big); // the text is long
        EXPECT_EQ(boxes.requests[1].boxType, BoxError);
        EXPECT_EQ(boxes.requests[1].caption, "Firmware Update");
        EXPECT_EQ(boxes.requests[1].text,
                  "The sensor's boot loader reports another series than the update is for.\r\n"
                  "Update for: Quarrotone 14 <Standard>\r\n"
                  "Boot loader reports: Quarrotone 30 <Standard>\r\n\r\n"
                  "Nothing was written to the sensor. Use Repeat to select the sensor again.");
        EXPECT_EQ(status(), "Update Aborted!");
        EXPECT_TRUE(shown(wizard.get(), "cmdRepeat"));
        EXPECT_TRUE(shown(wizard.get(), "cmdExit"));
        EXPECT_FALSE(shown(wizard.get(), "cmdCancel"));
        wizard.reset();
    }
}

// Two series that take the same firmware files: the one chosen by hand updates the other.
TEST_F(FieldUpdateWizard, ASeriesSharingTheChosenSeriesFilesIsUpdated) {
    makeSensor(false, 1006);
    addFile("DOVU12-45.fwu");
    const short chosen = modModelModule::ModelID2ProductID(1007);
    ASSERT_EQ(modModelModule::ProductID2FirmwarePrefix(chosen),
              modModelModule::ProductID2FirmwarePrefix(modModelModule::ModelID2ProductID(1006)));
    prefs->IntParameter(Pref::SensorSensorModel, chosen);
    auto chooser = ModalDriver::whenShown("frmFieldUpdate2",
                                          [](QWidget* w) { ModalDriver::click(w, "cmdNext"); });
    auto run = open();
    ASSERT_TRUE(Wait::until([&] { return filePage(); }, 20000));
    ASSERT_EQ(wizard->ModelIndex(), chosen);
    boxes.answers = {true, false}; // proceed; no report
    click(wizard.get(), "cmdUpdate");
    ASSERT_EQ(status(), "Remove power from Sensor and press Continue.");
    sensor->powerOff();
    sensor->powerOn();
    click(wizard.get(), "cmdContinue");
    EXPECT_EQ(status(), "Complete");
    EXPECT_GT(loaderCommands(*sensor, 'p'), 0);
}

TEST_F(FieldUpdateWizard, ChooserCancelledLeavesTheStartPage) {
    makeSensor(false);
    auto chooser = ModalDriver::whenShown("frmFieldUpdate2",
                                          [](QWidget* w) { ModalDriver::click(w, "cmdCancel"); });
    auto run = open();
    ASSERT_TRUE(Wait::until(
        [&] { return chooser->ran && !ModalDriver::findModal("frmFieldUpdate2"); }, 20000));
    Wait::doEvents();
    EXPECT_TRUE(shown(wizard.get(), "cmdFindSensor"));
    EXPECT_FALSE(shown(wizard.get(), "lblAutoSearch"));
    EXPECT_FALSE(filePage());
    EXPECT_TRUE(text(wizard.get(), "lblModel").isEmpty());
}

} // namespace
