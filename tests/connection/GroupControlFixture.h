#pragma once
// Group Control's world: the program's global objects from their owner (with Group Control's
// state), the simulated bus on a pty pair mapped to a COM number and on TCP loopback, time-outs
// of a second, and recorded message boxes and file dialogs.
#include "SensorRegisters.h"
#include "SimulatedSensor.h"
#include "connection/GroupControlState.h"
#include "connection/frmNetList.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "sensor/modComboOption.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/SimBus.h"
#include "support/TestFolders.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/FileDialogService.h"
#include "ui/MyLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}

// One recorded box.
struct GroupBox {
    MessageService::BoxKind kind;
    short type;
    QString caption;
    QString text;
    bool operator==(const GroupBox&) const = default;
};
inline void PrintTo(const GroupBox& b, std::ostream* os) {
    *os << "{" << int(b.kind) << ", type " << b.type << ", \"" << b.caption.toStdString()
        << "\", \"" << b.text.toStdString() << "\"}";
}

class GroupControlFixture : public ::testing::Test {
public:
    static constexpr short kSimPort = 41;
    // Every empty address of a scan costs two of them; a sensor's reply on a loaded machine
    // (other tests, sanitizers) must still come well within one.
    static constexpr short kTimeoutMs = 1000;
    static inline const QString kCrLf = QStringLiteral("\r\n");

    ScopedTestFolders folders;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder boxGuard{&boxes};
    FileDialogService::ScriptedResponder fileDialogs;
    FileDialogService::ScopedResponder fileGuard{&fileDialogs};
    std::unique_ptr<GlobalObjects> globals;
    std::unique_ptr<sim::SimulatedSensor> sim;
    long savedBackColor = 0;

    void SetUp() override {
        globals = std::make_unique<GlobalObjects>();
        ASSERT_NE(gGroupControlState, nullptr);
        gPreferences->Load(); // no file yet: every preference at its default
        gModelNames = modComboOption::ParameterOptionList(99);
        savedBackColor = gFormBackColor;
        gFormBackColor = gPreferences->LongParameter(Pref::SystemHeaderBackground);
        // The same time-out for every transport: the Bluetooth settings give their own.
        gPreferences->BoolParameter(Pref::CommunicationsUseBluetooth, true);
        gPreferences->IntParameter(Pref::CommunicationsBluetoothTimeout, kTimeoutMs);
        gPreferences->IntParameter(Pref::CommunicationsBluetoothOpenDelay, 0);
        gPreferences->IntParameter(Pref::CommunicationsBluetoothCloseDelay, 0);
        // Taken now, as the main window takes them at load: a test that opens Group Control's
        // dialogs without its window would otherwise run on the component's floor of 10 ms,
        // which a sensor on a loaded machine does not always meet.
        gTimeouts->SetTimeouts();
        gModbus->MB()->setBroadcastTurnaroundMs(5);
    }

    void TearDown() override {
        if (gModbus)
            gModbus->CloseBus();
        sim.reset();
        ComPortMap::instance().removeEntry(kSimPort);
        globals.reset();
        gModelNames.clear();
        gFormBackColor = savedBackColor;
    }

    // The simulated bus with sensors of model 1000 at `addresses`, on a pty pair and on a TCP
    // port of at most four digits; the window's connection preferences point at it.
    void startBus(const QVector<int>& addresses, bool overIP) {
        sim::SimOptions options;
        options.tcp = true;
        options.pty = true;
        options.addresses = addresses;
        sim = startSimOnFourDigitPort(options);
        ASSERT_TRUE(sim) << "no TCP port free for the simulator";
        ComPortMap::instance().addEntry(kSimPort, sim->ptyPath());
        gPreferences->IntParameter(Pref::CommunicationsCommPort, kSimPort);
        gPreferences->IntParameter(Pref::CommunicationsBaudrate, 4);
        gPreferences->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("127.0.0.1"));
        gPreferences->IntParameter(Pref::CommunicationsIPPort, short(sim->tcpPort()));
        useIP(overIP);
    }

    void useIP(bool on) { gPreferences->BoolParameter(Pref::CommunicationsUseIP, on); }

    void scanRange(short start, short limit) {
        gPreferences->IntParameter(Pref::GroupControlScanAddressStart, start);
        gPreferences->IntParameter(Pref::GroupControlScanAddressLimit, limit);
    }

    // The window shown as the main window shows it, once its start-up check has run.
    std::unique_ptr<frmNetList> openWindow() {
        auto w = std::make_unique<frmNetList>();
        w->show();
        EXPECT_TRUE(Wait::until([&] { return w->StartupCheckDone() && !w->GroupBusy(); }, 20000));
        return w;
    }

    // Opens the window and scans the range; the window stays open.
    std::unique_ptr<frmNetList> openAndScan(short start, short limit) {
        scanRange(start, limit);
        auto w = openWindow();
        button(*w, "cmdScanCP")->click();
        return w;
    }

    static QPushButton* button(QWidget& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QCheckBox* box(QWidget& w, int index) {
        return w.findChild<QCheckBox*>(QStringLiteral("chkID(%1)").arg(index));
    }
    static QCheckBox* checkBox(QWidget& w, const char* name) {
        return w.findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    static bool shown(QWidget& w, const char* name) {
        auto* c = w.findChild<QWidget*>(QString::fromLatin1(name));
        return c && c->isVisibleTo(&w);
    }
    static QString status(QWidget& w) {
        return w.findChild<MyLabel*>(QStringLiteral("lblMasterStatus"))->Caption();
    }
    static QString text(QWidget& w, const char* name) {
        return w.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }

    // The captions of the list's shown boxes, in box order.
    static QStringList listed(QWidget& w) {
        QStringList out;
        for (int i = 0; i < GroupControlState::MaxSensors; ++i)
            if (box(w, i)->isVisibleTo(&w))
                out << box(w, i)->text();
        return out;
    }

    std::vector<GroupBox> recorded() const {
        std::vector<GroupBox> out;
        for (const auto& r : boxes.requests)
            out.push_back({r.kind, r.boxType, r.caption, r.text});
        return out;
    }

    // The addresses a request of `function` went to, since the log was last cleared.
    std::set<int> addressesAsked(int function = 3) const {
        std::set<int> out;
        for (const auto& r : sim->requestLog())
            if (r.function == function)
                out.insert(r.address);
        return out;
    }

    // Broadcast writes of `command` to the command register.
    int broadcasts(uint16_t command) const {
        int n = 0;
        for (const auto& r : sim->requestLog())
            if (r.address == 0 && r.function == 16 && r.startRegister == sim::reg::kCommand &&
                r.values == QVector<uint16_t>{command})
                ++n;
        return n;
    }

    // The set-up registers of a sensor that a transfer or load may change: the active set-up and
    // the output configuration and indicators.
    QVector<uint16_t> setupRegisters(int address) const {
        QVector<uint16_t> out = sim->registers(address, 0, 64);
        out << sim->registerValue(address, 768) << sim->registerValue(address, 773);
        return out;
    }

    // Every entry of a folder, hidden ones too, by name: a file with its contents, a folder
    // as "<folder>".
    static std::map<QString, QByteArray> folderContents(const QString& path) {
        std::map<QString, QByteArray> out;
        for (const QFileInfo& e : QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
            QFile f(e.filePath());
            out[e.fileName()] =
                e.isDir()
                    ? QByteArray("<folder>")
                    : (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        }
        return out;
    }

    // Runs `action` every few milliseconds while the code under test waits, until it returns
    // true; stops with the guard.
    struct Poller {
        QTimer timer;
        explicit Poller(std::function<bool()> action, int intervalMs = 5) {
            QObject::connect(&timer, &QTimer::timeout, [this, action] {
                if (action())
                    timer.stop();
            });
            timer.start(intervalMs);
        }
    };
};
