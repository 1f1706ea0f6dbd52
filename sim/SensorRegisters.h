#pragma once
// The sensor's holding-register map as the simulated sensor needs it.
#include <cstdint>

namespace sim::reg {

inline constexpr int kCount = 1537; // registers 0 .. 1536

inline constexpr int kConfig0 = 0;    // bits 2-0: 1 Modbus, 4 ASCII streaming; bit 4 RAM refresh
inline constexpr int kActiveEnd = 63; // active set-up 0 .. 63
inline constexpr int kDefaultsFirst = 64; // stored defaults 64 .. 127
inline constexpr int kMinRange = 7;
inline constexpr int kMaxRange = 8;
inline constexpr int kAnalogMinEndpoint = 9;
inline constexpr int kAnalogMaxEndpoint = 10;
inline constexpr int kAnalogVMin = 11;
inline constexpr int kAnalogVMax = 12;
inline constexpr int kAnalogIMin = 13;
inline constexpr int kAnalogIMax = 14;
inline constexpr int kSwitch1Config = 15;
inline constexpr int kSwitch1Setpoint = 16;
inline constexpr int kSwitch1Hysteresis = 17;
inline constexpr int kSwitch2Config = 21;
inline constexpr int kSwitch2Setpoint = 22;
inline constexpr int kSwitch2Hysteresis = 23;
inline constexpr int kMasterSlave = 27; // bits 5-4: 0 none, 1 master, 2 slave
inline constexpr int kDescription = 48; // 48 .. 63

inline constexpr int kRamBase = 256; // RAM copy: 256 + n mirrors n
inline constexpr int kUnlock = 312;  // write-only

inline constexpr int kOutputControl = 512; // bit 2: analog outputs manual, bit 3: switches manual
inline constexpr int kManualVoltage = 515;
inline constexpr int kManualCurrent = 516;
inline constexpr int kManualSwitches = 517;
inline constexpr int kLiveFirst = 520;
inline constexpr int kLiveDistance = 520;
inline constexpr int kLiveStatus = 521; // bits 7-0 cycle count, 8 delta teach, 10 reference ok
inline constexpr int kLiveVoltage = 522;
inline constexpr int kLiveCurrent = 523;
inline constexpr int kOutputStatus = 524; // 0x60 switch 1, 0x18 switch 2
inline constexpr int kTemperature = 525;  // quarter degrees Celsius
inline constexpr int kUnfilteredDistance = 526;
inline constexpr int kPulseWidths = 527;
inline constexpr int kLiveLast = 527;
inline constexpr int kCommand = 529;
inline constexpr int kFirmwareVersion = 530;
inline constexpr int kBootloaderVersion = 531;

inline constexpr int kOutputConfig = 768;
inline constexpr int kCalDistance = 769;
inline constexpr int kNetworkAddress = 770;
inline constexpr int kInterface = 771;
inline constexpr int kBaudCode = 772;
inline constexpr int kIndicators = 773;
inline constexpr int kModelId = 800;
inline constexpr int kHardwareVersion = 801;
inline constexpr int kSerialNumber = 802; // 802 high word, 803 low word
inline constexpr int kSerCommPassword = 832;
inline constexpr int kCalVoltage = 833;
inline constexpr int kCalCurrent = 834;
inline constexpr int kDistCal = 835;
inline constexpr int kCustomer = 864; // 864 .. 879
inline constexpr int kUserCurve = 1024;
inline constexpr int kUserCurveFlag = 1038; // bits 15-8
inline constexpr int kCurveUnits = 1039;    // 1039 .. 1043

// Words written to the command register.
inline constexpr uint16_t kCommandReset = 256;
inline constexpr uint16_t kCommandMasterOff = 259;
inline constexpr uint16_t kCommandMasterOn = 260;
inline constexpr uint16_t kCommandClearDeltaTeach = 272;

// Baud code of register 772 for a rate in bit/s; 0 for a rate the sensor does not know.
constexpr uint16_t baudCode(int rate) {
    switch (rate) {
    case 9600:
        return 103;
    case 19200:
        return 51;
    case 38400:
        return 25;
    case 57600:
        return 23;
    case 115200:
        return 21;
    default:
        return 0;
    }
}

// Rate in bit/s of a baud code; 0 for an unknown code.
constexpr int baudRate(uint16_t code) {
    switch (code) {
    case 103:
        return 9600;
    case 51:
        return 19200;
    case 25:
        return 38400;
    case 23:
        return 57600;
    case 21:
        return 115200;
    default:
        return 0;
    }
}

} // namespace sim::reg
