/*
 * Drives a sensor's serial boot loader over the raw global port. A reset broadcast at each line
 * speed wakes the loader, a sign-on handshake tells loader version 2 from 3, and read, program and
 * end commands move 32-word blocks checked by CRC. GetSensorInfoViaBootLoader uses this chain to
 * read the identity and system blocks. CheckSensorBeforeReset compares a Modbus identity read with
 * that result. BootLoad then reads the set-up (version 3 only), checks the series and programs
 * blocks from 1 up. The port and speed that AttemptResetConnect finds are reused by
 * DoBootLoader3Reset, so without a successful search BootLoad sends no reset.
 */
#include "sensor/clsFieldUpdate.h"

#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "sensor/modEnums.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "transport/BootLoaderProtocol.h"
#include "transport/clsCRCGen.h"
#include "transport/clsComPort.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

namespace BLP = BootLoaderProtocol;

// The protocol's timings (milliseconds).
constexpr int kResetListenReads = 10;
constexpr int kResetListenPauseMs = 50;
constexpr int kAfterResetFoundMs = 2000;
constexpr int kSignOnSettleMs = 5;
constexpr int kSignOnReads = 50;
constexpr int kAfterStartVersion2Ms = 1000;
constexpr int kAfterStartVersion3Ms = 300;
constexpr int kBlockReadMs = 350;
constexpr int kAckReads = 4;
constexpr int kAckPauseMs = 50;
constexpr int kEndCommandMs = 500;
// Identification gives up after 50 sign-on attempts, while BootLoad's WaitForSignOn(0) keeps
// trying until Cancel.
constexpr int kIdentifySignOnAttempts = 50;
constexpr int kIdentifyTries = 20;
constexpr int kIdentifyPauseMs = 100;
constexpr int kRunTries = 10;
// The number of baud indexes AttemptResetConnect walks, from index 0 upward through
// Module1::BaudIndexToRate.
constexpr int kBaudRates = 5;

constexpr int kIdentityBlock = 509;
constexpr int kSystemBlock = 508;
// Blocks of the read phase, and the first register each one holds (459: only word 31, the
// firmware version in register 530).
constexpr struct {
    int block;
    int firstRegister;
} kReadBlocks[] = {{459, 530}, {460, 0},   {461, 32},  {462, 64}, {463, 96},
                   {508, 768}, {509, 800}, {510, 832}, {511, 864}};
// Word 31 of block 459 is the firmware version. When it is above 44 and factory defaults are not
// restored, BootLoad leaves blocks 456 to 458 unwritten.
constexpr int kVersionWord = 31;
constexpr int kKeepBlocksAboveVersion = 44;

// Words of block 508 (registers 768 on): where the firmware answers Modbus.
constexpr int kAddressWord = 770 - 768;
constexpr int kBaudCodeWord = 772 - 768;

// The identity read before the reset: registers 800 to 803 (function 3), a few tries, each
// given a bounded time for its 13-byte answer.
constexpr uint16_t kIdentityRegister = 800;
constexpr int kIdentityWords = 4;
// 13 bytes: address, function and byte count (3), then 8 data bytes and 2 CRC bytes.
constexpr int kIdentityReplyBytes = 3 + 2 * kIdentityWords + 2;
constexpr int kIdentityReadTries = 3;
constexpr int kIdentityReplyReads = 10;
constexpr int kIdentityReplyPauseMs = 30;

const QString kUpdateCaption = QStringLiteral("Firmware Update");
const QString kAborted = QStringLiteral("Update Aborted!");

// Falls back to the raw number when the model table lacks the ID, so error texts still show what
// was read.
QString modelText(uint16_t modelId) {
    const auto id = static_cast<short>(modelId);
    if (!modModelModule::IsValidModelID(id))
        return QStringLiteral("model ID %1").arg(modelId);
    return modModelModule::ProductName(modModelModule::ModelID2ProductID(id));
}

QString seriesText(short productId) {
    const QString name = modModelModule::ProductName(productId);
    return name.isEmpty() ? QStringLiteral("series %1").arg(productId) : name;
}

// Model, hardware version and serial number of registers 800 to 803.
QString identityText(const std::array<uint16_t, 4>& words) {
    // Words 2 and 3 form one 32-bit serial, high word first; 0x0001 and 0x0002 give 65538.
    const uint32_t serial = (uint32_t{words[2]} << 16) | words[3];
    return QStringLiteral("%1, hardware version %2, serial number %3")
        .arg(modelText(words[0]))
        .arg(words[1])
        .arg(serial);
}

// Of the series the update is for, or of one that takes the same firmware files.
bool sameSeries(uint16_t modelId, short productId) {
    const auto id = static_cast<short>(modelId);
    if (!modModelModule::IsValidModelID(id))
        return false;
    const short found = modModelModule::ModelID2ProductID(id);
    if (found == productId)
        return true;
    // Two different series match only when both map to the same non-empty firmware prefix; an
    // empty prefix never matches.
    const QString files = modModelModule::ProductID2FirmwarePrefix(productId);
    return !files.isEmpty() && modModelModule::ProductID2FirmwarePrefix(found) == files;
}

// Only the last byte counts, so earlier bytes in the same read do not prevent a match.
bool lastByteIs(const QByteArray& bytes, char c) {
    return !bytes.isEmpty() && bytes.back() == c;
}

} // namespace

// The reset frame and CRC mask are fixed here for the object's life. An invalid mask setting is
// reported on stderr, and the value from BootLoaderCrcMask::value() is kept either way.
clsFieldUpdate::clsFieldUpdate()
    : m_resetFrame(BootLoaderResetFrame()), m_crcMask(BootLoaderCrcMask::value()) {
    if (!BootLoaderCrcMask::settingValid())
        std::fprintf(stderr, "%s\n", BootLoaderCrcMask::refusedMessage());
}

// The image is replaced only after ReadFile succeeds, so a refused file leaves the previous image
// in place.
bool clsFieldUpdate::LoadHexFile(const QString& fileName) {
    auto image = FirmwareUpdateFile::ReadFile(fileName);
    if (!image)
        return false;
    m_image = *image;
    return true;
}

short clsFieldUpdate::GetBootloaderProductID() const {
    return modModelModule::ModelID2ProductID(static_cast<short>(m_modelIdWord));
}

short clsFieldUpdate::GetBootloaderHWVersion() const {
    // A hardware version word of 2003 gives 3.
    return static_cast<short>(m_hwVersionWord % 1000);
}

// ---- the port ---------------------------------------------------------------------------

bool clsFieldUpdate::Open(short port, int32_t baudRate) {
    // False when there is no port object, so callers need not check gComPort before Open.
    return gComPort && gComPort->OpenComPort(port, baudRate);
}

void clsFieldUpdate::Close() {
    if (gComPort)
        gComPort->CloseComPort();
}

// ---- CRC --------------------------------------------------------------------------------

uint16_t clsFieldUpdate::Crc16TableEntry(uint8_t index) {
    return clsCRCGen::TableEntry(index);
}

uint16_t clsFieldUpdate::Crc16Update(uint16_t crc, uint8_t byte) {
    // Table-driven CRC-16 step using clsCRCGen's table: the table index is the low byte of crc XOR
    // the new byte, and the rest of crc shifts down by 8.
    return static_cast<uint16_t>((crc >> 8) ^ Crc16TableEntry(static_cast<uint8_t>(crc ^ byte)));
}

// ---- reset and sign-on ------------------------------------------------------------------

bool clsFieldUpdate::AttemptResetConnect(short port) {
    // For each speed: send the reset broadcast at that speed, then reopen at the loader's speed
    // and listen up to 10 times, 50 ms apart, for the version 3 sign-on byte.
    for (short index = 0; index < kBaudRates; ++index) {
        const int32_t rate = Module1::BaudIndexToRate(index);
        // A port that does not open at all ends the search; no other speed is tried.
        if (!Open(port, rate)) {
            m_resetFound = false;
            return false;
        }
        gComPort->WriteComString(m_resetFrame);
        Close();
        if (!Open(port, BLP::kBaudRate)) {
            m_resetFound = false;
            return false;
        }
        bool heard = false;
        for (int i = 0; i < kResetListenReads && !heard; ++i) {
            heard = lastByteIs(gComPort->ReadComString(), BLP::kSignOnVersion3);
            if (!heard)
                Wait::sleepNoEvents(kResetListenPauseMs);
        }
        if (!heard) {
            Close();
            continue;
        }
        // A fixed 2 s pause passes before the port is closed and the speed recorded.
        Wait::sleepNoEvents(kAfterResetFoundMs);
        Close();
        // Remembered so that DoBootLoader3Reset can repeat the same broadcast later.
        m_resetBaudRate = rate;
        m_resetPort = port;
        m_resetFound = true;
        return true;
    }
    m_resetFound = false;
    return false;
}

// Does nothing when the remembered port and speed do not open; callers then go on to sign-on
// without this broadcast.
void clsFieldUpdate::DoBootLoader3Reset() {
    if (!Open(m_resetPort, m_resetBaudRate))
        return;
    gComPort->WriteComString(m_resetFrame);
    Close();
}

// Up to 50 reads look for a sign-on byte as the last byte received, and the version it names picks
// the pause before the start reply is checked. A failed write or a missing start reply moves on to
// the next read rather than ending the attempt.
bool clsFieldUpdate::StartBootLoad() {
    if (!gComPort)
        return false;
    Wait::sleepNoEvents(kSignOnSettleMs);
    for (int attempt = 0; attempt < kSignOnReads; ++attempt) {
        const QByteArray heard = gComPort->ReadComString();
        if (heard.isEmpty())
            continue;
        int settleMs = 0;
        if (heard.back() == BLP::kSignOnVersion2) {
            m_loaderVersion = 2;
            settleMs = kAfterStartVersion2Ms;
        } else if (heard.back() == BLP::kSignOnVersion3) {
            m_loaderVersion = 3;
            settleMs = kAfterStartVersion3Ms;
        } else {
            continue;
        }
        if (!gComPort->WriteComString(QByteArray(1, BLP::kStart)))
            continue;
        Wait::sleepNoEvents(settleMs);
        if (lastByteIs(gComPort->ReadComString(), BLP::kStarted))
            return true;
    }
    return false;
}

bool clsFieldUpdate::WaitForSignOn(int attempts) {
    // attempts <= 0 means no bound: the loop then ends only on success or when Cancel, handled
    // during doEvents, has set m_cancel. With a bound, Cancel is not looked at.
    for (int i = 0; attempts <= 0 || i < attempts; ++i) {
        if (StartBootLoad())
            return true;
        Wait::doEvents();
        if (attempts <= 0 && m_cancel)
            return false;
    }
    return false;
}

// ---- loader commands --------------------------------------------------------------------

bool clsFieldUpdate::ReadBootBlock(int block, BlockWords& words) {
    // Purging first keeps stale bytes from earlier traffic out of this reply's length check.
    gComPort->Purge();
    if (!gComPort->WriteComString(BLP::ReadCommand(block)))
        return false;
    Wait::sleepNoEvents(kBlockReadMs);
    const QByteArray reply = gComPort->ReadComString();
    // The reply must have exactly kReadReplyBytes bytes, start with the read command byte and
    // carry the block number low byte first in bytes 1 and 2.
    if (reply.size() != BLP::kReadReplyBytes || reply[0] != BLP::kRead)
        return false;
    const auto byteAt = [&](int i) { return static_cast<uint8_t>(reply[i]); };
    if ((byteAt(1) | (byteAt(2) << 8)) != block)
        return false;
    // The CRC covers every byte except the last two. Bytes 67 and 68 carry it, high byte first.
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < BLP::kReadReplyBytes - 2; ++i)
        crc = Crc16Update(crc, byteAt(i));
    if (byteAt(67) != (crc >> 8) || byteAt(68) != (crc & 0xFF))
        return false;
    // Data words are big-endian from byte 3 on: word k is bytes 3+2k and 4+2k.
    for (int k = 0; k < BLP::kBlockWords; ++k)
        words[static_cast<size_t>(k)] =
            static_cast<uint16_t>((byteAt(3 + 2 * k) << 8) | byteAt(4 + 2 * k));
    return true;
}

bool clsFieldUpdate::WriteBootBlock(int block) {
    gComPort->Purge();
    const uint8_t* data = m_image.block(block);
    const QByteArray command = BLP::ProgramCommand(block, data);
    // The loader takes the data bytes into its CRC in an order of its own.
    uint16_t crc = 0xFFFF;
    // The CRC covers the command's first three bytes as sent, then the block data with each index
    // XORed with m_crcMask. With mask 0 that is plain order; with mask 1 each pair of bytes is
    // swapped.
    for (int i = 0; i < 3; ++i)
        crc = Crc16Update(crc, static_cast<uint8_t>(command[i]));
    for (int k = 0; k < BLP::kBlockBytes; ++k)
        crc = Crc16Update(crc, data[k ^ m_crcMask]);
    if (!gComPort->WriteComString(command))
        return false;
    QByteArray reply;
    // The two acknowledgement bytes may arrive in pieces, so up to 4 reads, 50 ms apart, are added
    // together.
    for (int i = 0; i < kAckReads && reply.size() != BLP::kAckBytes; ++i) {
        Wait::sleepNoEvents(kAckPauseMs);
        reply += gComPort->ReadComString();
    }
    // The acknowledgement must equal the CRC computed above, high byte first. A mismatch counts as
    // a failed write, which BootLoad retries.
    return reply.size() == BLP::kAckBytes && static_cast<uint8_t>(reply[0]) == (crc >> 8) &&
           static_cast<uint8_t>(reply[1]) == (crc & 0xFF);
}

bool clsFieldUpdate::EndBootLoad() {
    if (!gComPort->WriteComString(BLP::EndCommand()))
        return false;
    Wait::sleepNoEvents(kEndCommandMs);
    // The two bytes are the loader's checksum; nothing is done with them.
    return gComPort->ReadComString().size() == BLP::kAckBytes;
}

// ---- identification ---------------------------------------------------------------------

bool clsFieldUpdate::GetSensorInfoViaBootLoader(short port) {
    // Cleared first, so any failed identification leaves IdentifiedSensor empty.
    m_identified.reset();
    if (!AttemptResetConnect(port))
        return false;
    // Sends the broadcast once more, at the speed the search found, before the port is opened at
    // the loader's speed for sign-on.
    DoBootLoader3Reset();
    if (!Open(port, BLP::kBaudRate))
        return false;
    if (!WaitForSignOn(kIdentifySignOnAttempts)) {
        Close();
        return false;
    }
    gComPort->Purge();
    // Only a version 3 loader is read for identification; any other version is ended and counts as
    // a failure.
    if (m_loaderVersion != 3) {
        EndBootLoad();
        Close();
        return false;
    }
    // Each try lets events run and pauses 100 ms whether or not the read succeeded, with up to 20
    // tries per block.
    auto readWithRetries = [&](int block, BlockWords& words) {
        for (int i = 0; i < kIdentifyTries; ++i) {
            const bool ok = ReadBootBlock(block, words);
            Wait::doEvents();
            Wait::sleepNoEvents(kIdentifyPauseMs);
            if (ok)
                return true;
        }
        return false;
    };
    BlockWords identity{};
    BlockWords system{};
    // Both blocks must read. The loader is ended on failure too, as on success.
    if (!readWithRetries(kIdentityBlock, identity) || !readWithRetries(kSystemBlock, system)) {
        EndBootLoad();
        Close();
        return false;
    }
    EndBootLoad();
    Close();
    // A model the table lacks is no identification: the wizard then lets the user choose.
    if (!modModelModule::IsValidModelID(static_cast<short>(identity[0])))
        return false;
    // Stored only after the model check, so the boot loader getters keep the last successful
    // identification when a later one fails.
    m_modelIdWord = identity[0];
    m_hwVersionWord = identity[1];
    SensorIdentity found;
    std::copy_n(identity.begin(), kIdentityWords, found.words.begin());
    found.address = static_cast<short>(system[kAddressWord]);
    // The baud code is matched against the known codes. An unknown code leaves baudRate at 0,
    // which CheckSensorBeforeReset treats as nothing to compare.
    for (short index = 0; index < BaudrateOption::Count; ++index)
        if (system[kBaudCodeWord] == BaudrateOption::kCodes[static_cast<size_t>(index)])
            found.baudRate = Module1::BaudIndexToRate(index);
    m_identified = found;
    return true;
}

// ---- the sensor before and after the reset ----------------------------------------------

std::optional<std::array<uint16_t, 4>> clsFieldUpdate::ReadIdentityOverModbus(short address) {
    QByteArray request;
    // Modbus RTU function 3 request: address, function, start register 800 big-endian, a count of
    // 4, then the CRC appended by clsCRCGen.
    request.append(static_cast<char>(address));
    request.append(char{3});
    request.append(static_cast<char>(kIdentityRegister >> 8));
    request.append(static_cast<char>(kIdentityRegister & 0xFF));
    request.append(char{0});
    request.append(static_cast<char>(kIdentityWords));
    request = clsCRCGen().AddCRC16ToString(request);
    for (int attempt = 0; attempt < kIdentityReadTries; ++attempt) {
        gComPort->Purge();
        if (!gComPort->WriteComString(request))
            return std::nullopt;
        QByteArray reply;
        for (int i = 0; i < kIdentityReplyReads && reply.size() < kIdentityReplyBytes; ++i) {
            Wait::sleepNoEvents(kIdentityReplyPauseMs);
            reply += gComPort->ReadComString();
        }
        const auto byteAt = [&](int i) { return static_cast<uint8_t>(reply[i]); };
        // A reply must be the full 13 bytes with the same address, function 3 and byte count 8;
        // anything else leads to another try.
        if (reply.size() != kIdentityReplyBytes || byteAt(0) != address || byteAt(1) != 3 ||
            byteAt(2) != 2 * kIdentityWords)
            continue;
        const uint16_t crc = clsCRCGen().CRC16(reply, kIdentityReplyBytes - 2);
        // Modbus carries its CRC low byte first, the opposite of the loader's high-first CRC in
        // ReadBootBlock.
        if (byteAt(kIdentityReplyBytes - 2) != (crc & 0xFF) ||
            byteAt(kIdentityReplyBytes - 1) != (crc >> 8))
            continue;
        std::array<uint16_t, 4> words{};
        for (int k = 0; k < kIdentityWords; ++k)
            words[static_cast<size_t>(k)] =
                static_cast<uint16_t>((byteAt(3 + 2 * k) << 8) | byteAt(4 + 2 * k));
        return words;
    }
    return std::nullopt;
}

bool clsFieldUpdate::CheckSensorBeforeReset(short port) {
    // When no comparison is possible the update goes ahead: no port, no identification, an unknown
    // speed, or an address outside Modbus's 1 to 247.
    if (!gComPort || !m_identified || m_identified->baudRate == 0 || m_identified->address < 1 ||
        m_identified->address > 247)
        return true;
    if (!Open(port, m_identified->baudRate))
        return true; // the reset search meets the port as it is
    const auto answered = ReadIdentityOverModbus(m_identified->address);
    Close();
    // Silence or a garbled answer does not show that another sensor is there, so only a sound
    // reply with different words stops the update.
    if (!answered || *answered == m_identified->words)
        return true;
    m_status = kAborted;
    Module1::ShowBigWarning(
        BoxError, kUpdateCaption,
        QStringLiteral("The sensor on COM%1 is not the one identified for this update.\r\n"
                       "Identified: %2\r\nAnswering now: %3\r\n\r\n"
                       "Nothing was written to the sensor. Use Repeat to identify the sensor "
                       "on the port again.")
            .arg(port)
            .arg(identityText(m_identified->words), identityText(*answered)));
    return false;
}

// ---- the update run ---------------------------------------------------------------------

bool clsFieldUpdate::BootLoad(short port, bool restoreFactoryDefaults) {
    m_progress = 0;
    m_cancel = false;
    if (!gComPort)
        return false;
    // Without a remembered reset port no broadcast is sent, and sign-on relies on the sensor
    // starting its loader while the port listens, as the status text asks.
    if (m_resetFound)
        DoBootLoader3Reset();
    if (!Open(port, BLP::kBaudRate)) {
        m_status = QStringLiteral("The comm. port could not be opened");
        return false;
    }
    m_status = QStringLiteral("Apply Power to Sensor!");
    // No bound: only Cancel ends this wait, and it is reported as cancelled by the user.
    if (!WaitForSignOn(0)) {
        m_status = QStringLiteral("Cancelled by User");
        Close();
        return false;
    }
    gComPort->Purge();
    // Restoring defaults also writes blocks 460 to 463, which a normal update leaves untouched.
    const int lastBlock = restoreFactoryDefaults ? kLastBlockWithDefaults : kLastBlock;
    bool keepBlocks = false;

    // A try begins by letting events run; a cancel then ends the run where it is.
    auto cancelledAtTry = [&] {
        Wait::doEvents();
        if (!m_cancel)
            return false;
        Close();
        return true;
    };

    // Only a version 3 loader has its set-up read first; a version 2 loader goes straight to
    // programming.
    if (m_loaderVersion == 3) {
        m_status = QStringLiteral("Reading Current Sensor Data... ");
        auto setup = std::make_unique<clsSensor>();
        for (const auto& entry : kReadBlocks) {
            // Progress runs from 0 at block 459 to 100 at block 511, 52 blocks later. Block 508
            // gives about 94%.
            m_progress = (entry.block - kLastBlock) / 52.0 * 100;
            BlockWords words{};
            bool read = false;
            for (int attempt = 1; attempt <= kRunTries && !read; ++attempt) {
                if (cancelledAtTry())
                    return false;
                m_status = attempt == 1 ? QStringLiteral("Reading Sensor... ")
                                        : QStringLiteral("Read Retry Blk %1").arg(entry.block);
                read = ReadBootBlock(entry.block, words);
            }
            if (!read) {
                Close();
                return false;
            }
            // Word 0 of the identity block is the model ID. The check runs before any block is
            // written.
            if (entry.block == kIdentityBlock && m_expectedSeries >= 0 &&
                !sameSeries(words[0], m_expectedSeries)) {
                // Another sensor than the update is for: its boot loader is ended unprogrammed,
                // so it starts its own firmware again.
                EndBootLoad();
                setup.reset();
                Close();
                m_status = kAborted;
                Module1::ShowBigWarning(
                    BoxError, kUpdateCaption,
                    QStringLiteral("The sensor's boot loader reports another series than the "
                                   "update is for.\r\nUpdate for: %1\r\nBoot loader reports: "
                                   "%2\r\n\r\nNothing was written to the sensor. Use Repeat "
                                   "to select the sensor again.")
                        .arg(seriesText(m_expectedSeries), modelText(words[0])));
                return false;
            }
            // Only the version word of block 459 is stored, as register 530. Its value decides
            // whether blocks 456 to 458 are kept.
            if (entry.block == kLastBlock) {
                (void)setup->SetIntRawData(entry.firstRegister,
                                           static_cast<int16_t>(words[kVersionWord]), false);
                keepBlocks =
                    words[kVersionWord] > kKeepBlocksAboveVersion && !restoreFactoryDefaults;
            } else {
                // Other blocks fill 32 consecutive registers from the entry's first register;
                // block 461 fills registers 32 to 63.
                for (int k = 0; k < BLP::kBlockWords; ++k)
                    (void)setup->SetIntRawData(entry.firstRegister + k,
                                               static_cast<int16_t>(words[static_cast<size_t>(k)]),
                                               false);
            }
        }
        (void)setup->SetIntRawData(0, 0, true);

        Module1::ShowWarning(BoxQuestion, QStringLiteral("Current Sensor Parameters"),
                             QStringLiteral("Do you wish to view the current Sensor Parameters?"));
        // gAnswer holds the reply to the question just shown. Declining the report goes straight
        // on to programming.
        if (gAnswer) {
            Module1::ShowBigWarning(BoxInfo, QStringLiteral("BootLoad Report"),
                                    setup->BootLoadReport());
            Module1::ShowWarning(BoxQuestion, QStringLiteral("Firmware Update"),
                                 QStringLiteral("Do you wish to continue with the firmware "
                                                "update?"));
            if (!gAnswer) {
                EndBootLoad();
                setup.reset();
                Close();
                m_status = kAborted;
                return false;
            }
        }
    }

    // Blocks are written from 1 up, and progress is block / lastBlock. Block 230 of 459 gives
    // about 50%.
    for (int block = 1; block <= lastBlock; ++block) {
        m_progress = double(block) / lastBlock * 100;
        // Kept blocks count as written without sending anything, but each still passes the cancel
        // check.
        const bool skip = keepBlocks && block >= 456 && block <= 458;
        bool written = false;
        for (int attempt = 1; attempt <= kRunTries && !written; ++attempt) {
            if (cancelledAtTry())
                return false;
            if (attempt > 1)
                m_status = QStringLiteral("Retrying Blk %1").arg(block);
            else if (restoreFactoryDefaults)
                m_status = QStringLiteral("Updating Sensor and Restoring Factory Defaults... ");
            else
                m_status = QStringLiteral("Updating Sensor... ");
            written = skip || WriteBootBlock(block);
        }
        if (!written) {
            Close();
            return false;
        }
    }
    // The status becomes Complete only when the end command gets its two bytes. The run returns
    // true either way, since every block was written.
    if (EndBootLoad())
        m_status = QStringLiteral("Complete");
    Close();
    return true;
}
