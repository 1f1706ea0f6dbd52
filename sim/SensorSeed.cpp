#include "SensorSeed.h"

#include "SensorRegisters.h"
#include "sensor/UnlockWord.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"

#include <QByteArray>

namespace sim {

namespace {

// 32 characters in 16 registers, the first of each pair in the high byte, padded with blanks.
void putText32(QVector<uint16_t>& image, int first, const QByteArray& text) {
    QByteArray padded = text.left(32);
    padded.append(QByteArray(32 - padded.size(), ' '));
    for (int i = 0; i < 16; ++i)
        image[first + i] = static_cast<uint16_t>((static_cast<uint8_t>(padded[2 * i]) << 8) |
                                                 static_cast<uint8_t>(padded[2 * i + 1]));
}

// Characters low byte first, as the sensor keeps its user-curve units.
void putTextLowFirst(QVector<uint16_t>& image, int first, const QByteArray& text, int length) {
    QByteArray padded = text.left(length);
    padded.append(QByteArray(length - padded.size(), ' '));
    for (int i = 0; i < length; i += 2) {
        const uint8_t low = static_cast<uint8_t>(padded[i]);
        const uint8_t high = i + 1 < length ? static_cast<uint8_t>(padded[i + 1]) : 0;
        image[first + i / 2] = static_cast<uint16_t>((high << 8) | low);
    }
}

} // namespace

bool isKnownModelId(int modelId) {
    return modelId >= 0 && modelId <= 0x7FFF &&
           modModelModule::IsValidModelID(static_cast<short>(modelId));
}

void builtInSeed(QVector<uint16_t>& image, uint16_t modelId) {
    image.fill(0, reg::kCount);

    // Distances are counts; every model family doubles the distance per count of the one
    // before and its range with it, so the same counts suit all of them.
    image[reg::kConfig0] = 0x0031; // continuous data over Modbus, temperature compensation,
                                   // RAM refresh on
    image[3] = 4;                  // average four measurements
    image[5] = 4;                  // measurement interval 4 x 5 ms
    image[6] = 8;                  // transmit pulses
    image[reg::kMinRange] = 600;
    image[reg::kMaxRange] = 29000;
    image[reg::kAnalogMinEndpoint] = 600;
    image[reg::kAnalogMaxEndpoint] = 29000;
    image[reg::kAnalogVMin] = 0;   // 0 V
    image[reg::kAnalogVMax] = 200; // 10 V
    image[reg::kAnalogIMin] = 40;  // 4 mA
    image[reg::kAnalogIMax] = 200; // 20 mA
    image[reg::kSwitch1Setpoint] = 10000;
    image[reg::kSwitch1Hysteresis] = 200;
    image[reg::kSwitch2Setpoint] = 20000;
    image[reg::kSwitch2Hysteresis] = 200;
    image[28] = 10;     // no-SYNC delay 1 s
    image[29] = 0x4080; // ending gain limit 64, starting gain 128
    image[30] = 100;    // ring-down
    image[31] = 8;      // gain ramp base step
    image[32] = 4;      // gain ramp increment
    image[38] = 82;     // temperature compensation offset 0
    putText32(image, reg::kDescription, "<describe configuration here>");
    for (int n = 0; n <= reg::kActiveEnd; ++n)
        image[reg::kDefaultsFirst + n] = image[n];

    image[reg::kFirmwareVersion] = kSeedFirmwareVersion;
    image[reg::kBootloaderVersion] = kSeedBootloaderVersion;

    image[reg::kOutputConfig] = 0x0201; // output 1 analog, output 2 switch
    image[reg::kInterface] = 6;         // RS-485 half duplex
    image[reg::kBaudCode] = reg::baudCode(9600);
    image[reg::kIndicators] = 0x0201;
    image[reg::kModelId] = modelId;
    image[reg::kHardwareVersion] = 3;
    image[reg::kSerialNumber] = 0x0001;
    image[reg::kSerialNumber + 1] = static_cast<uint16_t>(0x2000 + modelId % 1000);
    image[reg::kSerCommPassword] = UnlockWord::value();
    putText32(image, reg::kCustomer, "Simulated sensor");

    image[reg::kUserCurve] = 0x0000; // scale 1.0 as an IEEE single, low word first
    image[reg::kUserCurve + 1] = 0x3F80;
    putTextLowFirst(image, reg::kCurveUnits, "User", 10);
}

void modelDefaultsSeed(QVector<uint16_t>& image, uint16_t modelId) {
    builtInSeed(image, modelId);
    if (!isKnownModelId(modelId))
        return;
    // The program's limits database when it runs, else the installed limits file read once.
    clsParameterDB* limits = gParameterDB;
    if (!limits) {
        static clsParameterDB installed;
        limits = &installed;
    }
    if (!limits->FileLoaded())
        return;
    // The program's own model defaults: the sensor's registers, whatever unit a program in the
    // same process shows distances in.
    clsSensor setup;
    (void)setup.Parameter(99, modModelModule::ModelID2ProductID(static_cast<short>(modelId)));
    (void)setup.DefaultData(*limits);
    setup.EncodeRawData();
    for (int n = 0; n <= reg::kActiveEnd; ++n) {
        image[n] = static_cast<uint16_t>(setup.RegisterImage[static_cast<size_t>(n)]);
        image[reg::kDefaultsFirst + n] = image[n];
    }
    image[reg::kOutputConfig] = static_cast<uint16_t>(setup.RegisterImage[reg::kOutputConfig]);
    image[reg::kIndicators] = static_cast<uint16_t>(setup.RegisterImage[reg::kIndicators]);
}

} // namespace sim
