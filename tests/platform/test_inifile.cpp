/*
 * Tests of the INI reader and writer: IniDocument holds a file's bytes in a chosen encoding,
 * answers lookups by section and key, and rewrites or appends single lines, while IniFile applies
 * the same rules to files on disk. The in-memory cases compare whole byte images, so they pin down
 * line ends, blank lines and untouched neighbours. The file cases use a temporary folder and check
 * that a refused write leaves the file, or the absent folder, as it was.
 */
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts each case from an exact byte image, UTF-8 unless another encoding is given.
IniDocument docOf(const QByteArray& bytes, IniEncoding enc = IniEncoding::Utf8) {
    IniDocument doc(enc);
    doc.setBytes(bytes);
    return doc;
}

} // namespace

// Written lines end in CR LF even in an LF file. In the first case section " a " finds [A] after
// trimming and case folding, and only the matched line becomes "X=9\r\n": its leading blanks and
// the old key spelling are not kept. A last line without a line end gets CR LF before the new line
// is added.
TEST(IniFile, WriteReplacesInPlaceOrAppends) {
    struct Case {
        const char* name;
        QByteArray before;
        const char *section, *key, *value;
        QByteArray after;
    } cases[] = {
        {"replace keeps other lines byte for byte", "; c\n[A]\nx = 1\n  y=2\n[B]\nx=3\n", " a ",
         "X", "9", "; c\n[A]\nX=9\r\n  y=2\n[B]\nx=3\n"},
        {"same key in another section untouched", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "b", "K", "3",
         "[A]\r\nk=1\r\n[B]\r\nK=3\r\n"},
        {"new key after the section's last line, before blank separators",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z", "5",
         "[A]\r\nx=1\r\nz=5\r\n\r\n[B]\r\ny=2\r\n"},
        {"new key into the last section without a final line end", "[A]\nx=1", "A", "y", "2",
         "[A]\nx=1\r\ny=2\r\n"},
        {"new section at the end", "[A]\nx=1", "B", "k", "v", "[A]\nx=1\r\n[B]\r\nk=v\r\n"},
        {"empty file", "", "S", "k", "", "[S]\r\nk=\r\n"},
        {"commented key is not the key", "[A]\r\n;k=1\r\n", "A", "k", "2",
         "[A]\r\n;k=1\r\nk=2\r\n"},
        {"value with blanks and quotes written as given", "[A]\r\n", "A", "k", " \"q\" ",
         "[A]\r\nk= \"q\" \r\n"},
    };
    // Each case gets a fresh document, and its name is streamed into failures so the failing row
    // is told apart.
    for (const auto& c : cases) {
        IniDocument doc = docOf(c.before);
        EXPECT_TRUE(doc.setValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(doc.bytes(), c.after) << c.name;
    }
}

TEST(IniFile, ReadIgnoresCaseAndBlanksAndStripsOnePairOfQuotes) {
    const QByteArray file = "k=before any section\r\n"
                            "[ Comm ]\r\n"
                            "  CommPort =  3  \r\n"
                            "dq=\"a b\"\r\n"
                            "sq='x'\r\n"
                            "mixed=\"a'\r\n"
                            "lone=\"\r\n"
                            "nested=\"\"x\"\"\r\n"
                            "inner= \" y \" \r\n"
                            "empty=\r\n"
                            "dup=1\r\n"
                            "dup=2\r\n"
                            "[lf]\n"
                            "k=unix\n"
                            "[Comm]\r\n"
                            "second=section\r\n";
    // Blanks around the line are trimmed before one matching pair of quotes is stripped, so inner
    // gives " y " and mixed or lone quotes stay. Duplicate keys return the first value. A key
    // before any header is not found under an empty section name. A second [Comm] header is not
    // merged, so "second" falls back to the default.
    const IniDocument doc = docOf(file);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"comm", "COMMPORT", "3"}, {"COMM", "dq", "a b"},      {"Comm", "sq", "x"},
        {"Comm", "mixed", "\"a'"}, {"Comm", "lone", "\""},     {"Comm", "nested", "\"x\""},
        {"Comm", "inner", " y "},  {"Comm", "empty", ""},      {"Comm", "dup", "1"},
        {"LF", "k", "unix"},       {"Comm", "missing", "DEF"}, {"Nope", "k", "DEF"},
        {"", "k", "DEF"},          {"Comm", "second", "DEF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.value(c.section, c.key, "DEF"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // Section names appear once, in file order and first spelling. The keys come from the first
    // [Comm] block only, with "dup" listed once.
    EXPECT_EQ(doc.sections(), (QStringList{"Comm", "lf"}));
    EXPECT_EQ(doc.keys("comm"), (QStringList{"CommPort", "dq", "sq", "mixed", "lone", "nested",
                                             "inner", "empty", "dup"}));
}

TEST(IniFile, RefusesLineBreaksAndNamesTheFormatCannotHold) {
    const QByteArray before = "[A]\r\nk=1\r\n";
    struct Case {
        const char *section, *key, *value;
    } cases[] = {{"A", "k", "two\r\nlines"},
                 {"A", "k", "lf\nonly"},
                 {"A", "k", "cr\ronly"},
                 {"A", "k=x", "1"},
                 {"A\nB", "k", "1"},
                 {"A", "", "1"},
                 {"", "k", "1"},
                 {"A]", "k", "1"},
                 {"A", "[k", "1"}};
    // Every refusal returns false and leaves the bytes unchanged: CR or LF in the value or
    // section, "=" in a key, an empty key or section, "]" in a section, or a key starting with
    // "[".
    for (const auto& c : cases) {
        IniDocument doc = docOf(before);
        EXPECT_FALSE(doc.setValue(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(doc.bytes(), before);
    }
}

TEST(IniFile, Encodings) {
    // Every byte 0x80..0xFF survives a read and a write of another key unchanged.
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b)
        high.append(char(b));
    const QByteArray file = "[A]\r\nall=" + high + "\r\n";
    // Windows-1252 maps 0x80 to the euro sign and 0x9F to U+0178, and unassigned bytes such as
    // 0x81 keep their own code, so all 128 high bytes decode to 128 characters.
    IniDocument cp(IniEncoding::Windows1252);
    cp.setBytes(file);
    const QString all = cp.value("A", "all");
    EXPECT_EQ(all.size(), 128);
    EXPECT_EQ(all[0], QChar(0x20AC)); // 0x80 is the euro sign
    EXPECT_EQ(all[1], QChar(0x0081)); // unassigned bytes keep their code
    EXPECT_EQ(all[0x9F - 0x80], QChar(0x0178));
    EXPECT_EQ(all[0xE9 - 0x80], QChar(0x00E9));
    ASSERT_TRUE(cp.setValue("A", "other", QString::fromUtf8("Zürich € – Ω")));
    // Characters outside the code page are written as "?": here ü becomes 0xFC, € 0x80, the en
    // dash 0x96, and Ω "?". The new key goes after the section's last line.
    EXPECT_EQ(cp.bytes(), file + "other=Z\xFCrich \x80 \x96 ?\r\n");
    EXPECT_TRUE(cp.setValue("A", "all", all));
    // Writing back the decoded text reproduces the original bytes, so the file still begins with
    // the first image.
    EXPECT_TRUE(cp.bytes().startsWith(file));
    EXPECT_FALSE(TextCodec::canEncodeWindows1252(QString::fromUtf8("Ω")));
    EXPECT_TRUE(TextCodec::canEncodeWindows1252(QString::fromUtf8("é€")));

    // UTF-8: multi-byte text and a byte-order mark are kept.
    IniDocument utf(IniEncoding::Utf8);
    // The byte-order mark is not read into the first header, so "a" still finds [A], and the mark
    // stays in front after a write.
    utf.setBytes("\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
    EXPECT_EQ(utf.value("a", "k"), QString::fromUtf8("é"));
    ASSERT_TRUE(utf.setValue("A", "p", QString::fromUtf8("/home/jürgen/Ω")));
    EXPECT_EQ(utf.bytes(), "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\np=/home/j\xC3\xBCrgen/\xCE\xA9\r\n");
}

TEST(IniFile, ProfileFunctionsOverFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    // A missing file reads as the default, and the first write creates it.
    EXPECT_EQ(IniFile::readProfileString("S", "k", "NFG", path, IniEncoding::Utf8), "NFG");
    ASSERT_TRUE(IniFile::writeProfileString("S", "k", "1", path, IniEncoding::Utf8));
    ASSERT_TRUE(IniFile::writeProfileString("S", "j", "2", path, IniEncoding::Utf8));
    // Matching ignores case, so this write replaces the k line in place and takes the spelling
    // "K", while "j" stays where it was appended.
    ASSERT_TRUE(IniFile::writeProfileString("s", "K", "3", path, IniEncoding::Utf8));
    EXPECT_EQ(TestSupport::readFile(path), "[S]\r\nK=3\r\nj=2\r\n");
    EXPECT_EQ(IniFile::readProfileString("s", "J", "NFG", path, IniEncoding::Utf8), "2");
    EXPECT_EQ(IniFile::sectionNames(path, IniEncoding::Utf8), QStringList{"S"});
    EXPECT_FALSE(IniFile::writeProfileString("S", "k", "a\nb", path, IniEncoding::Utf8));
    EXPECT_EQ(TestSupport::readFile(path), "[S]\r\nK=3\r\nj=2\r\n");

    // No folder: nothing is written and nothing is left behind.
    const QString nowhere = dir.filePath("missing/b.ini");
    // A missing folder is not created, and the write fails.
    EXPECT_FALSE(IniFile::writeProfileString("S", "k", "1", nowhere, IniEncoding::Utf8));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    // A folder where the file should be: refused, not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("c.ini"));
    // A folder in the file's place makes the write fail and is left as it was.
    EXPECT_FALSE(
        IniFile::writeProfileString("S", "k", "1", dir.filePath("c.ini"), IniEncoding::Utf8));
    EXPECT_TRUE(QFileInfo(dir.filePath("c.ini")).isDir());
}
