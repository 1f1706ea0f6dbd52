/*
 * Fills the four time-outs from the transport preferences: a Bluetooth link takes them all from
 * the store, with the three request time-outs equal, while TCP/IP and a serial line get fixed
 * values.
 */
#include "transport/clsTimeouts.h"

#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

void clsTimeouts::SetTimeouts() {
    const clsTollvaneINI* p = gPreferences;
    if (p && p->BoolParameter(Pref::CommunicationsUseBluetooth)) {
        const short t = p->IntParameter(Pref::CommunicationsBluetoothTimeout);
        m_GeneralTimeout = t;
        m_QuickTimeout = t;
        m_FastTimeout = t;
        m_UpdateRateTimeout = p->IntParameter(Pref::CommunicationsBluetoothPollRate);
    } else if (p && p->BoolParameter(Pref::CommunicationsUseIP)) {
        m_GeneralTimeout = 5000;
        m_QuickTimeout = 5000;
        m_FastTimeout = 5000;
        // TCP/IP waits longer than a serial line at every level, e.g. 5000 ms against 1500 ms for
        // the general time-out.
        m_UpdateRateTimeout = 500;
    } else {
        m_GeneralTimeout = 1500;
        m_QuickTimeout = 1000;
        m_FastTimeout = 500;
        m_UpdateRateTimeout = 25;
    }
}
