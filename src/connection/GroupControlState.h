#pragma once
// What Group Control keeps from one opening of its window to the next, for the whole run: the
// sensors found, the SYNC master state, the transfer source, the connection it works on and the
// connection dialog's last choice. The owner of the global objects creates it with them and
// releases it with them; the window rebuilds its controls from it at every opening.
#include "connection/frmConnectSensor.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class clsModbus;
class clsSensor;

// One sensor of the list, as the scan found it.
struct GroupSensorEntry {
    short Address = 0;
    short ModelIndex = 0; // parameter 99 as read at the scan
    QString Caption;      // the text shown on its check box
};

// The bus the window works on, serial or TCP/IP.
struct GroupConnection {
    bool UseIP = false;
    short CommPort = 0;
    short BaudIndex = 0;
    int32_t BaudRate = 0; // bit/s; set for a serial connection only
    QString IPAddress;
    short IPPort = 0;

    // The copy of the preferences UseIP, CommPort, Baudrate, IPAddress and IPPort.
    static GroupConnection FromPreferences();
    // Sets the Modbus object to this connection (opening the bus is the caller's).
    void ApplyTo(clsModbus& modbus) const;
};

class GroupControlState {
public:
    static constexpr int MaxSensors = 32;

    GroupControlState();
    ~GroupControlState();
    GroupControlState(const GroupControlState&) = delete;
    GroupControlState& operator=(const GroupControlState&) = delete;

    // The sensors found by the last scan, in scan order; entries from FoundCount on are unused.
    std::array<GroupSensorEntry, MaxSensors> FoundSensors{};
    short FoundCount = 0;

    GroupConnection Connection;
    bool ConnectionValid = false;
    QString ValidationTitle;
    QString ValidationText;
    short ScanStart = 1;
    short ScanLimit = 10;

    // A SYNC master was heard on the line at the last test.
    bool MasterActive = false;
    // What the connection dialog last handed back for Group Control.
    ConnectChoice ChosenConnection;
    // A listed sensor was chosen for the main window to connect to.
    bool DoQuickConnectOnExit = false;

    // The transfer source: the Workspace (false) or AlternateSource (true).
    bool UseAlternateSource = false;
    // Created on first use.
    clsSensor& AlternateSource();

    // gGroupControlState's creation and release, for the owner of the global objects.
    static void Create();
    static void Destroy();

private:
    std::unique_ptr<clsSensor> m_alternateSource;
};

// Created and released by the owner of the global objects (startup/modPublicClasses).
extern GroupControlState* gGroupControlState;
