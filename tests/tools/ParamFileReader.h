/*
 * Checks a parameter file's bytes for CR LF lines of printable ASCII, and walks its two 128-word
 * blocks line by line, recording each entry's value and tail. Wrong lines become gtest failures
 * inside the calls, so a caller checks HasFatalFailure before it trusts the returned words.
 */
#pragma once
// Reads a generated parameter file back by its layout, reporting every line that breaks it.
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

struct ParamFileWords {
    std::array<uint16_t, 128> user{}, system{};
    // Each entry's text after its address ("Decimal=..." or "String=..." to the end).
    std::array<QByteArray, 128> userTail, systemTail;
    // The raw system entry lines in word order, for checks on how they end.
    QList<QByteArray> systemLines;
};

// Every line ends in CR LF and every byte is printable ASCII.
inline ::testing::AssertionResult IsAsciiWithCrLf(const QByteArray& bytes) {
    if (!bytes.endsWith("\r\n"))
        return ::testing::AssertionFailure() << "the last line has no CR LF";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = uchar(bytes[i]);
        // A LF must come right after a CR, and a CR right before a LF. The first byte that breaks
        // this is reported by its offset.
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return ::testing::AssertionFailure() << "bare LF at byte " << i;
        if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return ::testing::AssertionFailure() << "bare CR at byte " << i;
        // Bytes of 0x80 and above fail, and so do control bytes other than CR and LF.
        if (c >= 0x80 || (c < 0x20 && c != '\r' && c != '\n'))
            return ::testing::AssertionFailure() << "byte " << int(c) << " at " << i;
    }
    return ::testing::AssertionSuccess();
}

// Walks the file against its layout: the pragmas and braces, 128 entries a block with the
// group comments between empty lines before words 0, 32, 64 and 96, a comma after every entry
// but the block's last, which has a blank.
inline ParamFileWords ReadParamFile(const QByteArray& bytes) {
    ParamFileWords out;
    QList<QByteArray> lines = bytes.split('\n');
    // A file that ends in CR LF splits into a last, empty piece.
    EXPECT_TRUE(lines.takeLast().isEmpty());
    for (QByteArray& l : lines) {
        // The last byte is chopped even when it is not a CR; the check above reports such a line.
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    qsizetype at = 0;
    // A failed ASSERT here returns from this lambda only, and skips the step past the line.
    auto expectLine = [&](const QByteArray& text) {
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at].toStdString(), text.toStdString()) << "line " << at + 1;
        ++at;
    };
    // The groups are: 1 the word's four hex digits, 2 the comma or blank, 3 the hex address, 4 the
    // tail from Decimal= or String=, 6 the decimal, and 7 the two text characters.
    static const QRegularExpression entry(QStringLiteral(
        "^0x([0-9A-F]{4})([, ]) // Addr=([0-9A-F]+) ((Decimal=(\\d+)|String=(..)).*)$"));
    auto block = [&](bool user, const char* const groups[4]) {
        for (int w = 0; w < 128; ++w) {
            if (w % 32 == 0) {
                expectLine({});
                expectLine(groups[w / 32]);
                expectLine({});
            }
            ASSERT_LT(at, lines.size());
            const QString text = QString::fromLatin1(lines[at]);
            const auto m = entry.match(text);
            ASSERT_TRUE(m.hasMatch()) << "line " << at + 1 << ": " << text.toStdString();
            const uint16_t value = uint16_t(m.captured(1).toUInt(nullptr, 16));
            EXPECT_EQ(m.captured(2), w == 127 ? " " : ",") << text.toStdString();
            // User addresses equal the word index. System addresses start at 768, so system word 2
            // reads Addr=302.
            EXPECT_EQ(m.captured(3).toInt(nullptr, 16), user ? w : 768 + w) << text.toStdString();
            const bool isText = !m.captured(7).isEmpty();
            // Text entries are user words 48 to 63 and 112 to 127, with the high byte as the first
            // character.
            EXPECT_EQ(isText, user && w % 64 >= 48) << text.toStdString();
            if (!isText)
                EXPECT_EQ(m.captured(6).toUInt(), value) << text.toStdString();
            else
                EXPECT_EQ(m.captured(7).toLatin1(),
                          QByteArray().append(char(value >> 8)).append(char(value & 0xFF)));
            (user ? out.user : out.system)[w] = value;
            (user ? out.userTail : out.systemTail)[w] = m.captured(4).toLatin1();
            if (!user)
                out.systemLines << lines[at];
            ++at;
        }
    };
    const char* const userGroups[] = {"// User 0", "// User 1", "// Factory 0", "// Factory 1"};
    const char* const systemGroups[] = {"// System 0", "// System 1", "// System 2", "// System 3"};
    // A fatal failure inside block returns from block only. Returning from this wrapping lambda
    // stops the walk, rather than misreading every later line.
    [&] {
        expectLine("#pragma abs_address: 0x7300");
        expectLine("const WORD UserBlock[0x80] =");
        expectLine("{");
        block(true, userGroups);
        if (::testing::Test::HasFatalFailure())
            return;
        expectLine("};");
        expectLine("#pragma end_abs_address");
        expectLine({});
        expectLine("#pragma abs_address: 0x7F00");
        expectLine("const WORD SystemBlock[0x80] =");
        expectLine("{");
        block(false, systemGroups);
        if (::testing::Test::HasFatalFailure())
            return;
        expectLine("};");
        expectLine("#pragma end_abs_address");
        EXPECT_EQ(at, lines.size()) << "lines after the system block";
    }();
    return out;
}
