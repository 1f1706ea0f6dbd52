#pragma once
// The logger window on the offscreen platform: its ticks fired by hand, the file dialogs
// scripted, the set-ups of the three views in the global pointers.
#include "LogFixture.h"
#include "monitoring/frmLogging.h"
#include "platform/HiResTimer.h"
#include "sensor/clsSensor.h"
#include "ui/ChoiceList.h"
#include "ui/FileDialogService.h"
#include "ui/MaskedEdit.h"
#include "ui/NumLed.h"
#include "ui/PictureButton.h"
#include "ui/StripChart.h"
#include "ui/WindowTable.h"
#include "ui/clsToolBarItem.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

class LoggerFixture : public LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        gSensorSetup = &sensorSetup;
        gWorkspaceSetup = &workspaceSetup;
        gFileSetup = &fileSetup;
        gFormBackColor = prefs.LongParameter(Pref::SystemHeaderBackground);
    }
    void TearDown() override {
        delete window.data();
        gSensorSetup = gWorkspaceSetup = gFileSetup = nullptr;
        gCurrentView = 0;
        LogFixture::TearDown();
    }

    // Opens the logger by name, as the main window does, from the given view.
    frmLogging& open(short view = 1) {
        gCurrentView = view;
        window = qobject_cast<frmLogging*>(WindowTable::create("frmLogging"));
        EXPECT_TRUE(window);
        window->show();
        return *window;
    }

    void tick(int ms = 50, int count = 1) {
        for (int i = 0; i < count && window; ++i)
            window->timLogging->Fire(ms);
    }
    // Lets the deferred deletion of a closed window happen.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Live block values in the Sensor set-up (counts, raw temperature), handed to the logger.
    void live(int distance, int unfiltered, int temperature, int cycle) {
        sensorSetup.RegisterImage[520] = int16_t(distance);
        sensorSetup.RegisterImage[521] = int16_t(cycle);
        sensorSetup.RegisterImage[525] = int16_t(temperature);
        sensorSetup.RegisterImage[526] = int16_t(unfiltered);
        sensorSetup.DecodeLiveFields();
        window->NewData();
    }

    // Which controls are enabled: Record, Stop, Play, Rewind, Speed, Save, Open, rate entry,
    // page list, Exit, as "1"/"0".
    std::string enabledControls() const {
        std::string s;
        for (clsToolBarItem* item :
             {window->tbrRecord, window->tbrStop, window->tbrPlay, window->tbrBOF,
              window->tbrFastForward, window->tbrSave, window->tbrOpen})
            s += item->Enabled() ? '1' : '0';
        s += window->numLoggingRate->isEnabled() ? '1' : '0';
        s += window->cboPageWidth->isEnabled() ? '1' : '0';
        s += window->tbrExit->Enabled() ? '1' : '0';
        return s;
    }

    // Opens a log file through the Open command.
    void openLog(const QString& file) {
        dialogs.answers.push_back(file);
        window->tbrOpen->setState(true);
    }
    int shownRecords() const { return int(window->Strip1->model().Points(1).size()); }

    HiResTimer::ManualTicks manualTicks;
    FileDialogService::ScriptedResponder dialogs;
    FileDialogService::ScopedResponder dialogGuard{&dialogs};
    clsSensor sensorSetup, workspaceSetup, fileSetup;
    QPointer<frmLogging> window;
};
