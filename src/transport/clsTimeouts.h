#pragma once
// The four communication time-outs (ms), chosen by transport from the preferences: a Bluetooth
// serial link takes its own from the preferences, TCP/IP and a plain serial line fixed ones.
// All are 0 until SetTimeouts runs.

class clsTimeouts {
public:
    short GeneralTimeout() const { return m_GeneralTimeout; }
    short QuickTimeout() const { return m_QuickTimeout; }
    short FastTimeout() const { return m_FastTimeout; }
    short UpdateRateTimeout() const { return m_UpdateRateTimeout; }

    // Reads the transport preferences through gPreferences (a missing store reads as a serial
    // line). Bluetooth wins over TCP/IP when both are set.
    void SetTimeouts();

private:
    short m_GeneralTimeout = 0;
    short m_QuickTimeout = 0;
    short m_FastTimeout = 0;
    short m_UpdateRateTimeout = 0;
};
