// The stream probe, the identification and the unlock probe against the simulated sensor.
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/SensorProbe.h"
#include "sensor/UnlockWord.h"
#include "support/PtyPair.h"

#include <functional>

namespace {

using MessageService::BoxKind;

class SensorProbeTest : public ConnectFixture {
protected:
    StreamProbeResult look(short port = kSimPort, int32_t baud = 9600) {
        return SensorProbe::LookAtStream(port, 1, baud);
    }
    // Opening the port or the bus afterwards works: nothing was left open.
    void expectAllClosed() {
        EXPECT_FALSE(gModbus->MB()->isOpen());
        EXPECT_TRUE(gComPort->ComPortOpenable(kSimPort));
    }
};

TEST_F(SensorProbeTest, LookAtStreamTable) {
    const struct {
        const char* name;
        std::function<void(sim::SimulatedSensor&)> prepare;
        StreamProbeResult result;
    } cases[] = {
        {"Modbus sensor", [](sim::SimulatedSensor&) {}, StreamProbeNormal},
        {"streaming", [](sim::SimulatedSensor& s) { s.setStreaming(1, true); }, StreamProbeAscii},
        {"SYNC master", [](sim::SimulatedSensor& s) { s.setSyncMaster(1, true); },
         StreamProbeMaster},
        {"quiet, register 0 says streaming",
         [](sim::SimulatedSensor& s) { s.setRegister(1, 0, 0x0014); }, StreamProbeAscii},
        {"quiet, register 0 low bits 5",
         [](sim::SimulatedSensor& s) { s.setRegister(1, 0, 0x000D); }, StreamProbeNormal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reset();
        startSimulator();
        c.prepare(*sim);
        EXPECT_EQ(look(), c.result);
        expectAllClosed();
        EXPECT_EQ(gModbus->PortType(), 1);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorProbeTest, LookAtStreamGivesErrorForAPortThatWillNotOpenOrALineThatNeverAnswers) {
    // A port that is not there: at once, without touching the bus.
    sim->clearRequestLog();
    EXPECT_EQ(look(77), StreamProbeError);
    EXPECT_EQ(gModbus->PortType(), 0);

    // A quiet line nobody answers: ten reads of register 0, then the error.
    prefs->BoolParameter(Pref::CommunicationsUseBluetooth, true);
    prefs->IntParameter(Pref::CommunicationsBluetoothTimeout, 40);
    timeouts->SetTimeouts();
    PtyPair silent;
    ComPortMap::instance().addEntry(kSilentPort, silent.slavePath());
    const int sentBefore = gModbus->MB()->requestsSent();
    EXPECT_EQ(look(kSilentPort), StreamProbeError);
    EXPECT_FALSE(gModbus->MB()->isOpen());
    // Ten read requests went out, counted where they were sent. On the line they are 8 bytes
    // each; one may be missing there: the serial client purges the port before the next
    // request, which on a pseudo-terminal takes back a frame nobody has read yet.
    EXPECT_EQ(gModbus->MB()->requestsSent() - sentBefore, 10);
    QByteArray sent = silent.readMaster(10 * 8, 10000);
    sent += silent.readMasterAll(0); // nothing beyond
    EXPECT_GT(sent.size(), 0);
    EXPECT_LE(sent.size(), 10 * 8);
    EXPECT_EQ(sent.size() % 8, 0);
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorProbeTest, IdentifySensorReportsEachFailedStepOnlyWhenAsked) {
    const struct {
        const char* name;
        int failRegister; // answered with an exception; -1 for none
        uint16_t modelId;
        const char* text; // "" for success
    } cases[] = {
        {"identified", -1, 1000, ""},
        {"model ID", 800, 1000, "Error readng Sensor's Product ID register - 0x0320."},
        {"main configuration", 0, 1000,
         "Error readng Sensor's main configuration register - 0x0000."},
        {"master/slave", 27, 1000, "Error readng Sensor's master/slave register - 0x001B."},
        {"unknown product", -1, 1234,
         "The device at address (1) has an unrecognized Product Code (1234)."},
        {"versions", 531, 1000, "Error readng Sensor's Version Information."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool showErrors : {false, true}) {
            sim->clearFaults();
            sim->setRegister(1, sim::reg::kModelId, c.modelId);
            if (c.failRegister >= 0)
                failRegisters(c.failRegister, c.failRegister);
            gModbus->PortType(2);
            gModbus->ipAddress("127.0.0.1");
            gModbus->IPPort(short(sim->tcpPort()));
            boxes.clear();
            const bool ok = SensorProbe::IdentifySensor(1, showErrors);
            EXPECT_EQ(ok, QString(c.text).isEmpty());
            EXPECT_FALSE(gModbus->MB()->isOpen());
            if (ok || !showErrors) {
                EXPECT_TRUE(boxes.requests.empty());
            } else {
                EXPECT_EQ(recorded(),
                          (std::vector<Box>{{BoxKind::Small, BoxError, "Sensor Connect", c.text}}));
            }
        }
    }
    sim->clearFaults();
    sim->setRegister(1, sim::reg::kModelId, 1000);
    ASSERT_TRUE(SensorProbe::IdentifySensor(1, true));
    EXPECT_EQ(gSensorSetup->Parameter(99), 0);
    EXPECT_EQ(gSensorSetup->Fields().FirmwareVersion, 1052);

    // A bus that will not open fails silently.
    gModbus->PortType(1);
    gModbus->ComPort(77);
    boxes.clear();
    EXPECT_FALSE(SensorProbe::IdentifySensor(1, true));
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(SensorProbeTest, ProbeUnlockSensorWritesTheConfiguredWordOnlyWhenArmed) {
    gModbus->PortType(2);
    gModbus->ipAddress("127.0.0.1");
    gModbus->IPPort(short(sim->tcpPort()));
    sim->clearRequestLog();
    SensorProbe::ProbeUnlockSensor(1);
    EXPECT_EQ(sim->requestCount(), 0);
    EXPECT_FALSE(gModbus->MB()->isOpen());

    gSensorSetup->AllowUnlock();
    SensorProbe::ProbeUnlockSensor(1);
    const auto log = sim->requestLog();
    ASSERT_EQ(log.size(), 2);
    for (const auto& r : log) {
        EXPECT_EQ(r.startRegister, sim::reg::kUnlock);
        EXPECT_EQ(r.values, QVector<uint16_t>{UnlockWord::value()});
    }
    EXPECT_TRUE(sim->isUnlocked(1));
    EXPECT_FALSE(gModbus->MB()->isOpen());

    // No bus, nothing sent.
    sim->clearRequestLog();
    gModbus->PortType(1);
    gModbus->ComPort(77);
    SensorProbe::ProbeUnlockSensor(1);
    EXPECT_EQ(sim->requestCount(), 0);
}

} // namespace
