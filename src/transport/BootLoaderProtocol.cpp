/*
 * Builds the byte strings the boot loader exchange sends, and reads the block CRC position mask
 * from the environment. Command strings are fresh QByteArrays built on every call.
 */
#include "transport/BootLoaderProtocol.h"

#include "transport/clsCRCGen.h"

#include <optional>

QByteArray BootLoaderResetFrame() {
    static const char request[] = {0x00, 0x10, 0x02, 0x11, 0x00, 0x01, 0x02, 0x01, 0x00};
    // The fixed request bytes get their CRC appended by clsCRCGen on each call.
    return clsCRCGen().AddCRC16ToString(QByteArray(request, sizeof request));
}

namespace BootLoaderProtocol {

namespace {
// The block number is sent as two bytes, low first, so block 300 (0x012C) becomes letter, 0x2C,
// 0x01. Only the low 16 bits are kept.
QByteArray command(char letter, int block) {
    QByteArray bytes;
    bytes.append(letter);
    bytes.append(static_cast<char>(block & 0xFF));
    bytes.append(static_cast<char>((block >> 8) & 0xFF));
    return bytes;
}
} // namespace

QByteArray ReadCommand(int block) {
    return command(kRead, block);
}

QByteArray ProgramCommand(int block, const uint8_t* data) {
    QByteArray bytes = command(kProgram, block);
    // Exactly kBlockBytes (64) bytes are read from `data`, which must hold at least that many.
    bytes.append(reinterpret_cast<const char*>(data), kBlockBytes);
    return bytes;
}

QByteArray EndCommand() {
    return QByteArrayLiteral("c00");
}

} // namespace BootLoaderProtocol

namespace BootLoaderCrcMask {

namespace {
// `present` is true for any non-blank text, even text that is then refused. For example, "0x2A"
// gives 42 and "64" gives nullopt.
std::optional<int> fromEnvironment(bool* present) {
    const QByteArray text = qgetenv(kEnvironmentVariable).trimmed();
    *present = !text.isEmpty();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint number = text.startsWith("0x") || text.startsWith("0X") ? text.mid(2).toUInt(&ok, 16)
                                                                       : text.toUInt(&ok, 10);
    if (!ok || number > 63)
        return std::nullopt;
    return static_cast<int>(number);
}
} // namespace

int value() {
    bool present = false;
    return fromEnvironment(&present).value_or(kDefault);
}

bool settingValid() {
    bool present = false;
    const auto mask = fromEnvironment(&present);
    // True when the variable is blank or unset, or when it holds an accepted number.
    return !present || mask.has_value();
}

const char* refusedMessage() {
    return "BRENNOMAT_BOOTLOADER_CRC_MASK is not a number from 0 to 63; the default block CRC "
           "position mask (42) is used";
}

} // namespace BootLoaderCrcMask
