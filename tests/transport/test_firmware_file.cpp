// The firmware image file reader and the block CRC position mask setting.
#include "transport/BootLoaderProtocol.h"
#include "transport/FirmwareUpdateFile.h"

#include <gtest/gtest.h>

namespace {

// Line i: byte j is (i + 3j) & 0xFF, as upper-case hexadecimal.
QByteArray lineOf(int i) {
    // Each of the 64 bytes becomes two hex digits, so a line has 128 characters; for example i =
    // 1, j = 2 gives 7, written "07".
    QByteArray bytes;
    for (int j = 0; j < 64; ++j)
        bytes.append(static_cast<char>((i + 3 * j) & 0xFF));
    return bytes.toHex().toUpper();
}

// With the default CR LF end, each line takes 130 bytes, so line k starts at offset 130 × k; the
// offsets in the cases below rely on this.
QByteArray fileOf(int lines, const QByteArray& end = "\r\n") {
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += lineOf(i) + end;
    return text;
}

// Only the first 512 blocks of 64 bytes are compared, so a file with more lines passes as long as
// those hold the pattern.
bool holdsTheLines(const FirmwareImage& image) {
    for (int i = 0; i < 512; ++i)
        for (int j = 0; j < 64; ++j)
            if (image.block(i)[j] != ((i + 3 * j) & 0xFF))
                return false;
    return true;
}

TEST(FirmwareUpdateFile, ReadsOrRefusesWhole) {
    QByteArray lower = fileOf(512);
    lower = lower.toLower();
    QByteArray longLine = fileOf(512);
    longLine.insert(128, "ZZ"); // the 129th and 130th characters of line 0
    QByteArray shortLine = fileOf(512);
    shortLine.remove(200 * 130 + 10, 1);
    QByteArray notHex = fileOf(512);
    notHex[300 * 130 + 127] = 'g';
    QByteArray lastWithoutEnd = fileOf(512);
    lastWithoutEnd.chop(2);
    QByteArray garbageAfter = fileOf(512) + "not hex at all\r\n\r\n";

    const struct {
        const char* name;
        QByteArray text;
        bool accepted;
    } cases[] = {
        {"511 lines", fileOf(511), false},
        {"512 lines", fileOf(512), true},
        {"600 lines", fileOf(600), true},
        {"lines after the 512th not looked at", garbageAfter, true},
        {"lower case", lower, true},
        {"130 characters", longLine, true},
        {"CR only", fileOf(512, "\r"), true},
        {"LF only", fileOf(512, "\n"), true},
        {"last line without its end", lastWithoutEnd, true},
        {"a line of 127 characters", shortLine, false},
        {"a character that is not hexadecimal", notHex, false},
        {"an empty line", fileOf(100) + "\r\n" + fileOf(512), false},
        {"empty file", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const auto image = FirmwareUpdateFile::Read(c.text, &why);
        EXPECT_EQ(image.has_value(), c.accepted) << why.toStdString();
        if (image)
            EXPECT_TRUE(holdsTheLines(*image));
        else
            EXPECT_FALSE(why.isEmpty());
    }
}

// Fed a byte at a time, the reader gives what it gives for the whole text.
TEST(FirmwareUpdateFile, PiecewiseReadingEqualsWholeReading) {
    const QByteArray text = fileOf(520, "\r\n");
    FirmwareUpdateFile::Reader reader;
    qsizetype fed = 0;
    while (fed < text.size() && reader.feed(text.constData() + fed, 1))
        ++fed;
    // 511 × 130 + 128 = 66558 is the offset of the CR after the 512th line's digits: every byte
    // before it was taken, and feed returned false for that CR.
    EXPECT_EQ(fed, 512 * 130 - 2); // stops at the 512th line's end
    const auto image = reader.finish();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(*image, *FirmwareUpdateFile::Read(text));
}

// Unset gives 42 and counts as valid, and "0x3F" reads as hex 63. A value outside 0 to 63, or one
// that is not a number, gives 42 and is not valid.
TEST(BootLoaderCrcMask, SettingWithinZeroTo63ElseTheDefault) {
    const struct {
        const char* value;
        int mask;
        bool valid;
    } cases[] = {{nullptr, 42, true}, {"0", 0, true},    {"63", 63, true},  {"0x3F", 63, true},
                 {"64", 42, false},   {"-1", 42, false}, {"ten", 42, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            qputenv(BootLoaderCrcMask::kEnvironmentVariable, c.value);
        else
            qunsetenv(BootLoaderCrcMask::kEnvironmentVariable);
        EXPECT_EQ(BootLoaderCrcMask::value(), c.mask);
        EXPECT_EQ(BootLoaderCrcMask::settingValid(), c.valid);
    }
    // The variable is cleared so the last case's value does not reach later tests.
    qunsetenv(BootLoaderCrcMask::kEnvironmentVariable);
}

} // namespace
