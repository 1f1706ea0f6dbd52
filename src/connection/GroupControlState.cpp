/*
 * Builds Group Control's bus settings from the saved preferences, puts them on a Modbus object,
 * and owns the single global GroupControlState. ApplyTo chooses port type 2 with address and port
 * when UseIP is set, otherwise port type 1 with baud rate and port.
 */
#include "connection/GroupControlState.h"

#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsModbus.h"

GroupControlState* gGroupControlState = nullptr;

GroupConnection GroupConnection::FromPreferences() {
    GroupConnection c;
    // Without preferences the defaults stand: serial, port 0, baud rate 0.
    if (!gPreferences)
        return c;
    c.UseIP = gPreferences->BoolParameter(Pref::CommunicationsUseIP);
    c.CommPort = gPreferences->IntParameter(Pref::CommunicationsCommPort);
    c.BaudIndex = gPreferences->IntParameter(Pref::CommunicationsBaudrate);
    c.IPAddress = gPreferences->StrParameter(Pref::CommunicationsIPAddress);
    c.IPPort = gPreferences->IntParameter(Pref::CommunicationsIPPort);
    // The rate is only derived for serial, so a TCP connection keeps BaudRate 0.
    if (!c.UseIP)
        c.BaudRate = Module1::BaudIndexToRate(c.BaudIndex);
    return c;
}

void GroupConnection::ApplyTo(clsModbus& modbus) const {
    if (UseIP) {
        modbus.PortType(2);
        modbus.ipAddress(IPAddress);
        modbus.IPPort(IPPort);
    } else {
        modbus.PortType(1);
        modbus.BaudRate(BaudRate);
        modbus.ComPort(CommPort);
    }
}

GroupControlState::GroupControlState() = default;
GroupControlState::~GroupControlState() = default;

// The same sensor is returned on every later call and is freed with the state.
clsSensor& GroupControlState::AlternateSource() {
    if (!m_alternateSource)
        m_alternateSource = std::make_unique<clsSensor>();
    return *m_alternateSource;
}

// A second Create keeps the existing state.
void GroupControlState::Create() {
    if (!gGroupControlState)
        gGroupControlState = new GroupControlState;
}

// Calling it twice does no harm, since deleting null does nothing.
void GroupControlState::Destroy() {
    delete gGroupControlState;
    gGroupControlState = nullptr;
}
