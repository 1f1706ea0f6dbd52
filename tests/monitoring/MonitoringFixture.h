#pragma once
// The live windows' world: temporary folders, the global objects with the preferences loaded,
// a Sensor set-up of a model's defaults whose live block the tests write, timers that tick only
// by hand, recorded message boxes, and a stand-in main window that carries the three live
// toggles (real toolbar items) and records their State calls.
#include "platform/HiResTimer.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/TestFolders.h"
#include "ui/clsToolBarItem.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Live register values of the Sensor set-up: distances in counts, cycle count 0 to 255.
struct LiveValues {
    int distance = 0;
    int raw = 0;
    int cycle = 0;
    int voltage = 0; // 4100 = 10 V
    int current = 0; // 4100 = 20 mA
    int outputStatus = 0;
};

// The main window as the live windows see it: an object named "frmMainNew" with the three
// toggles. Switching a toggle off closes its shown window, as the main window's toggle handler
// does; every State call is recorded.
class StandInMain : public QWidget {
public:
    StandInMain() {
        setObjectName(QStringLiteral("frmMainNew"));
        for (const char* name : {"tbrStatistics", "tbrStripChart", "tbrLargeDisplay"}) {
            auto* toggle = new clsToolBarItem(this);
            toggle->setObjectName(QString::fromLatin1(name));
            toggle->Init(QStringLiteral("TOGGLE"), QStringLiteral("ON"), nullptr, nullptr);
            const QString window = QString::fromLatin1(name) == "tbrStatistics" ? "frmStatistics"
                                   : QString::fromLatin1(name) == "tbrStripChart"
                                       ? "frmStripChart"
                                       : "frmLargeDisplay";
            QObject::connect(toggle, &clsToolBarItem::OnChange, this,
                             [this, name, window](bool state, bool) {
                                 calls[name].push_back(state);
                                 if (state)
                                     return;
                                 auto* w = qobject_cast<QWidget*>(WindowRegistry::find(window));
                                 if (w && w->isVisible()) {
                                     WindowRegistry::remove(w);
                                     w->close();
                                     w->deleteLater();
                                 }
                             });
            toggles[name] = toggle;
        }
        gMainForm = this;
    }
    ~StandInMain() override {
        if (gMainForm == this)
            gMainForm = nullptr;
    }
    std::map<std::string, clsToolBarItem*> toggles;
    std::map<std::string, std::vector<bool>> calls;
};

class MonitoringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gPreferences->Load());
        gFormBackColor = gPreferences->LongParameter(Pref::SystemHeaderBackground);
        useModel(0);
    }

    // The Sensor set-up holds the model's defaults.
    static void useModel(short model) {
        ASSERT_EQ(gSensorSetup->Parameter(99, model), ParameterStatus::Ok);
        ASSERT_TRUE(gSensorSetup->DefaultData());
    }
    static void setUnit(short unit) { gPreferences->IntParameter(Pref::DistanceUnits, unit); }
    static void setSensor(short n, double value) {
        ASSERT_EQ(gSensorSetup->Parameter(n, value), ParameterStatus::Ok) << n;
    }

    // Writes the live block of the Sensor set-up as the cyclic read would.
    static void live(const LiveValues& v) {
        clsSensor& s = *gSensorSetup;
        const auto word = [&s](int reg, int value) {
            ASSERT_TRUE(s.SetIntRawData(reg, int16_t(uint16_t(value)), false));
        };
        word(520, v.distance);
        word(521, v.cycle & 0xFF);
        word(522, v.voltage);
        word(523, v.current);
        word(524, v.outputStatus);
        word(526, v.raw);
        s.DecodeLiveFields();
    }
    static void live(int distance, int cycle) { live(LiveValues{distance, distance, cycle}); }

    // Deferred deletes and posted events handled, as the message loop would.
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename W> W* open() {
        auto* w = new W;
        windows.push_back(w);
        w->show();
        return w;
    }

    void TearDown() override {
        for (auto& w : windows)
            delete w.data();
        settle();
    }

    ScopedTestFolders folders;
    GlobalObjects globals;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
    HiResTimer::ManualTicks manualTicks;
    StandInMain mainWindow;
    std::vector<QPointer<QWidget>> windows;
};
