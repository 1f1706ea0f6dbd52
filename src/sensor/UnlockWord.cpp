/*
 * Reads the write-unlock word from the environment on every call and falls back to the built-in
 * default when the variable is empty or does not parse. settingValid is false only when the
 * variable is set but unusable.
 */
#include "sensor/UnlockWord.h"

#include <QByteArray>
#include <optional>

namespace {

constexpr uint16_t kDefaultWord = 0x3C7E;

std::optional<uint16_t> fromEnvironment(bool* present) {
    const QByteArray text = qgetenv(UnlockWord::kEnvironmentVariable).trimmed();
    *present = !text.isEmpty();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // "0x1F" parses in base 16 and "31" in base 10, and both give 31. "0x10000" parses but fails
    // the 16-bit check below, so the default is used.
    const uint value = text.startsWith("0x") || text.startsWith("0X") ? text.mid(2).toUInt(&ok, 16)
                                                                      : text.toUInt(&ok, 10);
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

} // namespace

namespace UnlockWord {

uint16_t value() {
    bool present = false;
    return fromEnvironment(&present).value_or(kDefaultWord);
}

bool settingValid() {
    bool present = false;
    const auto word = fromEnvironment(&present);
    return !present || word.has_value();
}

} // namespace UnlockWord
