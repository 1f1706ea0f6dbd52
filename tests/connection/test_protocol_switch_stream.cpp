// A sensor that streams ASCII readings on its line, with real character timing, switched back
// to Modbus through the connection dialog's "Advanced" and then connected.
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/SensorProbe.h"
#include "connection/frmConnectAdvanced.h"
#include "support/ModalDriver.h"

#include <QRegularExpression>

namespace {

const QString kModbusStatus = QStringLiteral("Status: Modbus (Brennomat compatible)");
constexpr int kLostTries = 3;

class ProtocolSwitchStream : public ConnectFixture {
protected:
    // What the line says by itself within `ms`, read raw at 9600 bit/s until a whole frame
    // (five digits and CR) has come.
    QByteArray listen(int ms) {
        clsComPort port;
        if (!port.OpenComPort(kSimPort, 9600))
            return "<port not opened>";
        QByteArray heard;
        static const QRegularExpression frame(QStringLiteral("\\d{5}\\r"));
        Wait::until(
            [&] {
                heard += port.ReadComString();
                return frame.match(QString::fromLatin1(heard)).hasMatch();
            },
            ms);
        port.CloseComPort();
        return heard;
    }

    static QString status(QWidget* w) {
        auto* label = w->findChild<QLabel*>(QStringLiteral("lblStatus"));
        return label ? label->text() : QStringLiteral("<missing>");
    }
};

TEST_F(ProtocolSwitchStream, AdvancedSelectModbusStopsTheStreamAndTheSensorConnects) {
    sim.reset();
    sim::SimOptions options;
    options.characterTiming = true;
    options.lineSpeedCheck = true;
    startSimulator(options);
    ASSERT_TRUE(sim->setStreaming(1, true));
    const uint16_t config = sim->registerValue(1, 0);
    const uint16_t modbusConfig = uint16_t((config & ~0x000F) | 1);
    ASSERT_TRUE(QRegularExpression(QStringLiteral("\\d{5}\\r"))
                    .match(QString::fromLatin1(listen(10000)))
                    .hasMatch())
        << "the sensor does not stream";

    // The first tries are lost in the stream: the sensor goes on streaming meanwhile, so the
    // next try starts on a line full of digits.
    sim::FaultRule lost;
    lost.function = 16;
    lost.firstRegister = lost.lastRegister = sim::reg::kRamBase;
    lost.times = kLostTries;
    lost.fault = sim::Fault::noReply();
    sim->addFault(lost);

    frmConnectSensor dialog;
    dialog.show();
    boxes.clear();
    sim->clearRequestLog();
    QString probed;
    QString switched;
    auto run = ModalDriver::whenShown(
        "frmConnectAdvanced",
        [&](QWidget* w) {
            probed = status(w);
            ModalDriver::click(w, "cmdDisable");
            switched = status(w);
            ModalDriver::click(w, "cmdExit");
        },
        60000);
    button(dialog, "cmdAdvanced")->click();

    ASSERT_TRUE(run->ran && !run->timedOut);
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(probed, "Status: ASCII Stream");
    EXPECT_EQ(switched, kModbusStatus);
    // Register 256 got 1 until a try came through (past the lost ones, and any whose answer
    // the stream garbled), then register 0 and 256 the configuration with only the protocol
    // bits changed.
    QVector<QPair<int, uint16_t>> writes;
    for (const auto& r : sim->requestLog())
        if (r.function == 16 && !r.values.isEmpty())
            writes.append({r.startRegister, r.values[0]});
    ASSERT_GE(writes.size(), kLostTries + 3);
    ASSERT_LE(writes.size(), frmConnectAdvanced::kFirstWriteTries + 2);
    EXPECT_EQ(
        writes.mid(writes.size() - 2),
        (QVector<QPair<int, uint16_t>>{{0, modbusConfig}, {sim::reg::kRamBase, modbusConfig}}));
    for (int i = 0; i < writes.size() - 2; ++i)
        EXPECT_EQ(writes[i], (QPair<int, uint16_t>{sim::reg::kRamBase, 1})) << i;
    EXPECT_EQ(sim->registerValue(1, 0), modbusConfig);
    EXPECT_EQ(sim->registerValue(1, sim::reg::kRamBase), modbusConfig);
    EXPECT_FALSE(gModbus->MB()->isOpen());

    // The line is quiet now, and Connect reaches the sensor over Modbus.
    EXPECT_EQ(SensorProbe::LookAtStream(kSimPort, 1, 9600), StreamProbeNormal);
    boxes.clear();
    button(dialog, "cmdConnect")->click();
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(gSensorSetup->SensorConnected());
    EXPECT_EQ(gSensorSetup->RegisterImage[0], int16_t(modbusConfig));
}

} // namespace
