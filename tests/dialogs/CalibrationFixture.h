#pragma once
// The calibration wizard's world: the program's global objects, gModbus open over TCP on a
// simulated sensor of a chosen model, the Workspace and Sensor set-ups holding that model's
// defaults, and the message boxes recorded.
#include "SimulatedSensor.h"
#include "diagram/ProgressBar.h"
#include "dialogs/frmTRCalibrate.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/TestFolders.h"
#include "transport/clsModbus.h"
#include "ui/MyLabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// One request as the sensor saw it: function, first register, count, words written.
struct Wire {
    int function;
    int start;
    int count;
    QVector<uint16_t> values;
    bool operator==(const Wire&) const = default;
};
inline void PrintTo(const Wire& w, std::ostream* os) {
    *os << "{fn " << w.function << " @" << w.start << " x" << w.count;
    for (uint16_t v : w.values)
        *os << ' ' << v;
    *os << '}';
}
inline Wire Read(int start, int count) {
    return {3, start, count, {}};
}
inline Wire Write(int start, QVector<uint16_t> values) {
    return {16, start, int(values.size()), std::move(values)};
}

// One recorded box: type, caption, text.
struct Box {
    short type;
    QString caption;
    QString text;
    bool operator==(const Box&) const = default;
};
inline void PrintTo(const Box& b, std::ostream* os) {
    *os << "{type " << b.type << ", \"" << b.caption.toStdString() << "\", \""
        << b.text.toStdString() << "\"}";
}

class CalibrationFixture : public ::testing::Test {
public:
    static constexpr short kTimeoutMs = 3000;
    static inline const QString kCaption = QStringLiteral("Reference Target Calibration");

    ScopedTestFolders folders;
    GlobalObjects globals;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
    std::unique_ptr<sim::SimulatedSensor> sim;
    // The sensor's registers 0 to 39 before the wizard opened.
    QVector<uint16_t> before;
    std::unique_ptr<frmTRCalibrate> wizard;

    void TearDown() override {
        wizard.reset();
        if (gModbus)
            gModbus->CloseBus();
        sim.reset();
    }

    // A sensor of model index `model` connected at address 1; distances in `unit`.
    void connectSensor(short model, short unit = DistanceUnitChoice::Inches) {
        gPreferences->IntParameter(Pref::DistanceUnits, unit);
        sim::SimOptions options;
        options.tcp = true;
        options.modelId = static_cast<uint16_t>(modModelModule::ProductID2ModelID(model));
        sim = std::make_unique<sim::SimulatedSensor>(options);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
        gModbus->PortType(2);
        gModbus->ipAddress(QStringLiteral("127.0.0.1"));
        gModbus->IPPort(static_cast<short>(sim->tcpPort()));
        ASSERT_TRUE(gModbus->OpenBus(1, kTimeoutMs));
        for (clsSensor* setup : {gWorkspaceSetup, gSensorSetup}) {
            ASSERT_EQ(setup->Parameter(99, model), ParameterStatus::Ok);
            ASSERT_TRUE(setup->DefaultData());
        }
        gSensorSetup->SensorConnected(true);
        before = sim->registers(1, 0, 40);
        sim->clearRequestLog();
    }

    // Opens the wizard and shows it, as the user sees it.
    frmTRCalibrate& open() {
        wizard = std::make_unique<frmTRCalibrate>();
        wizard->show();
        QCoreApplication::processEvents();
        return *wizard;
    }

    bool closed() const { return !wizard->isVisible(); }

    // The one-shot requests the sensor saw from request `first` of its log on (the cyclic
    // reads of the live block left out).
    std::vector<Wire> wire(int first = 0) const {
        std::vector<Wire> out;
        const auto log = sim->requestLog();
        for (int i = first; i < log.size(); ++i) {
            const sim::RequestRecord& r = log[i];
            if (!(r.function == 3 && r.startRegister == clsModbus::TaskFirstRegister))
                out.push_back({r.function, r.startRegister, r.count, r.values});
        }
        return out;
    }

    std::vector<Box> shown() const {
        std::vector<Box> out;
        for (const auto& r : boxes.requests)
            out.push_back({r.boxType, r.caption, r.text});
        return out;
    }

    // Fails the next requests touching registers first..last (`skip` of them pass first).
    int failRegisters(int first, int last, int function = 0, int skip = 0) {
        sim::FaultRule rule;
        rule.function = function;
        rule.firstRegister = first;
        rule.lastRegister = last;
        rule.skip = skip;
        rule.times = 1;
        rule.fault = sim::Fault::exception(2);
        return sim->addFault(rule);
    }

    // One sample as the cyclic read leaves it in the Sensor set-up, handed to the wizard.
    void sample(int counts, int cycle, uint16_t statusBits = 0x0400, int pulseWidths = 120) {
        const int16_t block[8] = {
            int16_t(uint16_t(counts)), int16_t(statusBits | (cycle & 0xFF)),     0, 0, 0, 100,
            int16_t(uint16_t(counts)), int16_t((pulseWidths << 8) | pulseWidths)};
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(gSensorSetup->SetIntRawData(520 + i, block[i], false));
        gSensorSetup->DecodeLiveFields();
        wizard->NewData();
    }

    // A reset's first sample, then the five the statistics skip, then one counted sample of
    // `counts`: the statistics hold that sample alone.
    void settle(int counts, int& cycle) {
        for (int i = 0; i < 7; ++i)
            sample(counts, ++cycle);
    }

    // From a fresh opening to step 2 with the average at `counts` (the limits removed, so any
    // distance will do).
    void reachStep2(int counts) {
        wizard->chkLimitRange->click();
        ASSERT_TRUE(wizard->LimitsRemoved());
        int cycle = 0;
        settle(counts, cycle);
        ASSERT_TRUE(wizard->Verified());
        wizard->cmdNext->click();
        ASSERT_EQ(wizard->CurrentStep(), 2);
    }

    static QString text(QLineEdit* box) { return box->text(); }
    // "G" for a green lamp, "R" for red, "-" for neither.
    static char lamp(const MyLabel* l) {
        return l->BackColor() == frmTRCalibrate::LampGreen ? 'G'
               : l->BackColor() == frmTRCalibrate::LampRed ? 'R'
                                                           : '-';
    }
};
