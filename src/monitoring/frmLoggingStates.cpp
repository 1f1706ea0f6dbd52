// The logger's toolbar, its three state handlers and the toolbar commands.
#include "monitoring/frmLogging.h"

#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "ui/CaptionLabel.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/PictureButton.h"
#include "ui/clsToolBarItem.h"

#include <limits>

// ---- Toolbar ----------------------------------------------------------------------------------

void frmLogging::BuildLoggerToolbar() {
    // Each row gives the member to fill, the object name, the picture button, the object name of
    // the caption label inside FraToolbar, and the item's type and starting state as text for
    // Init.
    const struct {
        clsToolBarItem* frmLogging::*item;
        const char* name;
        PictureButton* button;
        const char* label;
        const char* type;
        const char* state;
    } items[] = {
        {&frmLogging::tbrOpen, "tbrOpen", SftButtonOpen, "lblButtonOpen", "OneShot", "Off"},
        {&frmLogging::tbrSave, "tbrSave", SftButtonSave, "lblButtonSave", "OneShot", "Off"},
        {&frmLogging::tbrBOF, "tbrBOF", SftButtonBOF, "lblButtonBOF", "OneShot", "Off"},
        {&frmLogging::tbrRecord, "tbrRecord", SftButtonRecord, "lblButtonRecord", "Group", "Off"},
        {&frmLogging::tbrStop, "tbrStop", SftButtonStop, "lblButtonStop", "Group", "On"},
        {&frmLogging::tbrPlay, "tbrPlay", SftButtonPlay, "lblButtonPlay", "Group", "Off"},
        {&frmLogging::tbrFastForward, "tbrFastForward", SftButtonFastForward,
         "lblButtonFastForward", "OneShot", "Off"},
        {&frmLogging::tbrExit, "tbrExit", SftButtonExit, "lblButtonExit", "OneShot", "Off"},
    };
    // Each item is parented to the form, initialised with its button and the label found by name
    // under FraToolbar, then stored through the member pointer. The tbr members are therefore
    // usable only after this loop.
    for (const auto& i : items) {
        auto* item = new clsToolBarItem(this);
        item->setObjectName(QString::fromLatin1(i.name));
        item->Init(QString::fromLatin1(i.type), QString::fromLatin1(i.state), i.button,
                   FraToolbar->findChild<CaptionLabel*>(QString::fromLatin1(i.label)));
        this->*i.item = item;
    }
    // Record, Stop and Play, the three items created with the Group type, each get the other two
    // as peers.
    tbrRecord->AddPeer(tbrStop);
    tbrRecord->AddPeer(tbrPlay);
    tbrStop->AddPeer(tbrRecord);
    tbrStop->AddPeer(tbrPlay);
    tbrPlay->AddPeer(tbrRecord);
    tbrPlay->AddPeer(tbrStop);

    // The three group items report state changes through OnChange; the one-shot items report
    // presses through Fire.
    connect(tbrRecord, &clsToolBarItem::OnChange, this, &frmLogging::tbrRecord_OnChange);
    connect(tbrStop, &clsToolBarItem::OnChange, this, &frmLogging::tbrStop_OnChange);
    connect(tbrPlay, &clsToolBarItem::OnChange, this, &frmLogging::tbrPlay_OnChange);
    connect(tbrFastForward, &clsToolBarItem::Fire, this, &frmLogging::tbrFastForward_Fire);
    connect(tbrBOF, &clsToolBarItem::Fire, this, &frmLogging::tbrBOF_Fire);
    connect(tbrOpen, &clsToolBarItem::Fire, this, &frmLogging::tbrOpen_Fire);
    connect(tbrSave, &clsToolBarItem::Fire, this, &frmLogging::tbrSave_Fire);
    connect(tbrExit, &clsToolBarItem::Fire, this, &frmLogging::tbrExit_Fire);

    // The start-up state matches Stop with no log open: only Record and Stop are enabled, and Stop
    // is on. Exit is left as Init set it.
    for (clsToolBarItem* item : {tbrBOF, tbrFastForward, tbrSave, tbrOpen, tbrPlay})
        item->setEnabled(false);
    tbrStop->setEnabled(true);
    tbrRecord->setEnabled(true);
    tbrStop->setState(true);
}

// Record is allowed only while gCurrentView is 1 and the connection has not ended.
void frmLogging::EnableRecordForSpace() {
    tbrRecord->setEnabled(gCurrentView == 1 && !ConnectionEnded());
}

// True only after a sensor had been connected and now either there is no gSensorSetup or it
// reports no connection. Before the first connection this stays false, so Record is not blocked at
// start.
bool frmLogging::ConnectionEnded() const {
    return sensorWasConnected_ && (!gSensorSetup || !gSensorSetup->SensorConnected());
}

// Save, Play and BOF need an open log, while Open is always enabled here. This runs on entry to
// Stop and on Stop or Init events while stopped.
void frmLogging::RefreshButtons() {
    EnableRecordForSpace();
    const bool open = store_.IsLogOpen();
    tbrSave->setEnabled(open);
    tbrPlay->setEnabled(open);
    tbrBOF->setEnabled(open);
    tbrOpen->setEnabled(true);
}

// ---- States -----------------------------------------------------------------------------------

void frmLogging::Change(int16_t& MyEvent) {
    switch (machine_.PState()) {
    case LoggerState::Stop:
        StateStop(MyEvent);
        break;
    case LoggerState::Play:
        StatePlay(MyEvent);
        break;
    case LoggerState::Record:
        StateRecord(MyEvent);
        break;
    default:
        break;
    }
}

// Each handler acts on machine_.Section(). Body handles an event and may name the next state with
// NState, while Entry and Exit set up and take down that state's controls.
void frmLogging::StateStop(int16_t MyEvent) {
    switch (machine_.Section()) {
    case clsStateMachine::Body:
        if (MyEvent == LoggerEvent::Record) {
            machine_.NState(LoggerState::Record);
        } else if (MyEvent == LoggerEvent::Play) {
            machine_.NState(LoggerState::Play);
        } else if (MyEvent == LoggerEvent::Stop || MyEvent == LoggerEvent::Init) {
            RefreshButtons();
            speed_ = 1;
        }
        break;
    // Leaving Stop locks the rate, the page width, Save and Open, so neither the log nor its
    // settings can change during a recording or playback.
    case clsStateMachine::Exit:
        numLoggingRate->setEnabled(false);
        cboPageWidth->setEnabled(false);
        tbrSave->setEnabled(false);
        tbrOpen->setEnabled(false);
        break;
    // Entry brings back the editable settings and resets the speed to 1.
    case clsStateMachine::Entry:
        RefreshButtons();
        numLoggingRate->setEnabled(true);
        cboPageWidth->setEnabled(true);
        speed_ = 1;
        // Stopped, the timer refreshes nothing: show the state it stopped in once.
        RefreshLoggerStatus();
        break;
    default:
        break;
    }
}

// Only Stop leads out of Play; other events are ignored in its Body.
void frmLogging::StatePlay(int16_t MyEvent) {
    switch (machine_.Section()) {
    case clsStateMachine::Body:
        if (MyEvent == LoggerEvent::Stop)
            machine_.NState(LoggerState::Stop);
        break;
    // Clearing playing_ stops the timer tick from stepping the playback.
    case clsStateMachine::Exit:
        playing_ = false;
        tbrBOF->setEnabled(false);
        tbrFastForward->setEnabled(false);
        break;
    // Setting playing_ makes the timer tick step through the log. Record is disabled so that a
    // recording cannot start during playback.
    case clsStateMachine::Entry:
        tbrRecord->setEnabled(false);
        tbrBOF->setEnabled(true);
        tbrFastForward->setEnabled(true);
        tbrStop->setEnabled(true);
        tbrPlay->setEnabled(true);
        playing_ = true;
        break;
    default:
        break;
    }
}

// As in Play, only Stop leads out of Record.
void frmLogging::StateRecord(int16_t MyEvent) {
    switch (machine_.Section()) {
    case clsStateMachine::Body:
        if (MyEvent == LoggerEvent::Stop)
            machine_.NState(LoggerState::Stop);
        break;
    // recording_ is cleared before the store ends the recording, so the tick adds no record after
    // EndRecording.
    case clsStateMachine::Exit:
        recording_ = false;
        store_.EndRecording();
        break;
    case clsStateMachine::Entry: {
        tbrPlay->setEnabled(false);
        // The range comes from loggedSetup_ when there is one, with 32 as the maximum and 31 as
        // the minimum; otherwise it comes from the header of the current log.
        LogRecordingSetup setup;
        setup.LoggingRate = loggingRate_;
        setup.PageWidth = pageWidth_;
        setup.GridDivisions = gridDivisions_;
        if (loggedSetup_) {
            setup.MaxRange = loggedSetup_->Parameter(32);
            setup.MinRange = loggedSetup_->Parameter(31);
        } else {
            setup.MaxRange = store_.Header().MaxRange;
            setup.MinRange = store_.Header().MinRange;
        }
        // recording_ takes the store's answer. When it is false, the tick adds no records and
        // neither the elapsed time nor the chart is reset.
        recording_ = store_.StartRecording(setup);
        if (recording_) {
            elapsedTime_ = 0;
            ResetLoggerChart();
        }
        break;
    }
    default:
        break;
    }
}

// ---- Toolbar commands -------------------------------------------------------------------------

void frmLogging::tbrRecord_OnChange(bool State, bool) {
    if (!State || exiting_)
        return;
    if (machine_.PState() == LoggerState::Record)
        tbrStop->setState(true); // ends the recording
    else
        machine_.StateMachine(LoggerEvent::Record);
}

void frmLogging::tbrStop_OnChange(bool State, bool) {
    // Stop stays open to Exit, which ends a recording or playback with it.
    if (State)
        machine_.StateMachine(LoggerEvent::Stop);
}

// Pressing Play while already playing resets the speed to 1 rather than restarting the playback.
void frmLogging::tbrPlay_OnChange(bool State, bool) {
    if (!State || exiting_)
        return;
    if (machine_.PState() == LoggerState::Play)
        speed_ = 1;
    else
        machine_.StateMachine(LoggerEvent::Play);
}

// Each press raises speed_ by one, capped at the int16_t maximum, so 1 becomes 2, then 3. Each
// playback step passes speed_ to the store.
void frmLogging::tbrFastForward_Fire() {
    if (exiting_)
        return;
    if (speed_ < std::numeric_limits<int16_t>::max())
        ++speed_;
}

// With a log open, the first page is loaded from it. Otherwise the chart is cleared, and both the
// time and the play position return to 0.
void frmLogging::ShowFirstPage() {
    if (store_.IsLogOpen()) {
        LoadLogPage();
    } else {
        ResetLoggerChart();
        elapsedTime_ = 0;
        store_.setPlayPosition(0);
    }
}

// BOF works only in Stop or Play. From Play, Stop is turned on first and pending events are
// processed; an exit or unload during that wait ends the command.
void frmLogging::tbrBOF_Fire() {
    if (exiting_)
        return;
    const uint8_t state = machine_.PState();
    if (state != LoggerState::Stop && state != LoggerState::Play)
        return;
    if (state == LoggerState::Play) {
        tbrStop->setState(true);
        Wait::doEvents();
        if (exiting_ || unloaded_)
            return;
    }
    ShowFirstPage();
    // The start-of-log mark is set only when a log is open.
    if (store_.IsLogOpen())
        startOfLog_ = true;
    RefreshLoggerStatus();
}

// Exit runs in steps: it stops whatever is running, disables every button, lets pending events
// run, then sets exitRequested_. The timer tick turns that flag into the close on a later tick.
void frmLogging::tbrExit_Fire() {
    if (exiting_ || unloaded_)
        return;
    // exiting_ is set first, so Record, Play, Open, Save, BOF and FastForward ignore presses while
    // the Stop below is processed.
    exiting_ = true;
    tbrStop->setState(true);
    // Nothing but the close from here on: a recording started now would never get its header.
    for (clsToolBarItem* item :
         {tbrOpen, tbrSave, tbrBOF, tbrRecord, tbrStop, tbrPlay, tbrFastForward, tbrExit})
        item->setEnabled(false);
    Wait::doEvents();
    exitRequested_ = true;
}
