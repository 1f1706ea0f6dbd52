// The diagnostic dump window, and the two windows no command opens: the live-distance recorder
// and the new-features notice.
#include "SensorTestsFixture.h"
#include "maintenance/frmEmailDiag.h"
#include "maintenance/frmNewFeatures.h"
#include "maintenance/frmTest.h"
#include "platform/Numbers.h"
#include "sensor/LiveDataRouting.h"
#include "services/Module1.h"
#include "services/Module2.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixture that connects to the simulated sensor and opens the dump window at a fixed local time,
// so the dump file name can be predicted.
class DumpWindow : public SensorTestsFixture {
protected:
    std::unique_ptr<frmEmailDiag> window;
    // The fixed time sets the file name's stamp: two-digit year, month and day, then hour, minute
    // and second.
    std::unique_ptr<Clock::FixedLocalTime> now{
        std::make_unique<Clock::FixedLocalTime>(QDateTime(QDate(2026, 3, 15), QTime(14, 25, 1)))};

    // The sensor must be connected before the window is made, because an unconnected window closes
    // itself on activation.
    void open(uint16_t modelId = 1000) {
        connect(modelId);
        window = std::make_unique<frmEmailDiag>();
        showActive(window.get());
    }
    QLineEdit* box(const char* name) { return child<QLineEdit>(window.get(), name); }
    // Only .bin files in the temporary folder count, sorted by name.
    QStringList dumps() {
        return QDir(folders.temp()).entryList({"*.bin"}, QDir::Files, QDir::Name);
    }
    // The register list of the Sensor set-up's image as it stands.
    static QByteArray registerList() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        gSensorSetup->WriteBinConfig(buffer);
        return buffer.data();
    }
};

TEST_F(DumpWindow, ShowsTheSensorAndItsConnection) {
    gConnectionDescription = "IP:127.0.0.1 Port:502";
    prefs->IntParameter(Pref::CommunicationsNetAddress, 7);
    // Each model id maps to the index of its name in gModelNames: 0, 2 and 24.
    for (const auto& [id, model] : {std::pair{1000, 0}, {3000, 2}, {5000, 24}}) {
        SCOPED_TRACE(id);
        open(uint16_t(id));
        EXPECT_EQ(box("txtModel")->text(), gModelNames.at(model));
        EXPECT_EQ(box("txtVersion")->text(), QStringLiteral("Version %1.%2.%3")
                                                 .arg(BRENNOMAT_VERSION_MAJOR)
                                                 .arg(BRENNOMAT_VERSION_MINOR)
                                                 .arg(BRENNOMAT_VERSION_PATCH));
        // The hardware and firmware boxes show registers 100 and 98 in their shortest text form.
        EXPECT_EQ(box("txtHardware")->text(), Numbers::shortestText(gSensorSetup->Parameter(100)));
        EXPECT_EQ(box("txtFirmware")->text(), Numbers::shortestText(gSensorSetup->Parameter(98)));
        EXPECT_EQ(box("txtNetworkAddress")->text(), "7");
        EXPECT_EQ(box("txtConnectInfo")->text(), "IP:127.0.0.1 Port:502");
        for (const char* name : {"txtVersion", "txtModel", "txtHardware", "txtFirmware",
                                 "txtNetworkAddress", "txtConnectInfo"})
            EXPECT_TRUE(box(name)->isReadOnly()) << name;
        EXPECT_EQ(window->windowTitle(), "Send SENSOR configuration to Dravo");
        EXPECT_FALSE(window->isModal());
        // The window has neither a close button nor minimize or maximize buttons.
        EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMinMaxButtonsHint);
        // The next id needs a new simulated bus, so the whole fixture is rebuilt. The two settings
        // are set again because SetUp replaces the preferences and TearDown clears the connection
        // description.
        window.reset();
        TearDown();
        SetUp();
        gConnectionDescription = "IP:127.0.0.1 Port:502";
        prefs->IntParameter(Pref::CommunicationsNetAddress, 7);
    }
}

TEST_F(DumpWindow, SubmitWritesTheRegisterListOfTheSensorSetup) {
    open();
    // The image is changed after the read, so the file must reflect the in-memory image rather
    // than the sensor.
    gSensorSetup->RegisterImage[5] = -2;
    box("txtSentBy")->setText("   "); // blanks count as filled
    click(window.get(), "cmdSubmit");
    ASSERT_EQ(dumps(), QStringList{"Brennomat_260315_142501.bin"});
    const QString path = folders.temp() + "/Brennomat_260315_142501.bin";
    QByteArray bytes = TestSupport::readFile(path);
    EXPECT_EQ(bytes, registerList());
    // The register list holds 1024 CRLF-ended lines, one of which is " 5 -2 ".
    EXPECT_EQ(bytes.count("\r\n"), 1024);
    EXPECT_TRUE(bytes.contains("\r\n 5 -2 \r\n"));
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_TRUE(window->isVisible()) << "the window stays open";

    // A second Submit in the same second replaces the file whole; the other entries change
    // nothing in it.
    gSensorSetup->RegisterImage[5] = -3;
    box("txtCompany")->setText("Acme");
    box("txtSerial")->setText("12345");
    // The radio button's object name is literally "optionType(1)".
    child<QRadioButton>(window.get(), "optionType(1)")->setChecked(true);
    child<QPlainTextEdit>(window.get(), "txtAdditional")->setPlainText("more");
    click(window.get(), "cmdSubmit");
    ASSERT_EQ(dumps(), QStringList{"Brennomat_260315_142501.bin"});
    bytes = TestSupport::readFile(path);
    EXPECT_EQ(bytes, registerList());
    EXPECT_TRUE(bytes.contains("\r\n 5 -3 \r\n"));
    // The saved file must not be readable by group or others.
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// An empty Sent By box stops Submit with a plain box and no file.
TEST_F(DumpWindow, NothingIsWrittenWithoutSenderOrFolder) {
    open();
    click(window.get(), "cmdSubmit");
    ASSERT_EQ(boxes.texts(), QStringList{"Sent By is a Required Field"});
    EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
    EXPECT_TRUE(dumps().isEmpty());

    // A temporary folder that cannot be made: the file error, and the window stays.
    boxes.clear();
    // A plain file named "plain" makes "plain/temp" impossible to create as a folder.
    ASSERT_TRUE(TestSupport::writeFile(folders.root() + "/plain", "x"));
    const QByteArray saved = qgetenv("BRENNOMAT_TEMP_DIR");
    qputenv("BRENNOMAT_TEMP_DIR", QFile::encodeName(folders.root() + "/plain/temp"));
    // The expected name is taken while the variable still points at the broken folder.
    const QString path = Module1::TempBinFileName();
    box("txtSentBy")->setText("Pat");
    click(window.get(), "cmdSubmit");
    // The variable is restored before any assertion, so a failed assertion cannot leave it
    // changed.
    qputenv("BRENNOMAT_TEMP_DIR", saved);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Small);
    EXPECT_EQ(boxes.requests[0].boxType, BoxError);
    EXPECT_EQ(boxes.requests[0].caption, "Send SENSOR configuration to Dravo");
    EXPECT_EQ(boxes.requests[0].text, "Error writing file: " + path);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dumps().isEmpty());
}

// Connected but then marked disconnected, the window must close itself when activated, exactly
// once and without a message.
TEST_F(DumpWindow, ClosesItselfWhenActivatedWithoutASensor) {
    connect();
    gSensorSetup->SensorConnected(false);
    window = std::make_unique<frmEmailDiag>();
    int closes = 0;
    QObject::connect(window.get(), &QDialog::finished, [&] { ++closes; });
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 20000));
    // Posted events are flushed first, so that a second posted close would be counted.
    TestSupport::deliverPostedEvents(); // a second close would have been posted by now
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_TRUE(dumps().isEmpty());
}

// The recorder: every live reading, with the time since the window opened, to "pend.csv".
TEST_F(DumpWindow, TheRecorderWritesEveryLiveReading) {
    connect();
    frmTest recorder;
    EXPECT_EQ(recorder.windowTitle(), "Form1");
    const struct {
        int64_t afterMs;
        int16_t counts;
    } readings[] = {{100, 3000}, {150, 3200}, {50, 2900}};
    QByteArray expected = "Time(ms),Distance\r\n";
    std::vector<double> distances;
    int64_t t = 0;
    // The readings arrive at 100, 250 and 300 ms; each row pairs that elapsed time with the
    // distance the set-up computed from the counts.
    for (const auto& r : readings) {
        clock->advance(r.afterMs);
        t += r.afterMs;
        ASSERT_TRUE(gSensorSetup->SetIntRawData(520, r.counts, false));
        ASSERT_TRUE(gSensorSetup->SetIntRawData(0, 0, true));
        recorder.ProcessDistance();
        distances.push_back(gSensorSetup->Parameter(77));
        expected += QByteArray::number(qlonglong(t)) + "," +
                    Numbers::shortestText(distances.back()).toLatin1() + "\r\n";
    }
    EXPECT_EQ(TestSupport::readFile(frmTest::RecordingPath()), expected);
    EXPECT_TRUE(frmTest::RecordingPath().endsWith("/Logs/pend.csv"));
    // The second reading (3200 counts) is the peak and the third (2900) the valley. Amplitude is
    // half their difference and midpoint their mean.
    const double peak = distances[1];
    const double valley = distances[2];
    const auto label = [&](const char* name) { return child<QLabel>(&recorder, name)->text(); };
    EXPECT_EQ(label("lblPeak"), Numbers::shortestText(peak));
    EXPECT_EQ(label("lblValley"), Numbers::shortestText(valley));
    EXPECT_EQ(label("lblAmplitude"), Numbers::shortestText((peak - valley) / 2));
    EXPECT_EQ(label("lblMidpoint"), Numbers::shortestText((peak + valley) / 2));

    // Shown, it takes the live readings by name from the cyclic read task.
    recorder.show();
    // Rows from the cyclic task arrive only after the task's events are connected.
    LiveDataRouting::connectTaskEvents(gModbus);
    gModbus->ProcReadTask(25);
    // The header plus the three direct rows make four lines, so six lines means the task added at
    // least two more.
    EXPECT_TRUE(Wait::until(
        [] { return TestSupport::readFile(frmTest::RecordingPath()).count("\r\n") >= 6; }, 20000));
    gModbus->KillReadTask();
}

// The notice is shown once without whatsnew.html and once with it; OK opens the page only in the
// second pass, so exactly one URL is recorded.
TEST_F(DumpWindow, TheNewFeaturesNoticeOpensThePageWhenThereIsOne) {
    QStringList opened;
    Module2::setShellOpenHandler([&](const QString& url) { opened << url; });
    // The data folder variable may have been unset, so whether it was set is saved along with its
    // value.
    const bool dataSet = qEnvironmentVariableIsSet("BRENNOMAT_DATA_DIR");
    const QByteArray savedData = qgetenv("BRENNOMAT_DATA_DIR");
    qputenv("BRENNOMAT_DATA_DIR", QFile::encodeName(folders.root()));
    for (bool page : {false, true}) {
        SCOPED_TRACE(page);
        if (page) {
            ASSERT_TRUE(TestSupport::writeFile(folders.root() + "/whatsnew.html", "<html/>"));
        }
        frmNewFeatures notice;
        EXPECT_EQ(notice.windowTitle(), "Brennomat - New Features");
        EXPECT_EQ(child<QLabel>(&notice, "lblQuestion")->text(),
                  "Do you wish to view the New Features in this version?");
        // Each click on the checkbox flips the preference that controls showing the notice, first
        // off and then back on.
        click(&notice, "chkDontDisplay");
        EXPECT_FALSE(prefs->BoolParameter(Pref::SystemShowNewFeatures));
        click(&notice, "chkDontDisplay");
        EXPECT_TRUE(prefs->BoolParameter(Pref::SystemShowNewFeatures));
        click(&notice, "cmdOK");
        EXPECT_EQ(notice.result(), QDialog::Accepted);
    }
    if (dataSet)
        qputenv("BRENNOMAT_DATA_DIR", savedData);
    else
        qunsetenv("BRENNOMAT_DATA_DIR");
    Module2::setShellOpenHandler(nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith("/whatsnew.html"));
}

} // namespace
