// Set-up files: the exact bytes of a written file, reading it back, every model's defaults
// through a file, and files that must be refused without touching the set-up.
#include "FilesFixture.h"

#include "platform/IniFile.h"

#include <functional>

namespace {

// Notes with an inner blank line and a line that starts with a blank. They are written after the
// record into the same file and must come back unchanged through ReadSensorFileINIDescription.
const QString kNotes =
    QStringLiteral("Tank 4, north side\r\n\r\n Mounted 2 m above the overflow pipe, facing down");

// The set-up of the fixture file (model 3000): every width, negative words and longs, a word
// above 32767, and a description with inner blanks.
void fillFixtureRecord(clsSensor& s) {
    // Fields() is assigned through by reference, so the set-up itself holds these values for
    // writing or for comparing.
    SensorRecord& r = s.Fields();
    r.FarRangeBoost = 1, r.RTTmpCmp = 0, r.PulseLimit = 1, r.LimitMaxGain = 0;
    r.SlfHeatOffset = 0, r.RTDistance = 2954, r.RTRunningAverage = 2, r.FastReply = 0;
    r.MRMode = 1, r.ModelID = 3000, r.AutoDrvCtl = 1, r.ShortMode = 0, r.LowPower = 0;
    r.TeachButton = 1, r.TempComp = 1, r.TempCompOffset = 82, r.RAMRefresh = 1, r.RunMode = 1;
    r.LOSVoltage = 2, r.LOSCurrent = 1, r.VoltagePU = 1, r.LOEVoltage = 2, r.CurrentPU = 0;
    r.LOECurrent = 1, r.OutputLimitingMode = 2, r.EliminationMode = 1, r.FilteringMode = 2;
    r.XYMatches = 3, r.XYSamples = 5, r.Measurements2Average = 20;
    r.MeasurementInterval = 100000, r.TransmitPulses = 8, r.MinRange = 1477;
    // 40000 does not fit a signed 16-bit field. Cast through uint16_t it keeps the same word,
    // which reads as -25536, and that is what the file holds and what a read gives back.
    r.MaxRange = int16_t(uint16_t(40000)), r.AnalogMinEndpoint = 1477;
    r.AnalogMaxEndPoint = 30000, r.AnalogVMin = 0, r.AnalogVMax = 200, r.AnalogIMin = 40;
    r.AnalogIMax = 200, r.AnalogLOEDelay = 600;
    r.LOSSwitch1 = 0, r.Switch1PwrUp = 1, r.Switch1WMode = 1, r.Switch1Polarity = 0;
    r.LOESwitch1 = 2, r.Switch1Setpoint = 14775, r.Switch1Hysteresis_Setpoint2 = 148;
    r.Switch1OnDelay = 10, r.Switch1OffDelay = 20, r.Switch1LOEDelay = 600;
    r.LOSSwitch2 = 1, r.Switch2PwrUp = 0, r.Switch2WMode = 0, r.Switch2Polarity = 1;
    r.LOESwitch2 = 1, r.Switch2Setpoint = 29550, r.Switch2Hysteresis_Setpoint2 = 295;
    // 65535 cast through uint16_t is the all-ones word, which the signed field holds as -1.
    r.Switch2OnDelay = 0, r.Switch2OffDelay = 0, r.Switch2LOEDelay = int16_t(uint16_t(65535));
    r.MasterSlaveMode = 1, r.SlaveID = 3, r.SyncLossTime = 30, r.StartingGain = 96;
    r.EndingGainLimit = 48, r.RingDownDelay = 1200, r.BaseStep = 10, r.StepIncrement = 2;
    // -70000 lies below the 16-bit range, and the read test expects it back whole.
    r.SFMaxSlew = 500, r.SFShift = 4, r.SlewLimit = -70000, r.CFCount = 7;
    r.Description = QStringLiteral("Tank 4 north, level probe");
    r.Out1Config = 1, r.Out2Config = 3, r.SIndicator = 2, r.RIndicator = 5;
}

// The fixture holds the version the file was written by; the program writes its own.
QByteArray withThisVersion(QByteArray bytes) {
    // The block must match with its CRLF endings. QByteArray::replace changes nothing when the
    // block is absent, so a fixture with any other version block would just fail the byte
    // comparison.
    bytes.replace("Major=1\r\nMinor=0\r\nBuild=0\r\n",
                  "Major=" + QByteArray::number(BRENNOMAT_VERSION_MAJOR) +
                      "\r\nMinor=" + QByteArray::number(BRENNOMAT_VERSION_MINOR) +
                      "\r\nBuild=" + QByteArray::number(BRENNOMAT_VERSION_PATCH) + "\r\n");
    return bytes;
}

// Limits of the keys that fall back to the model's default: model 0 for all, model 2 (ID 3000)
// with its own Out1Config and RTDistance.
const QByteArray kLimits = "0 0 0 1 1\n0 1 0 1 0\n0 2 0 1 1\n0 3 0 1 0\n0 4 0 1 1\n"
                           "0 5 0 200 10\n0 6 0 4 3\n0 7 0 1 1\n0 8 0 1 0\n0 9 0 1 1\n"
                           "0 10 0 1 1\n0 14 -20.5 43.25 0\n0 90 0 3 1\n0 91 0 3 1\n"
                           "0 96 0 5 4\n0 97 0 5 3\n"
                           "2 5 0 400 20\n2 91 0 3 2\n";

class SetupFileTest : public FilesFixture {
protected:
    void SetUp() override {
        FilesFixture::SetUp();
        // Rows read as model, parameter, minimum, maximum and default. The refusal cases bear this
        // out: a model 3000 file without Out1Config gets 2 from the row "2 91 0 3 2", and one
        // without RTDistance gets the 20 of "2 5 0 400 20".
        useLimits(kLimits);
    }
};

// Writing the record and then the notes into one file must give the fixture's bytes exactly, once
// its version block is swapped for this build's.
TEST_F(SetupFileTest, WritesTheFixtureByteForByte) {
    clsSensor setup;
    fillFixtureRecord(setup);
    const QString file = path("tank.cfg");
    ASSERT_TRUE(setup.WriteSensorFileAsINI(file));
    // The notes go into the file the record was just written to, so the fixture holds both
    // sections.
    ASSERT_TRUE(setup.WriteSensorFileINIDescription(file, kNotes));
    EXPECT_EQ(TestSupport::readFile(file).toStdString(),
              withThisVersion(fixture("setup_model3000.cfg")).toStdString());

    // Saving again after a change replaces its line where it stands and keeps the notes.
    setup.Fields().MinRange = 1500;
    ASSERT_TRUE(setup.WriteSensorFileAsINI(file));
    QByteArray expected = withThisVersion(fixture("setup_model3000.cfg"));
    // Only the changed line differs, and the notes written earlier are still in place.
    expected.replace("MinRange=1477\r\n", "MinRange=1500\r\n");
    EXPECT_EQ(TestSupport::readFile(file).toStdString(), expected.toStdString());
}

TEST_F(SetupFileTest, ReadsTheFixtureIntoTheRecord) {
    const QString file = path("tank.cfg");
    // The file is stored with the fixture's own version block, and the read still succeeds.
    ASSERT_TRUE(TestSupport::writeFile(file, fixture("setup_model3000.cfg")));
    clsSensor expected;
    fillFixtureRecord(expected);

    clsSensor setup;
    ASSERT_TRUE(setup.ReadSensorFileasINI(file));
    // encoded compares the records whole, so any field read wrongly shows here. The description is
    // compared separately.
    EXPECT_EQ(encoded(setup), encoded(expected));
    EXPECT_EQ(setup.Description(), expected.Description());
    // The stored -25536 is the word of 40000.
    EXPECT_EQ(setup.Fields().MaxRange, int16_t(-25536));
    EXPECT_EQ(setup.Fields().SlewLimit, -70000);
    EXPECT_EQ(setup.ReadSensorFileINIDescription(file), kNotes);
    // A clean read raises no message box.
    EXPECT_TRUE(boxes.requests.empty());
}

// This runs on FilesFixture rather than SetupFileTest, so kLimits is not in use.
// useInstalledLimits gives every model its installed defaults.
TEST_F(FilesFixture, EveryModelsDefaultsSurviveAFileRegisterByRegister) {
    useInstalledLimits();
    for (short model = 0; model < modModelModule::ModelCount; ++model) {
        SCOPED_TRACE(model);
        // Every pass reuses the one workspace set-up. It sets parameter 99 to the loop's model and
        // then calls DefaultData, which replaces the previous model's values.
        clsSensor& original = *workspace;
        ASSERT_EQ(original.Parameter(99, model), ParameterStatus::Ok);
        ASSERT_TRUE(original.DefaultData());
        const QString file = path(QStringLiteral("model%1.cfg").arg(model));
        ASSERT_TRUE(original.WriteSensorFileAsINI(file));

        clsSensor copy;
        // A fresh set-up reads the file, so the only path from the original to the copy is the
        // file.
        ASSERT_TRUE(copy.ReadSensorFileasINI(file));
        EXPECT_EQ(encoded(copy), encoded(original));
        EXPECT_EQ(copy.Description(), original.Description());
    }
    // No model's round trip may raise a message box.
    EXPECT_TRUE(boxes.requests.empty());
}

// One altered fixture file, read into a set-up that holds something else.
struct BadFileCase {
    const char* name;
    std::function<QByteArray(QByteArray)> alter;
    // The result ReadSensorFileasINI must return for this file.
    bool reads;
    // This may be null; then only the model is checked.
    std::function<void(const clsSensor&)> check; // on success
};

// Removes the line together with its CRLF. An absent line leaves the text as it was.
QByteArray without(QByteArray text, const QByteArray& line) {
    text.replace(line + "\r\n", "");
    return text;
}
// Replaces every occurrence, which the LF case relies on to change all CRLF endings at once.
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to) {
    text.replace(from, to);
    return text;
}

// Each case writes an altered copy of the good file and reads it into a set-up holding marked
// values.
TEST_F(SetupFileTest, BadFilesAreRefusedWithoutTouchingTheSetup) {
    const std::vector<BadFileCase> cases = {
        {"key with a model default missing (the file's model's default)",
         [](QByteArray t) { return without(t, "Out1Config=1"); }, true,
         [](const clsSensor& s) { EXPECT_EQ(s.Fields().Out1Config, 2); }},
        {"distance with a model default missing (scaled by the file's model)",
         [](QByteArray t) { return without(t, "RTDistance=2954"); }, true,
         [](const clsSensor& s) { EXPECT_EQ(s.Fields().RTDistance, 2955); }}, // 20 in / 0.006768
        {"offset with a model default missing",
         [](QByteArray t) { return without(t, "TempCompOffset=82"); }, true,
         [](const clsSensor& s) { EXPECT_EQ(s.Fields().TempCompOffset, 82); }},
        {"key without a default missing", [](QByteArray t) { return without(t, "RunMode=1"); },
         false, nullptr},
        {"model missing", [](QByteArray t) { return without(t, "ProductID=3000"); }, false,
         nullptr},
        {"model unknown",
         [](QByteArray t) { return replaced(t, "ProductID=3000", "ProductID=4004"); }, false,
         nullptr},
        {"value not a number",
         [](QByteArray t) { return replaced(t, "MinRange=1477", "MinRange=abc"); }, false, nullptr},
        {"empty value", [](QByteArray t) { return replaced(t, "SlaveID=3", "SlaveID="); }, false,
         nullptr},
        {"long beyond 32 bits",
         [](QByteArray t) {
             // 2147483648 is one past the largest 32-bit signed value.
             return replaced(t, "MeasurementInterval=100000", "MeasurementInterval=2147483648");
         },
         false, nullptr},
        {"empty file", [](QByteArray) { return QByteArray(); }, false, nullptr},
        {"file cut short", [](QByteArray t) { return t.left(t.indexOf("Switch1Setpoint")); }, false,
         nullptr},
        {"LF line ends", [](QByteArray t) { return replaced(t, "\r\n", "\n"); }, true,
         [](const clsSensor& s) {
             // With only LF endings, values and the description still parse.
             EXPECT_EQ(s.Fields().MinRange, 1477);
             EXPECT_EQ(s.Description(), QStringLiteral("Tank 4 north, level probe"));
         }},
        {"values in quotes",
         [](QByteArray t) {
             t = replaced(t, "MinRange=1477", "MinRange=\"1477\"");
             // One enclosing pair of quotes is taken off and the outer blanks are trimmed, leaving
             // "Tank 4 north".
             return replaced(t, "Description=Tank 4 north, level probe",
                             "Description=\"  Tank 4 north  \"");
         },
         true,
         [](const clsSensor& s) {
             EXPECT_EQ(s.Fields().MinRange, 1477);
             EXPECT_EQ(s.Description(), QStringLiteral("Tank 4 north"));
         }},
        {"byte, word and rounding forms",
         [](QByteArray t) {
             // 300 kept in a byte becomes 300 - 256 = 44.
             t = replaced(t, "Measurements2Average=20", "Measurements2Average=300");
             t = replaced(t, "XYSamples=5", "XYSamples=12.5");
             // 12.5 gives 12 and 13.5 gives 14: halves go to the even neighbour.
             t = replaced(t, "XYMatches=3", "XYMatches=13.5");
             // 40000 written as a word is the same register as -25536, so both spellings read
             // alike.
             return replaced(t, "MaxRange=-25536", "MaxRange=40000");
         },
         true,
         [](const clsSensor& s) {
             EXPECT_EQ(s.Fields().Measurements2Average, 44);
             EXPECT_EQ(s.Fields().XYSamples, 12);
             EXPECT_EQ(s.Fields().XYMatches, 14);
             EXPECT_EQ(s.Fields().MaxRange, int16_t(-25536));
         }},
        {"description too long",
         [](QByteArray t) {
             // Sixty characters come back cut to the first 49.
             return replaced(t, "Description=Tank 4 north, level probe",
                             "Description=" + QByteArray(60, 'x'));
         },
         true, [](const clsSensor& s) { EXPECT_EQ(s.Description(), QString(49, 'x')); }},
        {"description NFG",
         [](QByteArray t) {
             // NFG is the fallback value that the profile reads in this file use, so a stored NFG
             // reads as no description at all.
             return replaced(t, "Description=Tank 4 north, level probe", "Description=NFG");
         },
         true, [](const clsSensor& s) { EXPECT_EQ(s.Description(), QString()); }},
    };

    const QByteArray good = fixture("setup_model3000.cfg");
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("case.cfg");
        ASSERT_TRUE(TestSupport::writeFile(file, c.alter(good)));

        clsSensor destination;
        // MinRange, RunMode and the description are set to values no case file holds, so a refused
        // read that touched them shows up in the comparison below.
        destination.Fields().MinRange = 999;
        destination.Fields().RunMode = 3;
        destination.Description(QStringLiteral("before"));
        const auto before = encoded(destination);

        EXPECT_EQ(destination.ReadSensorFileasINI(file), c.reads);
        if (c.reads) {
            // Every accepted read takes the model from ProductID=3000.
            EXPECT_EQ(destination.Fields().ModelID, 3000);
            if (c.check)
                c.check(destination);
        } else {
            // A refused read must leave every field and the description as they were. This
            // includes the cut-short file, whose leading lines are good.
            EXPECT_EQ(encoded(destination), before);
            EXPECT_EQ(destination.Description(), QStringLiteral("before"));
        }
    }

    clsSensor untouched;
    const auto before = encoded(untouched);
    // A missing file is refused and leaves the set-up as it was, and the read does not create the
    // file.
    EXPECT_FALSE(untouched.ReadSensorFileasINI(path("no such file.cfg")));
    EXPECT_EQ(encoded(untouched), before);
    EXPECT_FALSE(QFileInfo::exists(path("no such file.cfg")));
}

// The profile rules take one enclosing pair of quotes off a value; a description in quotes is
// written inside one more pair, so it comes back whole (here and in any reader of those rules).
TEST_F(SetupFileTest, ADescriptionInQuotesKeepsThem) {
    // Each case pairs a description with the exact line the writer must produce for it.
    const struct {
        QString description;
        QByteArray line;
    } cases[] = {
        {"\"Tank 4\"", "Description=\"\"Tank 4\"\""},
        {"'Tank 4'", "Description=\"'Tank 4'\""},
        {"\"\"", "Description=\"\"\"\""},
        {"\"Tank\" 4", "Description=\"Tank\" 4"}, // not enclosed: as it is
        {"\"", "Description=\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        clsSensor setup;
        fillFixtureRecord(setup);
        setup.Description(c.description);
        const QString file = path("quoted.cfg");
        ASSERT_TRUE(setup.WriteSensorFileAsINI(file));
        // The line must stand whole between CRLFs, so no part of the description spills onto
        // another line.
        EXPECT_TRUE(TestSupport::readFile(file).contains("\r\n" + c.line + "\r\n"));
        clsSensor back;
        ASSERT_TRUE(back.ReadSensorFileasINI(file));
        EXPECT_EQ(back.Description(), c.description);
        // Reading the key straight through IniFile with Windows-1252 gives the same text. The
        // extra quotes are undone by the profile rules themselves, not by the set-up reader alone.
        EXPECT_EQ(IniFile::readProfileString("Parameters", "Description", "NFG", file,
                                             IniEncoding::Windows1252),
                  c.description);
    }
}

TEST_F(SetupFileTest, AFailedWriteLeavesTheOldFile) {
    clsSensor setup;
    fillFixtureRecord(setup);
    const QString file = path("tank.cfg");
    ASSERT_TRUE(setup.WriteSensorFileAsINI(file));
    const QByteArray old = TestSupport::readFile(file);

    // A line break would put a line of its own into the file.
    setup.Description(QStringLiteral("two\r\nProductID=1000"));
    // The description with a CRLF is refused, and the earlier file stays byte for byte.
    EXPECT_FALSE(setup.WriteSensorFileAsINI(file));
    EXPECT_EQ(TestSupport::readFile(file), old);

    // A folder that does not exist makes the write fail.
    EXPECT_FALSE(setup.WriteSensorFileAsINI(path("missing folder/tank.cfg")));
}

// Notes go into keys Text1, Text2 and onward of the Description section. Each key holds up to 32
// characters; a trailing ~ continues the line in the next key, ` stands for a blank line and a
// trailing | for a trailing blank.
TEST_F(FilesFixture, NotesAreStoredInChunksAndComeBack) {
    struct Case {
        const char* name;
        QString notes;
        std::vector<std::pair<int, QString>> keys; // key number and its value
        QString readBack;
    };
    // Exactly one key's worth of characters.
    const QString line32(32, 'a');
    // In the first two cases an empty key follows the last chunk. The long case keeps its final ~
    // when read, since no key follows the 100th.
    const std::vector<Case> cases = {
        {"32 characters take one key", line32, {{1, line32}, {2, ""}}, line32},
        {"33 characters take two",
         line32 + "b",
         {{1, line32 + "~"}, {2, "b"}, {3, ""}},
         line32 + "b"},
        {"outer blanks and line ends are not stored, inner blank lines are",
         "  \r\n\r\nfirst \r\n\r\n\r\nlast\r\n\r\n  ",
         {{1, "first|"}, {2, "`"}, {3, "`"}, {4, "last"}, {5, ""}},
         "first \r\n\r\n\r\nlast"},
        {"a typed bar reads as a blank", "a|b", {{1, "a|b"}}, "a b"},
        {"lines in quotes keep them",
         "\"first\"\r\n'second'",
         {{1, "\"first\""}, {2, "'second'"}},
         "\"first\"\r\n'second'"},
        {"a line ending in a tilde is joined to the next",
         "one~\r\ntwo",
         {{1, "one~"}, {2, "two"}},
         "onetwo"},
        {"LF line ends are line ends",
         "one\ntwo\n\nthree",
         {{1, "one"}, {2, "two"}, {3, "`"}, {4, "three"}},
         "one\r\ntwo\r\n\r\nthree"},
        {"more than 100 keys are cut",
         QString(32 * 101, 'z'),
         {{1, QString(32, 'z') + "~"}, {100, QString(32, 'z') + "~"}},
         QString(32 * 100, 'z') + "~"},
    };
    clsSensor setup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("notes.cfg");
        // Each case starts from no file, so chunks left by the case before cannot be read back.
        QFile::remove(file);
        ASSERT_TRUE(setup.WriteSensorFileINIDescription(file, c.notes));
        for (const auto& [number, value] : c.keys)
            EXPECT_EQ(IniFile::readProfileString("Description",
                                                 QStringLiteral("Text%1").arg(number), "NFG", file,
                                                 IniEncoding::Windows1252),
                      value)
                << number;
        EXPECT_EQ(setup.ReadSensorFileINIDescription(file), c.readBack);
    }
}

TEST_F(FilesFixture, ShorterNotesOverLongerOnesLeaveNoOldChunk) {
    clsSensor setup;
    const QString file = path("notes.cfg");
    // Four lines are written first, then one; no key of the longer notes may still be read after
    // "new".
    ASSERT_TRUE(setup.WriteSensorFileINIDescription(file, "one\r\ntwo\r\nthree\r\nfour"));
    ASSERT_TRUE(setup.WriteSensorFileINIDescription(file, "new"));
    EXPECT_EQ(setup.ReadSensorFileINIDescription(file), QStringLiteral("new"));
    // Notes of a file that does not exist read as an empty string.
    EXPECT_EQ(setup.ReadSensorFileINIDescription(path("none.cfg")), QString());
}

} // namespace
