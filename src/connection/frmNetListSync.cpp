// Group Control: the test for a running SYNC master and the switch of master SYNC off and on
// for every sensor of the bus (broadcasts to address 0, which nothing answers).
#include "connection/GroupControlState.h"
#include "connection/frmNetList.h"

#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ScreenPointer.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSyncControl = QStringLiteral("Master SYNC Control");

// The listening: what arrives in the first moments after the port opened is thrown away, then
// up to this many short pauses, each followed by a read that does not wait.
constexpr int kSettleMs = 150;
constexpr int kListenReads = 200;
constexpr int kListenPauseMs = 10;

// Each attempt sends a burst of MasterOff broadcasts and then re-runs the SYNC test. The loop
// stops early once the test no longer hears traffic, so at most 5 × 50 = 250 commands go out.
constexpr int kOffAttempts = 5;
constexpr int kOffPauseMs = 50;
constexpr int kOffCommands = 50;
constexpr int kOffCommandPauseMs = 10;
constexpr int kOnCommands = 10;

} // namespace

// The test runs after the switch so the status text and MasterActive show the result. If
// BeginGroupOperation refuses, nothing is sent and EndGroupOperation is not called.
void frmNetList::cmdMasterOff_Click() {
    if (!BeginGroupOperation())
        return;
    ApplyConnection();
    MasterSyncOff();
    TestMasterSync();
    EndGroupOperation();
}

void frmNetList::cmdMasterOn_Click() {
    if (!BeginGroupOperation())
        return;
    ApplyConnection();
    MasterSyncOn();
    TestMasterSync();
    EndGroupOperation();
}

// With TCP/IP in use, or before the startup check is done, this returns at once and MasterActive
// keeps its old value. MasterSyncOff's loop then keeps going on that value until its attempts run
// out.
void frmNetList::TestMasterSync() {
    GroupControlState& s = State();
    if (s.Connection.UseIP || !m_startupCheckDone)
        return;
    m_syncTestRunning = true;
    SetMasterStatusText(QStringLiteral("Testing If Master SYNC Present..."));
    // A port that will not open reports OFF in the status text, but MasterActive is left as it
    // was.
    if (!gComPort || !gComPort->OpenComPort(s.Connection.CommPort, s.Connection.BaudRate)) {
        Module1::ShowWarning(BoxError, kSyncControl,
                             QStringLiteral("Error opening port for SYNC test."));
        SetMasterStatusText(QStringLiteral("Master SYNC = OFF!"));
        m_syncTestRunning = false;
        return;
    }
    // Whatever arrived during the first 150 ms after opening is read and discarded, so it cannot
    // count as master traffic.
    Wait::yieldFor(kSettleMs);
    (void)gComPort->ReadComString();

    const short keptPointer = ScreenPointer::MousePointer();
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    bool heard = false;
    // Up to 200 pauses of 10 ms, roughly two seconds plus read time. The first non-empty read
    // counts as a master talking and ends the listening early.
    for (int n = 0; n < kListenReads && !heard; ++n) {
        Wait::yieldFor(kListenPauseMs);
        heard = !gComPort->ReadComString().isEmpty();
    }
    ScreenPointer::SetMousePointer(keptPointer);
    gComPort->CloseComPort();

    // MasterSyncOff's retry loop and the parameter transfer's refusal both read this result.
    s.MasterActive = heard;
    SetMasterStatusText(heard ? QStringLiteral("Master SYNC = ON!")
                              : QStringLiteral("Master SYNC = OFF!"));
    m_syncTestRunning = false;
    emit MasterSyncTested(heard);
}

void frmNetList::MasterSyncOff() {
    if (!gModbus || !gTimeouts || !gSensorSetup)
        return;
    GroupControlState& s = State();
    int attemptsLeft = kOffAttempts;
    while (s.MasterActive && attemptsLeft > 0) {
        Wait::yieldFor(kOffPauseMs);
        // Address 0 is a broadcast that no sensor answers, so the quick timeout is enough.
        if (gModbus->OpenBus(0, gTimeouts->QuickTimeout())) {
            for (int n = 0; n < kOffCommands; ++n) {
                (void)gSensorSetup->MasterOff();
                Wait::yieldFor(kOffCommandPauseMs);
            }
            // The bus is closed before the test because the test opens the serial port itself.
            gModbus->CloseBus();
            TestMasterSync();
            --attemptsLeft;
        } else {
            MessageService::plainMessageBox(QStringLiteral("Master Off MBOpen Error"));
            Module1::ShowWarning(BoxError, kSyncControl,
                                 QStringLiteral("Error Opening Modbus while attempting to ") +
                                     kCrLf + QStringLiteral("turn SYNC OFF."));
            // A failed open ends the loop at once; the plain message box and the warning are both
            // shown.
            attemptsLeft = 0;
        }
    }
}

void frmNetList::MasterSyncOn() {
    if (!gModbus || !gTimeouts || !gSensorSetup)
        return;
    if (!gModbus->OpenBus(0, gTimeouts->QuickTimeout())) {
        Module1::ShowWarning(BoxError, kSyncControl,
                             QStringLiteral("Error Opening Modbus while attempting to ") + kCrLf +
                                 QStringLiteral("turn SYNC ON."));
        return;
    }
    // Ten MasterOn broadcasts go out back to back, with no pauses between them, unlike the off
    // burst.
    for (int n = 0; n < kOnCommands; ++n)
        (void)gSensorSetup->MasterOn();
    gModbus->CloseBus();
}
