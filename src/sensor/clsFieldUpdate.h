#pragma once
// The firmware updater: puts a firmware image into a sensor through the sensor's serial boot
// loader, over the raw port gComPort only (never the Modbus object), at 38400 baud. It sends a
// running sensor into its boot loader with the reset broadcast, identifies the sensor through
// the loader, and runs the update: the sensor's set-up read and offered as a report, the image
// programmed block by block with CRC acknowledgements and retries, the end command. It writes
// only into the sensor the update is for: before the reset the identified sensor must still be
// the one that answers there (a Modbus read of its identity, framed here, at its own speed),
// and the loader's model must be of the expected series. One
// instance, gFieldUpdate, lives with the other global objects; the update wizard drives it and
// polls Progress and Status from a timer.
//
// Everything runs on the GUI thread. The fixed waits of the protocol bind and do not yield; the
// loops let pending events run between attempts, which is where Cancel is seen. Every return of
// BootLoad, GetSensorInfoViaBootLoader and AttemptResetConnect leaves the port closed.
#include "transport/FirmwareUpdateFile.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class clsFieldUpdate {
public:
    clsFieldUpdate();

    // Percent done of the current or last run.
    double Progress() const { return m_progress; }
    // The run's status text; kept between runs.
    QString Status() const { return m_status; }
    // Asks the running BootLoad to stop at its next look.
    void Cancel() { m_cancel = true; }

    // Reads a firmware file into the image; false (image unchanged) for a refused file.
    bool LoadHexFile(const QString& fileName);

    // From the last identification: the model index of the model ID (the model table's error
    // box and 0 for an ID it lacks) and the hardware version modulo 1000.
    short GetBootloaderProductID() const;
    short GetBootloaderHWVersion() const;

    // Identifies the sensor on the COM port through its boot loader: reset broadcast, sign-on,
    // blocks 509 and 508, end command. False when any step fails, when the loader is version 2
    // or when the model ID is not one of the model table.
    bool GetSensorInfoViaBootLoader(short port);

    // The sensor the last identification found: registers 800 to 803 (model ID, hardware
    // version, serial number high and low word) and where its firmware answers Modbus (network
    // address 770, line speed of the baud code 772; 0 for a code the program does not know).
    struct SensorIdentity {
        std::array<uint16_t, 4> words{};
        short address = 0;
        int32_t baudRate = 0;
    };
    // Empty before an identification and after one that failed.
    const std::optional<SensorIdentity>& IdentifiedSensor() const { return m_identified; }
    // Before the reset that starts the boot loader: reads registers 800 to 803 from the
    // identified sensor's address at its speed, as Connect does. A sensor that answers there
    // with another identity stops the update: error box naming both, status "Update Aborted!",
    // false. True when the same sensor answers, when nothing gives a sound answer (the boot
    // loader's model is checked after the reset) and when no sensor was identified. The port
    // is left closed.
    bool CheckSensorBeforeReset(short port);
    // The series (model index) the update is for. BootLoad ends the boot loader before the
    // first program block when the loader reports a model of another series. -1: no check.
    void ExpectSeries(short productId) { m_expectedSeries = productId; }
    short ExpectedSeries() const { return m_expectedSeries; }
    // The whole update run; see the status texts for how it ended.
    bool BootLoad(short port, bool restoreFactoryDefaults);
    // One sign-on attempt on the open port (at 38400).
    bool StartBootLoad();
    // Sends the reset broadcast at each baud rate from 9600 up and listens at 38400 for the
    // loader's "h"; remembers the rate and port where it answered.
    bool AttemptResetConnect(short port);

    // Loader version of the last sign-on (2 or 3; 0 before the first).
    short LoaderVersion() const { return m_loaderVersion; }
    const FirmwareImage& Image() const { return m_image; }
    // The block CRC position mask in use (the setting, read when the object was made).
    int CrcMask() const { return m_crcMask; }

    static constexpr int kLastBlock = 459;
    static constexpr int kLastBlockWithDefaults = 463;

private:
    using BlockWords = std::array<uint16_t, 32>;

    bool ReadBootBlock(int block, BlockWords& words);
    bool WriteBootBlock(int block);
    bool EndBootLoad();
    void DoBootLoader3Reset();
    static uint16_t Crc16Update(uint16_t crc, uint8_t byte);
    static uint16_t Crc16TableEntry(uint8_t index);

    bool Open(short port, int32_t baudRate);
    void Close();
    // Sign-on attempts until one succeeds or the bound (attempts, or none: until Cancel).
    bool WaitForSignOn(int attempts);
    // Registers 800 to 803 read over Modbus RTU on the open port; empty without a sound answer.
    std::optional<std::array<uint16_t, 4>> ReadIdentityOverModbus(short address);

    FirmwareImage m_image;
    bool m_cancel = false;
    double m_progress = 0;
    QString m_status;
    short m_loaderVersion = 0;
    QByteArray m_resetFrame;
    int32_t m_resetBaudRate = 0;
    short m_resetPort = 0;
    bool m_resetFound = false;
    uint16_t m_modelIdWord = 0;
    uint16_t m_hwVersionWord = 0;
    std::optional<SensorIdentity> m_identified;
    short m_expectedSeries = -1;
    int m_crcMask = 0;
};
