// Register list, HTML register table and raw image file.
#include "SetupFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using RegisterFileTest = SetupFixture;

// Splits on LF and strips the CR before it, expecting the text to end with a line end; an empty
// input gives an empty list.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with CR LF";
    lines.removeLast();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return lines;
}

// A small image: a few words of every kind, everything else 0.
void fillSmallImage(clsSensor& s) {
    s.RegisterImage.fill(0);
    s.RegisterImage[0] = 1234;
    // Negative values and the extremes of a 16-bit word test how the sign is written.
    s.RegisterImage[1] = -1;
    s.RegisterImage[17] = 0x7FFF;
    s.RegisterImage[1023] = -32768;
    // Word 1024 exists in the image but lies past the 1024 words the list covers.
    s.RegisterImage[1024] = 77; // beyond the list
}

TEST_F(RegisterFileTest, RegisterListAndTableOfASmallImage) {
    clsSensor setup;
    fillSmallImage(setup);
    QBuffer list;
    list.open(QIODevice::WriteOnly);
    const QString html = setup.WriteBinConfig(list);

    const QList<QByteArray> lines = linesOf(list.data());
    ASSERT_EQ(lines.size(), 1024);
    // A value is written after two spaces, or after one space and its minus sign, as in " 1 -1 ".
    EXPECT_EQ(lines[0], " 0  1234 ");
    EXPECT_EQ(lines[1], " 1 -1 ");
    EXPECT_EQ(lines[2], " 2  0 ");
    EXPECT_EQ(lines[17], " 17  32767 ");
    EXPECT_EQ(lines[1023], " 1023 -32768 ");

    const QList<QByteArray> rows = linesOf(html.toLatin1());
    // Table start, header row (start, corner, 16 cells, end), 64 rows of 19 lines, table end.
    ASSERT_EQ(rows.size(), 1 + 19 + 64 * 19 + 1);
    const QList<QByteArray> head = {
        "<table  class=\"sTable\"  style=\"width: 100%\" > ",
        "<tr>",
        "<td class=\"sCorner\"> Addr</td>",
        "<td class=\"sHeader\"> 0x0000</td>",
    };
    for (int i = 0; i < head.size(); ++i)
        EXPECT_EQ(rows[i], head[i]) << i;
    EXPECT_EQ(rows[18], "<td class=\"sHeader\"> 0x000F</td>");
    EXPECT_EQ(rows[19], "</tr>");
    EXPECT_EQ(rows[20], "<tr>");
    EXPECT_EQ(rows[21], "<td class=\"sCHeader\"> 0x0000 </td>");
    // Cells show words as 16-bit hex: 1234 becomes 0x04D2, -1 becomes 0xFFFF and -32768 becomes
    // 0x8000.
    EXPECT_EQ(rows[22], "<td class=\"sData\"> 0x04D2 </td>");
    EXPECT_EQ(rows[23], "<td class=\"sData\"> 0xFFFF </td>");
    EXPECT_EQ(rows[24], "<td class=\"sData\"> 0x0000 </td>");
    EXPECT_EQ(rows[38], "</tr>");
    EXPECT_EQ(rows[39], "<tr>");
    EXPECT_EQ(rows[40], "<td class=\"sCHeader\"> 0x0010 </td>");
    EXPECT_EQ(rows[42], "<td class=\"sData\"> 0x7FFF </td>");
    // The third-last line is the last data cell, word 1023.
    EXPECT_EQ(rows[rows.size() - 3], "<td class=\"sData\"> 0x8000 </td>");
    EXPECT_EQ(rows[rows.size() - 2], "</tr>");
    EXPECT_EQ(rows.last(), "</table>");
}

TEST_F(RegisterFileTest, RegisterListGoesBesideTheSetupFile) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("old.cfg.d"));
    const struct {
        const char* setupFile;
        // An extension of .cfg in any case is replaced by .bin; any other name gets .bin appended,
        // and a ".cfg" in a folder name is left alone.
        const char* listFile;
    } cases[] = {
        {"tank.CFG", "tank.bin"},
        {"old.cfg.d/tank.cfg", "old.cfg.d/tank.bin"},
        {"noext", "noext.bin"},
        {"tank.cfg.txt", "tank.cfg.txt.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setupFile);
        clsSensor setup;
        // MinRange is packed into register 7, so " 7  1234 " in the list shows the record was
        // packed before the list was written.
        setup.Fields().MinRange = 1234;
        ASSERT_TRUE(setup.WriteSensorFileAsBIN(path(c.setupFile)));
        EXPECT_EQ(clsSensor::RegisterListPath(path(c.setupFile)), path(c.listFile));
        // Written after packing the record.
        EXPECT_TRUE(TestSupport::readFile(path(c.listFile)).contains("\r\n 7  1234 \r\n"));
        // Only the list is written; the setup file itself is never created.
        EXPECT_FALSE(QFileInfo::exists(path(c.setupFile)));
    }
    clsSensor setup;
    // A path in a folder that does not exist is refused.
    EXPECT_FALSE(setup.WriteSensorFileAsBIN(path("no folder/tank.cfg")));
}

TEST_F(RegisterFileTest, RegisterListReadsBackOrIsRefused) {
    clsSensor source;
    fillSmallImage(source);
    const QString file = path("tank.bin");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        source.WriteBinConfig(f);
    }
    const QByteArray good = TestSupport::readFile(file);

    const struct {
        const char* name;
        QByteArray content;
        bool reads;
    } cases[] = {
        {"as written", good, true},
        {"LF line ends", QByteArray(good).replace("\r\n", "\n"), true},
        {"commas", QByteArray(good).replace("  ", ","), true},
        {"first pair out of order", QByteArray(good).replace(" 0  1234 ", " 1  1234 "), false},
        {"value beyond a word", QByteArray(good).replace(" 0  1234 ", " 0  40000 "), false},
        {"value not a number", QByteArray(good).replace(" 0  1234 ", " 0  abc "), false},
        {"1023 pairs", good.left(good.lastIndexOf(" 1023 ")), false},
        {"last value missing", good.left(good.lastIndexOf("-32768")), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TestSupport::writeFile(file, c.content));
        clsSensor target;
        // Filling with 5 shows which words a read replaced and that a refused file replaces none.
        target.RegisterImage.fill(5);
        const auto before = target.RegisterImage;
        EXPECT_EQ(target.ReadSensorFileasBIN(file), c.reads);
        if (c.reads) {
            EXPECT_TRUE(std::equal(target.RegisterImage.begin(),
                                   target.RegisterImage.begin() + 1024,
                                   source.RegisterImage.begin()));
            EXPECT_EQ(target.RegisterImage[1024], 5) << "registers above 1023 keep their values";
            // A successful read also decodes the fields from the new words.
            EXPECT_EQ(target.Fields().ModelID, 0) << "decoded: register 800 is 0 in the list";
        } else {
            EXPECT_EQ(target.RegisterImage, before);
        }
    }
    clsSensor target;
    EXPECT_FALSE(target.ReadSensorFileasBIN(path("missing.bin")));
}

TEST_F(RegisterFileTest, RawImageIs2048BytesLowByteFirst) {
    clsSensor source;
    fillSmallImage(source);
    ASSERT_TRUE(source.SetIntRawData(0, 0, true)); // decode, so the encode keeps this image
    const QString file = path("image.raw");
    // Pre-filling with 5000 bytes checks that the write truncates a longer, older file.
    ASSERT_TRUE(TestSupport::writeFile(file, QByteArray(5000, 'x')));
    ASSERT_TRUE(source.WriteSensorFile(file));
    const QByteArray bytes = TestSupport::readFile(file);
    ASSERT_EQ(bytes.size(), 2048) << "an older, longer file is replaced whole";
    // Each word takes two bytes, low byte first: 1234 = 0x04D2 gives D2 04, and -1 gives FF FF.
    EXPECT_EQ(bytes.left(4), QByteArray("\xD2\x04\xFF\xFF", 4));
    // Word 1023, -32768, is stored as 00 80.
    EXPECT_EQ(bytes.right(2), QByteArray("\x00\x80", 2));

    clsSensor target;
    target.RegisterImage[1024] = 9;
    ASSERT_TRUE(target.ReadSensorFile(file));
    EXPECT_TRUE(std::equal(target.RegisterImage.begin(), target.RegisterImage.begin() + 1024,
                           source.RegisterImage.begin()));
    // A read fills only words 0 to 1023, so word 1024 keeps its value.
    EXPECT_EQ(target.RegisterImage[1024], 9);

    // One byte short of 2048 makes the file unreadable, and the image stays as it was.
    ASSERT_TRUE(TestSupport::writeFile(file, bytes.left(2047)));
    clsSensor shortRead;
    const auto before = shortRead.RegisterImage;
    EXPECT_FALSE(shortRead.ReadSensorFile(file));
    EXPECT_EQ(shortRead.RegisterImage, before);

    EXPECT_FALSE(shortRead.ReadSensorFile(path("missing.raw")));
    EXPECT_FALSE(QFileInfo::exists(path("missing.raw"))) << "reading never creates the file";
    // Writing into a folder that does not exist fails.
    EXPECT_FALSE(source.WriteSensorFile(path("no folder/image.raw")));
}

} // namespace
