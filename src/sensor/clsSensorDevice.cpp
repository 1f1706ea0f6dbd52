// Device operations: moving a set-up between its register image and a sensor over the bus the
// caller opened on gModbus.
#include "sensor/clsSensor.h"

#include "platform/Numbers.h"
#include "sensor/UnlockWord.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"

#include <algorithm>
#include <memory>
#include <span>

namespace {

struct Block {
    short start;
    short count;
};

// The blocks of a full set-up read, in the order they go on the wire. The live words 520-527
// come from the cyclic task, the user curve from TestSensor.
constexpr Block kReadSensorBlocks[] = {
    {0, 32},   {32, 32},  {64, 32},  {96, 32},  // active set-up, stored defaults
    {512, 8},                                   // output control, manual values
    {530, 1},  {531, 1},  {532, 1},             // firmware, boot loader, (not decoded)
    {768, 32}, {800, 32}, {832, 32}, {864, 32}, // system block
};

constexpr short kOutputControl = 512;
constexpr short kManualVoltage = 515;
constexpr short kManualCurrent = 516;
constexpr short kManualSwitches = 517;
constexpr short kCommandRegister = 529;
constexpr short kFirmwareVersion = 530;
constexpr short kBootloaderVersion = 531;
constexpr short kUnlockRegister = 312;
constexpr short kOutputConfig = 768;
constexpr short kNetworkAddress = 770;
constexpr short kInterface = 771;
constexpr short kBaudCode = 772;
constexpr short kIndicators = 773;
constexpr short kModelIdRegister = 800;
// Model ID, hardware version and the serial number's two words.
constexpr short kIdentityCount = 4;
constexpr short kGainRegister = 29;
constexpr short kMasterSlaveRegister = 27;
constexpr short kUserCurveBlock = 1024;
constexpr short kUserCurveCount = 32;
constexpr short kUserCurveFlagRegister = 1038;
constexpr short kCurveUnitsRegister = 1039;
constexpr int kCurveUnitsLength = 10;
constexpr short kActiveCount = 64;
constexpr short kDefaultsFirst = 64;
constexpr short kHalf = 32;

constexpr int16_t kCommandReset = 256;
constexpr int16_t kCommandMasterOff = 259;
constexpr int16_t kCommandMasterOn = 260;
constexpr int16_t kCommandClearDeltaTeach = 272;

constexpr int16_t kOutputsManual = 12;
constexpr int16_t kAnalogManual = 4;
constexpr int16_t kSwitchesManual = 8;
constexpr double kManualFullScale = 4100;
constexpr double kMaxVolts = 10;
constexpr double kMaxMilliamps = 20;

// Firmware above this version carries a user curve.
constexpr int16_t kLastFirmwareWithoutUserCurve = 44;
constexpr int kTestDataReads = 25;

// Without a Modbus object there is no open bus: requests fail as on a port that is not open.
bool busRead(short first, short count, std::span<int16_t> image) {
    return gModbus && gModbus->ReadRegisters(first, count, image);
}

bool busWrite(short first, short count, std::span<const int16_t> image) {
    return gModbus && gModbus->WriteRegisters(first, count, image);
}

QString busText() {
    return gModbus ? gModbus->ErrorString()
                   : clsModbus::ModbusErrorText(ModbusMaster::PortNotOpened);
}

QString failure(const char* prefix, int reg) {
    return QLatin1String(prefix) + QString::number(reg) + busText();
}

// Manual analog value: 4100 is full scale; a half rounds to the even count.
int16_t manualCounts(double value, double fullScale) {
    return static_cast<int16_t>(Numbers::roundHalfEven(value / fullScale * kManualFullScale));
}

bool inManualRange(double value, double fullScale) {
    return value >= 0 && value <= fullScale; // NaN fails both
}

} // namespace

void clsSensor::ExpectOnBus() const {
    if (gModbus)
        gModbus->ExpectSensor(kModelIdRegister, kIdentityCount, RegisterImage);
}

bool clsSensor::ReadSensor() {
    // Read into a scratch image and take it over only when every block arrived, so a sensor
    // that stops answering half-way leaves this set-up as it was.
    auto scratch = std::make_unique<std::array<int16_t, RegisterCount>>(RegisterImage);
    for (const Block& b : kReadSensorBlocks) {
        if (!busRead(b.start, b.count, *scratch)) {
            ErrorString_ = failure("Reading Sensor Address ", b.start);
            return false;
        }
    }
    // Only the blocks read: live words that the cyclic task stored meanwhile stay current.
    for (const Block& b : kReadSensorBlocks)
        std::copy_n(scratch->begin() + b.start, b.count, RegisterImage.begin() + b.start);
    DecodeRawData();
    return true;
}

bool clsSensor::WriteSensorFLASH() {
    EncodeRawData();
    // The second half first, as the sensor expects; the stored defaults are not written.
    for (short start : {kHalf, short(0)}) {
        if (!busWrite(start, kHalf, RegisterImage)) {
            ErrorString_ = failure("Writing Sensor Address ", start);
            return false;
        }
    }
    return true;
}

bool clsSensor::WriteSensorCOMM() {
    EncodeRawData();
    if (RegisterImage[kNetworkAddress] == 0) {
        ErrorString_ = QStringLiteral("Sensor Address = ") + QStringLiteral("0") + busText();
        return false;
    }
    // The sensor's own interface code goes back unchanged: this operation never switches the
    // interface.
    if (!busRead(kInterface, 1, RegisterImage)) {
        ErrorString_ = failure("Writing Sensor Address ", kInterface);
        return false;
    }
    if (!busWrite(kNetworkAddress, 3, RegisterImage)) {
        ErrorString_ = failure("Writing Sensor Address ", kNetworkAddress);
        return false;
    }
    return true;
}

bool clsSensor::WriteSensorOUTPUTS() {
    EncodeRawData();
    for (short reg : {kOutputConfig, kIndicators}) {
        if (!busWrite(reg, 1, RegisterImage)) {
            ErrorString_ = failure("Writing Sensor Configuration ", reg);
            return false;
        }
    }
    return true;
}

bool clsSensor::WriteSensorINTERFACE() {
    EncodeRawData();
    return busWrite(kInterface, 1, RegisterImage);
}

bool clsSensor::WriteSensorGain() {
    EncodeRawData();
    return busWrite(kGainRegister, 1, RegisterImage);
}

bool clsSensor::WriteSensorRT() {
    EncodeRawData();
    return true;
}

void clsSensor::ClearDeltaTeach() {
    RegisterImage[kCommandRegister] = kCommandClearDeltaTeach;
    (void)busWrite(kCommandRegister, 1, RegisterImage);
}

void clsSensor::ResetSensor() {
    RegisterImage[kCommandRegister] = kCommandReset;
    (void)busWrite(kCommandRegister, 1, RegisterImage);
}

bool clsSensor::MasterOff() {
    rec_.SensorCommand = kCommandMasterOff;
    EncodeRawData();
    (void)busWrite(kCommandRegister, 1, RegisterImage);
    return false;
}

bool clsSensor::MasterOn() {
    rec_.SensorCommand = kCommandMasterOn;
    EncodeRawData();
    (void)busWrite(kCommandRegister, 1, RegisterImage);
    return false;
}

bool clsSensor::UnlockSensor() {
    if (!UnlockAllowed_)
        return true;
    // The word goes out from a buffer of its own: it must never stay in the image, which
    // register lists and reports show.
    std::array<int16_t, kUnlockRegister + 1> buffer{};
    buffer[kUnlockRegister] = static_cast<int16_t>(UnlockWord::value());
    for (int i = 0; i < 2; ++i)
        (void)busWrite(kUnlockRegister, 1, buffer);
    return true;
}

short clsSensor::TestSensor() {
    if (!busRead(kModelIdRegister, 1, RegisterImage))
        return 1;
    if (!modModelModule::IsValidModelID(RegisterImage[kModelIdRegister])) {
        unknownProductID = RegisterImage[kModelIdRegister];
        return 4;
    }
    if (!busRead(0, 1, RegisterImage))
        return 2;
    if (!busRead(kMasterSlaveRegister, 1, RegisterImage))
        return 3;
    rec_.ModelID = RegisterImage[kModelIdRegister];
    rec_.MasterSlaveMode = static_cast<uint8_t>(GetRegisterBits(kMasterSlaveRegister, 5, 2));
    rec_.SlaveID = static_cast<uint8_t>(GetRegisterBits(kMasterSlaveRegister, 3, 4));
    rec_.RunMode = static_cast<uint8_t>(GetRegisterBits(0, 1, 2));

    // Both versions are asked for, even when the first fails.
    const bool firmwareRead = busRead(kFirmwareVersion, 1, RegisterImage);
    const bool bootloaderRead = busRead(kBootloaderVersion, 1, RegisterImage);
    if (!firmwareRead || !bootloaderRead)
        return 5;
    rec_.FirmwareVersion = RegisterImage[kFirmwareVersion];
    rec_.BootloaderVersion = RegisterImage[kBootloaderVersion];

    // A sensor without a user curve leaves no user unit behind.
    if (gUnits) {
        gUnits->UserScale(1.0);
        gUnits->UserUnits(QStringLiteral("User"));
    }
    if (gPreferences && gPreferences->IntParameter(Pref::DistanceUnits) == DistanceUnitChoice::User)
        gPreferences->IntParameter(Pref::DistanceUnits, DistanceUnitChoice::Inches);

    if (rec_.FirmwareVersion <= kLastFirmwareWithoutUserCurve)
        return 0;
    if (!busRead(kUserCurveBlock, kUserCurveCount, RegisterImage))
        return 0;
    rec_.CurveUnits = GetRegisterString(kCurveUnitsRegister, kCurveUnitsLength);
    rec_.UserCurveScale = GetRegisterSingle(kUserCurveBlock);
    rec_.UserCurveFlag = static_cast<uint8_t>(GetRegisterBits(kUserCurveFlagRegister, 15, 8));
    if (rec_.UserCurveFlag == 0)
        return 0;
    if (gUnits) {
        gUnits->UserScale(rec_.UserCurveScale);
        gUnits->UserUnits(rec_.CurveUnits);
    }
    if (gPreferences)
        gPreferences->IntParameter(Pref::DistanceUnits, DistanceUnitChoice::User);
    return 0;
}

bool clsSensor::ServeOnBus(short slave) {
    if (!gModbus ||
        !gModbus->ReadRegistersAtAddress(slave, kModelIdRegister, kIdentityCount, RegisterImage))
        return false;
    ExpectOnBus();
    return true;
}

bool clsSensor::TestSensorAddress(short slave) {
    return gModbus && gModbus->ReadRegistersAtAddress(slave, kModelIdRegister, 1, RegisterImage);
}

bool clsSensor::TestData() {
    for (int i = 0; i < kTestDataReads; ++i)
        if (!busRead(0, kHalf, RegisterImage))
            return false;
    return true;
}

bool clsSensor::WriteNewComParameters() {
    RegisterImage[kNetworkAddress] = rec_.NetworkAddress;
    RegisterImage[kBaudCode] = rec_.Baudrate;
    return busWrite(kNetworkAddress, 1, RegisterImage) && busWrite(kBaudCode, 1, RegisterImage);
}

bool clsSensor::SensorOUTPUT_MANUAL() {
    RegisterImage[kOutputControl] = kOutputsManual;
    if (!busWrite(kOutputControl, 1, RegisterImage)) {
        ErrorString_ = failure("Setting Sensor Output Manual ", kOutputControl);
        return false;
    }
    return true;
}

bool clsSensor::WriteSensorVOLTAGE(double Voltage) {
    if (!inManualRange(Voltage, kMaxVolts))
        return false;
    RegisterImage[kOutputControl] = kAnalogManual;
    RegisterImage[kManualVoltage] = manualCounts(Voltage, kMaxVolts);
    if (!busWrite(kManualVoltage, 1, RegisterImage)) {
        ErrorString_ = failure("Writing Sensor Voltage ", kManualVoltage);
        return false;
    }
    return true;
}

bool clsSensor::WriteSensorCURRENT(double Current) {
    if (!inManualRange(Current, kMaxMilliamps))
        return false;
    RegisterImage[kOutputControl] = kAnalogManual;
    RegisterImage[kManualCurrent] = manualCounts(Current, kMaxMilliamps);
    if (!busWrite(kManualCurrent, 1, RegisterImage)) {
        ErrorString_ = failure("Writing Sensor Current ", kManualCurrent);
        return false;
    }
    return true;
}

bool clsSensor::WriteSensorSWITCHES(bool Switch1, bool Switch2) {
    RegisterImage[kOutputControl] = kSwitchesManual;
    RegisterImage[kManualSwitches] =
        static_cast<int16_t>((Switch2 ? 0x0100 : 0) | (Switch1 ? 1 : 0));
    if (!busWrite(kManualSwitches, 1, RegisterImage)) {
        ErrorString_ = failure("Writing Sensor Switches ", kManualSwitches);
        return false;
    }
    return true;
}

bool clsSensor::Active2Default() {
    // Read both halves before anything changes, so a failed read leaves the image as it was.
    auto scratch = std::make_unique<std::array<int16_t, RegisterCount>>(RegisterImage);
    for (short start : {short(0), kHalf}) {
        if (!busRead(start, kHalf, *scratch)) {
            ErrorString_ = QStringLiteral("Copying Parameters to Defaults") + busText();
            return false;
        }
    }
    std::copy_n(scratch->begin(), kActiveCount, RegisterImage.begin());
    std::copy_n(scratch->begin(), kActiveCount, RegisterImage.begin() + kDefaultsFirst);
    for (short start : {kDefaultsFirst, short(kDefaultsFirst + kHalf)}) {
        if (!busWrite(start, kHalf, RegisterImage)) {
            ErrorString_ = QStringLiteral("Copying Parameters to Defaults") + busText();
            return false;
        }
    }
    return true;
}
