// The unlock word comes from its setting; a setting that is no 16-bit number falls back.
#include "sensor/UnlockWord.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// Saves the unlock-word variable on construction and restores it on destruction, so the test
// leaves the process environment as it found it.
class EnvironmentGuard {
public:
    EnvironmentGuard() : saved_(qgetenv(UnlockWord::kEnvironmentVariable)) {}
    // A null saved value means the variable was absent, so it is removed rather than set to empty
    // text.
    ~EnvironmentGuard() {
        if (saved_.isNull())
            qunsetenv(UnlockWord::kEnvironmentVariable);
        else
            qputenv(UnlockWord::kEnvironmentVariable, saved_);
    }

private:
    QByteArray saved_;
};

TEST(UnlockWord, ComesFromTheSettingOrTheDefault) {
    EnvironmentGuard guard;
    qunsetenv(UnlockWord::kEnvironmentVariable);
    // Read with the variable unset, this fallback is what every case marked -1 expects.
    const uint16_t byDefault = UnlockWord::value();
    EXPECT_TRUE(UnlockWord::settingValid());

    const struct {
        const char* text;
        int expected; // -1: the default
        bool valid;
    } cases[] = {
        {"4660", 4660, true},   {"0x1234", 0x1234, true}, {" 0XBEEF ", 0xBEEF, true},
        {"0", 0, true},         {"65535", 65535, true},   {"65536", -1, false},
        {"-1", -1, false},      {"12ab", -1, false},      {"0x", -1, false},
        {"0x10000", -1, false}, {"", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qputenv(UnlockWord::kEnvironmentVariable, c.text);
        // For example, "65536" needs 17 bits, so value() falls back and settingValid() is false;
        // "" also falls back but still counts as valid.
        EXPECT_EQ(UnlockWord::value(), c.expected < 0 ? byDefault : c.expected);
        EXPECT_EQ(UnlockWord::settingValid(), c.valid);
    }
}

} // namespace
