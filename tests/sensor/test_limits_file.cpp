// Reading the limits file: its layout, and one clear report for a missing or faulty file.
#include "test_limits_fixture.h"

namespace {
using LimitsFile = LimitsFixture;
} // namespace

// Five numbers make a group (model, parameter, minimum, maximum, default), whatever separates
// them: commas, blanks, tabs, CRLF or line ends. The first group for 31 runs over two lines, and a
// later group for the same model and parameter replaces it.
TEST_F(LimitsFile, NumbersMaySpreadOverLinesAndALaterGroupReplacesAnEarlierOne) {
    const QByteArray content = "# header comment, with commas, 1 2 3\n"
                               "0,31 ,5\t100\r\n"
                               "7\n"
                               "0 32 5 100 50 # a comment after a group\n"
                               "0, 31, 6, 90, 8,0,33,1,2,1.5\n";
    // The '#' lines and the trailing '#' text are skipped to the end of their line, commas and
    // digits included.
    clsParameterDB& db = loadLimits(content);
    EXPECT_TRUE(db.FileLoaded());
    EXPECT_TRUE(db.LoadProblems().isEmpty());
    EXPECT_EQ(db.MinValue(31), 6);
    // Parameter 31 is a distance, so its maximum of 90 comes back half a unit wider.
    EXPECT_EQ(db.MaxValue(31), 90.5);
    EXPECT_EQ(db.DefValue(31), 8);
    EXPECT_EQ(db.DefValue(32), 50);
    // The group for 33 shares its line with the group that replaced 31, and its fractional default
    // is kept.
    EXPECT_EQ(db.DefValue(33), 1.5);
    EXPECT_TRUE(responder.requests.empty());
}

// Each case holds one good group for 31 and then one bad line; the expected problem names the line
// and the reason.
TEST_F(LimitsFile, AFaultyFileGivesOneErrorBoxAndKeepsItsGoodGroups) {
    struct Case {
        const char* name;
        QByteArray content;
        QString problem;
    } cases[] = {
        {"short group", "0, 31, 5, 100, 7\n0, 32, 5, 100\n",
         "line 2: the last group is cut short (4 of its 5 numbers)"},
        {"model index", "0, 31, 5, 100, 7\n25, 32, 5, 100, 7\n",
         "line 2: model index 25 is not one of 0 to 24"},
        {"fractional model", "0, 31, 5, 100, 7\n1.5, 32, 5, 100, 7\n",
         "line 2: model index 1.5 is not one of 0 to 24"},
        {"parameter number", "0, 31, 5, 100, 7\n0, 119, 5, 100, 7\n",
         "line 2: parameter number 119 is not one of 0 to 118"},
        {"negative parameter", "0, 31, 5, 100, 7\n0, -1, 5, 100, 7\n",
         "line 2: parameter number -1 is not one of 0 to 118"},
        {"not a number", "0, 31, 5, 100, 7\n0, 32, five, 100, 7\n",
         "line 2: \"five\" is not a number"},
        {"minimum above maximum", "0, 31, 5, 100, 7\n0, 32, 100, 5, 7\n",
         "line 2: minimum 100 is above maximum 5"},
        {"default outside", "0, 31, 5, 100, 7\n0, 32, 5, 100, 700\n",
         "line 2: default 700 is outside 5 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each load shows its own box, so the requests of the previous case are cleared first.
        responder.clear();
        clsParameterDB& db = loadLimits(c.content);
        // A faulty group is skipped, not fatal: the good group alone keeps the file loaded.
        EXPECT_TRUE(db.FileLoaded());
        EXPECT_EQ(db.LoadProblems(), QStringList{c.problem});
        ASSERT_EQ(responder.requests.size(), 1u);
        const auto& box = responder.requests[0];
        EXPECT_EQ(box.kind, MessageService::BoxKind::Small);
        EXPECT_EQ(box.boxType, BoxError);
        EXPECT_EQ(box.caption, "Limits File");
        // The box text is a heading, the file path and the problems, joined by CRLF.
        EXPECT_EQ(box.text, "The limits file has faulty groups; they were skipped:\r\n" +
                                db.FilePath() + "\r\n" + c.problem);
        // The good group before the fault is kept; look-ups of the bad one are reported once.
        EXPECT_EQ(db.DefValue(31), 7);
        // Cleared so that only the reports of the look-ups below are counted.
        responder.clear();
        EXPECT_EQ(db.DefValue(32), 0);
        // The missing maximum still gets its half unit, and since the default look-up already
        // reported parameter 32 this look-up adds no second box.
        EXPECT_EQ(db.MaxValue(32), 0.5);
        EXPECT_EQ(responder.texts(), QStringList{"Error getting Default Value for parameter 32"});
    }
}

// Thirteen bad groups and then one good one, so the file still loads while the box has more
// problems than it lists.
TEST_F(LimitsFile, TheReportListsTheFirstTenProblems) {
    QByteArray content;
    for (int i = 0; i < 13; ++i)
        content += "0, 200, 1, 2, 1\n";
    content += "0, 31, 5, 100, 7\n";
    clsParameterDB& db = loadLimits(content);
    EXPECT_EQ(db.LoadProblems().size(), 13);
    ASSERT_EQ(responder.requests.size(), 1u);
    const QStringList lines = responder.requests[0].text.split("\r\n");
    // Thirteen lines: the heading, the path, the first ten problems (indexes 2 to 11) and one line
    // counting the remaining three.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[2], "line 1: parameter number 200 is not one of 0 to 118");
    EXPECT_EQ(lines[11], "line 10: parameter number 200 is not one of 0 to 118");
    EXPECT_EQ(lines[12], "... and 3 more.");
}

// With no readable file a single error box explains the loss, and later look-ups stay silent.
TEST_F(LimitsFile, WithoutUsableLimitsTheProgramSaysItCannotWorkOnce) {
    const QString cannotWork =
        "Without it values cannot be checked against the sensor models' limits and no model "
        "defaults can be loaded. Please reinstall the program.";
    // Missing file.
    gParameterDB = new clsParameterDB(dir.filePath("nowhere/defaults.dat"));
    EXPECT_FALSE(gParameterDB->FileLoaded());
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(responder.requests[0].boxType, BoxError);
    EXPECT_TRUE(responder.requests[0].text.startsWith(
        "The limits file could not be read:\r\n" + dir.filePath("nowhere/defaults.dat") + "\r\n("));
    // The reason the file could not be read sits in parentheses between the path and the closing
    // advice.
    EXPECT_TRUE(responder.requests[0].text.endsWith(")\r\n\r\n" + cannotWork));
    // Every look-up then answers 0 without a storm of boxes.
    for (short p = 0; p < 72; ++p) {
        EXPECT_EQ(gParameterDB->DefValue(p), 0);
        EXPECT_EQ(gParameterDB->MinValue(p), 0);
    }
    EXPECT_EQ(responder.requests.size(), 1u);

    // A file with nothing usable in it.
    responder.clear();
    // Only a comment and one bad group: nothing usable, so the file counts as not loaded and the
    // box names the problem.
    clsParameterDB& db = loadLimits("# only a comment\n0, 31, x, 1, 0\n");
    EXPECT_FALSE(db.FileLoaded());
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(responder.requests[0].text,
              "The limits file holds no usable limits:\r\n" + db.FilePath() +
                  "\r\nline 2: \"x\" is not a number\r\n\r\n" + cannotWork);
    // A look-up on this empty database answers 0 and adds no box.
    EXPECT_EQ(db.DefValue(31), 0);
    EXPECT_EQ(responder.requests.size(), 1u);
}

// Whatever the bytes, each group the parser keeps has a model and parameter inside the table and a
// minimum no greater than its maximum.
TEST_F(LimitsFile, ParserSurvivesOddBytes) {
    const QByteArray odd[] = {
        QByteArray(),  QByteArray("\0\0\0", 3), "#",
        ",,,,,",       "1e999 0 0 0 0",         "nan, 0, 0, 0, 0",
        "0 0 inf 1 0", QByteArray(300, '9'),    "0 0 0 0 0 \xff\xfe",
    };
    for (const QByteArray& content : odd) {
        const auto result = clsParameterDB::ParseLimits(content);
        for (const auto& g : result.groups) {
            EXPECT_GE(g.model, 0);
            EXPECT_LT(g.model, clsParameterDB::ModelCount);
            EXPECT_GE(g.parameter, 0);
            EXPECT_LT(g.parameter, clsParameterDB::ParameterCount);
            EXPECT_LE(g.minimum, g.maximum);
        }
    }
    // Empty fields between commas are only separators, so they raise no problem.
    EXPECT_EQ(clsParameterDB::ParseLimits(",,,,,").problems, QStringList());
    // Infinity is rejected as text that is not a number.
    EXPECT_EQ(clsParameterDB::ParseLimits("0 0 inf 1 0").problems,
              QStringList{"line 1: \"inf\" is not a number"});
}

// The default constructor looks for the installed limits file; the path is printed if it fails.
TEST_F(LimitsFile, TheInstalledFileIsFoundAndReadWithoutComplaint) {
    gParameterDB = new clsParameterDB();
    EXPECT_TRUE(gParameterDB->FileLoaded()) << gParameterDB->FilePath().toStdString();
    EXPECT_TRUE(gParameterDB->FilePath().endsWith("/defaults.dat"));
    EXPECT_TRUE(responder.requests.empty());
}
