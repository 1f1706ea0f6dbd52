// Group Control's Save Group and Load Group against the simulated bus, with real files in a
// temporary folder and the file dialog answered by the test.
#include "GroupControlFixture.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

#include "sensor/clsUnits.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using MessageService::BoxKind;

// Model names exactly as the mismatch report prints them; the default bus sensor and the model
// 1000 sensors appear as kModel1000, the model 3000 sensor as kModel3000.
const QString kModel1000 = QStringLiteral("Quarrotone 14 <Standard>");
const QString kModel3000 = QStringLiteral("Quarrotone 30 <Standard>");
// Compared character for character with the box text, so the spelling must match what the program
// shows, "occured" included.
const QString kMemberFilesError = QStringLiteral(
    "An error occured while writing the individual Sensor configuration files. Unable to "
    "continue!");
// The box text for a group file whose System keys are missing, unreadable or inconsistent.
const QString kGroupReadError =
    QStringLiteral("An error occured while reading the Master Group File. Unable to continue!");

// Reads one key in Windows-1252. An absent key yields "NFG", so it compares unequal to any value
// these tests expect.
QString key(const QString& file, const QString& section, const QString& name) {
    return IniFile::readProfileString(section, name, "NFG", file, IniEncoding::Windows1252);
}

// Group files go in a subfolder of the documents folder. Each test starts from an empty folder, so
// the folder listings compare against exactly the files the test made.
class GroupFiles : public GroupControlFixture {
protected:
    // A folder of its own: the documents folder also holds the program's.
    QString folder() const { return folders.documents() + "/groups"; }
    // The base SetUp must run first, because folder() depends on the documents folder it prepares.
    // A failed mkpath stops the test here.
    void SetUp() override {
        GroupControlFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    QString path(const QString& name) const { return folder() + "/" + name; }
    // Writes a whole file with CR LF line ends.
    void write(const QString& name, const QStringList& lines) {
        // Every line, the last one included, ends in CR LF. The text is stored as Latin-1, one
        // byte per character.
        ASSERT_TRUE(TestSupport::writeFile(path(name), (lines.join("\r\n") + "\r\n").toLatin1()));
    }
    // Sets keys of the [Parameters] section as an editor would: the text of each key's line
    // replaced, every other byte of the file kept.
    void edit(const QString& name, const std::map<QString, QString>& values) {
        // An empty read fails the helper. Either the file is missing or it has no keys to edit.
        QByteArray bytes = TestSupport::readFile(path(name));
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        for (const auto& [k, v] : values) {
            // The look-behind matches a key only at the start of a line after CR LF. A key on the
            // file's first line is never matched, and neither is a longer key name that merely
            // ends in k. The match stops before the CR, so the line end is kept.
            const QRegularExpression line("(?<=\\r\\n)" + k + "=[^\\r]*");
            // Latin-1 in and out maps each byte to one character and back. Bytes outside the
            // edited lines come back unchanged.
            QString text = QString::fromLatin1(bytes);
            ASSERT_TRUE(line.match(text).hasMatch()) << k.toStdString();
            // Replaces every line that matches, not just the first.
            text.replace(line, k + "=" + v);
            bytes = text.toLatin1();
        }
        ASSERT_TRUE(TestSupport::writeFile(path(name), bytes));
    }
    // Function 16 requests (writes) since the log was cleared.
    int writes() const {
        // Each comparison adds 1 for a function 16 request and 0 otherwise.
        int n = 0;
        for (const auto& r : sim->requestLog())
            n += r.function == 16;
        return n;
    }
};

// Three sensors are used: address 3 with model 1000, 7 with 3000 and 12 with 4000. Each save
// writes one member file per sensor plus the group file. Products holds one index per sensor, in
// Sensors order; here it is "0,2,3".
TEST_F(GroupFiles, SaveWritesOneFilePerSensorAndTheGroupKeys) {
    startBus({3}, true);
    ASSERT_TRUE(sim->addSensor(7, 3000));
    ASSERT_TRUE(sim->addSensor(12, 4000));
    auto w = openAndScan(3, 12);
    ASSERT_EQ(listed(*w).size(), 3);
    // The save dialog must open in this folder, and the save must leave the preference pointing
    // there.
    gPreferences->StrParameter(Pref::PathsConfigFolder, folder());
    // A group file that already exists holds a key and a section the program does not write. After
    // the save, Note and [Other] must still be there, while Sensors is replaced.
    write("line1.grp", {"[System]", "Note=kept", "Sensors=1", "[Other]", "A=1"});
    // A mode of its own, which the new group file keeps.
    const auto groupReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                               QFile::WriteUser | QFile::ReadGroup;
    // An unusual mode, checked after both saves, that the rewritten group file must keep.
    ASSERT_TRUE(QFile::setPermissions(path("line1.grp"), groupReadable));
    const struct {
        const char* typed;
        const char* group;
        const char* members;
    } cases[] = {
        {"line1.grp", "line1.grp", "line1"},
        {"line2", "line2.mfg", "line2"}, // the default extension
    };
    // Member files take the group's base name. "line2" typed without an extension becomes
    // line2.mfg through the dialog's default suffix, with members line2-ID3.cfg and so on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.clear();
        fileDialogs.requests.clear();
        fileDialogs.answers = {path(c.typed)};
        button(*w, "cmdSaveGroup")->click();

        ASSERT_EQ(fileDialogs.requests.size(), 1u);
        const auto& request = fileDialogs.requests[0];
        EXPECT_EQ(request.mode, FileDialogService::Mode::Save);
        EXPECT_EQ(request.title, "Save Sensor Group - Enter a file name");
        EXPECT_EQ(request.filter, "Master Group Files (*.grp;*.mfg)|*.grp;*.mfg");
        EXPECT_EQ(request.defaultSuffix, "mfg");
        EXPECT_EQ(request.startFolder, folder());

        const QString group = path(c.group);
        QStringList report{"The following files were saved:", "", "Group: " + group};
        const int addresses[] = {3, 7, 12};
        const int models[] = {1000, 3000, 4000};
        for (int n = 0; n < 3; ++n) {
            const QString member =
                path(QStringLiteral("%1-ID%2.cfg").arg(c.members).arg(addresses[n]));
            report << " File: " + member;
            clsSensor setup;
            ASSERT_TRUE(setup.ReadSensorFileasINI(member)) << member.toStdString();
            EXPECT_EQ(setup.Fields().ModelID, models[n]);
        }
        // One large info box is expected, listing the group file and then each member file. Lines
        // are joined with CR LF.
        EXPECT_EQ(recorded(), (std::vector<GroupBox>{{BoxKind::Big, BoxInfo, "Writing Group File",
                                                      report.join("\r\n")}}));
        EXPECT_EQ(key(group, "System", "Sensors"), "3,7,12");
        EXPECT_EQ(key(group, "System", "Products"), "0,2,3");
        // Checks the raw bytes as well, so the key is known to end in CR LF and not only to read
        // back correctly.
        EXPECT_TRUE(TestSupport::readFile(group).contains("Products=0,2,3\r\n"));
        EXPECT_EQ(gPreferences->StrParameter(Pref::PathsConfigFolder), folder());
    }
    EXPECT_EQ(key(path("line1.grp"), "System", "Note"), "kept");
    EXPECT_EQ(key(path("line1.grp"), "Other", "A"), "1");
    EXPECT_EQ(QFile::permissions(path("line1.grp")), groupReadable);
    // The group's files and nothing else: no temporary stays behind.
    QStringList names;
    // folderContents is a std::map, so the names come out in byte order. That puts
    // "line1-ID12.cfg" before "line1-ID3.cfg".
    for (const auto& [name, bytes] : folderContents(folder()))
        names << name;
    EXPECT_EQ(names,
              (QStringList{"line1-ID12.cfg", "line1-ID3.cfg", "line1-ID7.cfg", "line1.grp",
                           "line2-ID12.cfg", "line2-ID3.cfg", "line2-ID7.cfg", "line2.mfg"}));
    EXPECT_FALSE(w->GroupBusy());
    // The stop button is hidden only while a save runs and must show again afterwards.
    EXPECT_FALSE(button(*w, "cmdStopWriting")->isHidden()); // hidden while saving only
    EXPECT_FALSE(shown(*w, "frmWritingDisplay"));
}

TEST_F(GroupFiles, SaveStopsAtTheFirstSensorThatCannotBeRead) {
    startBus({3, 7, 12}, true);
    auto w = openAndScan(3, 12);
    // Sensor 7 answers reads of registers 96 to 127 with exception 2. Sensor 3 comes first and
    // reads fine.
    sim::FaultRule rule;
    rule.firstAddress = rule.lastAddress = 7;
    rule.firstRegister = 96;
    rule.lastRegister = 127;
    rule.fault = sim::Fault::exception(2);
    sim->addFault(rule);
    fileDialogs.answers = {path("line1.grp")};

    button(*w, "cmdSaveGroup")->click();

    const auto got = recorded();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].caption, "Writing CFG File");
    // The first line is fixed. The checks demand more text after it but leave its content
    // unpinned.
    EXPECT_TRUE(got[0].text.startsWith("Error reading Sensor values at ID=7\r\n"));
    EXPECT_GT(got[0].text.size(), QString("Error reading Sensor values at ID=7\r\n").size());
    EXPECT_EQ(got[1], (GroupBox{BoxKind::Small, BoxError, "Writing INI Files",
                                "An error occured while writing the individual Sensor "
                                "configuration files. Unable to continue!"}));
    // Not even the first sensor's file: a failed save leaves the folder as it was.
    EXPECT_EQ(folderContents(folder()), (std::map<QString, QByteArray>{}));
    EXPECT_FALSE(w->GroupBusy());
}

// The save is written over an earlier one. Every sensor's register 16 changes first, so a
// completed save would alter all four files. Sensor 8 then stops answering partway through.
TEST_F(GroupFiles, AFailedSaveOverASavedGroupLeavesEveryFileAsItWas) {
    startBus({7, 8, 9}, false); // one serial line
    auto w = openAndScan(7, 9);
    ASSERT_EQ(listed(*w).size(), 3);
    fileDialogs.answers = {path("line1.grp")};
    button(*w, "cmdSaveGroup")->click();
    ASSERT_EQ(boxes.requests.size(), 1u) << boxes.texts().join(" | ").toStdString();
    ASSERT_EQ(boxes.requests[0].caption, "Writing Group File");
    const auto saved = folderContents(folder());
    ASSERT_EQ(saved.size(), 4u);
    // Every sensor changed since, so a new save would change every file; the middle one is gone.
    for (int a : {7, 8, 9})
        sim->setRegister(a, 16, uint16_t(sim->registerValue(a, 16) + 100));
    sim->faultAddresses(8, 8, sim::Fault::noReply());
    boxes.clear();
    fileDialogs.answers = {path("line1.grp")};

    button(*w, "cmdSaveGroup")->click();

    EXPECT_EQ(recorded(),
              (std::vector<GroupBox>{
                  {BoxKind::Small, BoxError, "Writing CFG File", "Error connecting to ID #8!"},
                  {BoxKind::Small, BoxError, "Writing INI Files",
                   "An error occured while writing the individual Sensor configuration files. "
                   "Unable to continue!"}}));
    // Byte-for-byte equal to the first save. Files written before the failure must not remain
    // either.
    EXPECT_EQ(folderContents(folder()), saved);
    EXPECT_FALSE(w->GroupBusy());
}

// Sensor 3 is model 1000 and sensor 7 is model 3000. Only line-ID3.cfg exists, so the "member file
// missing" case finds no line-ID7.cfg.
TEST_F(GroupFiles, LoadRefusesAGroupThatDoesNotFitAndWritesNothing) {
    startBus({3}, true);
    ASSERT_TRUE(sim->addSensor(7, 3000));
    auto w = openAndScan(3, 7);
    ASSERT_EQ(listed(*w).size(), 2);
    write("line-ID3.cfg", {"[System]"});
    const QString report =
        QStringList{"The Master Group File does not match the current list of Sensors",
                    "",
                    "Master Group File",
                    "-----------------",
                    kModel1000 + " @ ID=3",
                    kModel1000 + " @ ID=7",
                    "",
                    "Currently Scanned",
                    "-----------------",
                    kModel1000 + " @ ID=3",
                    kModel3000 + " @ ID=7"}
            .join("\r\n");
    const GroupBox readError{BoxKind::Small, BoxError, "Reading Group File", kGroupReadError};
    const struct {
        const char* name;
        QStringList file;
        std::vector<GroupBox> boxes;
    } cases[] = {
        {"no Products key", {"[System]", "Sensors=3,7"}, {readError}},
        {"no Sensors key", {"[System]", "Products=0,2"}, {readError}},
        {"another model",
         {"[System]", "Sensors=3,7", "Products=0,0"},
         {{BoxKind::Big, BoxError, "Load Sensor Group", report}}},
        {"an entry that is no number", {"[System]", "Sensors=3,x", "Products=0,2"}, {readError}},
        {"Products shorter", {"[System]", "Sensors=3,7,9", "Products=0,2"}, {readError}},
        {"a model that does not exist", {"[System]", "Sensors=3,9", "Products=0,25"}, {readError}},
        {"a member file missing",
         {"[System]", "Sensors=3,7", "Products=0,2"},
         {{BoxKind::Small, BoxError, "Reading INI Files",
           "The file \r\n" + path("line-ID7.cfg") +
               "\r\ndefined by the master group file could not be found! Unable to continue!"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("line.grp", c.file);
        boxes.clear();
        sim->clearRequestLog();
        fileDialogs.answers = {path("line.grp")};
        button(*w, "cmdLoadGroup")->click();
        EXPECT_EQ(recorded(), c.boxes);
        // Every refusal happens before any bus traffic, so the load writes nothing to any sensor.
        EXPECT_EQ(sim->requestCount(), 0);
        EXPECT_FALSE(w->GroupBusy());
    }
    // Cancel in the file dialog: nothing at all.
    boxes.clear();
    // An empty answer is the dialog's cancel. The load then shows no box.
    fileDialogs.answers = {""};
    button(*w, "cmdLoadGroup")->click();
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(GroupFiles, LoadWritesEverySensorsFileBackAcrossALongList) {
    // 32 sensors with three-digit addresses: the Sensors value is 127 characters long.
    QVector<int> addresses;
    // Sensors 100 to 131 give 32 addresses of 3 digits each plus 31 commas, so 96 + 31 = 127
    // characters in the Sensors key.
    for (int a = 100; a < 132; ++a)
        addresses << a;
    startBus(addresses, false);
    auto w = openAndScan(100, 131);
    ASSERT_EQ(listed(*w).size(), 32);
    fileDialogs.answers = {path("plant.grp")};
    button(*w, "cmdSaveGroup")->click();
    ASSERT_EQ(key(path("plant.grp"), "System", "Sensors").size(), 127);
    std::vector<QVector<uint16_t>> saved;
    for (int a : addresses)
        saved.push_back(setupRegisters(a));
    // Changed since: a set-point, a description, an output configuration.
    sim->setRegister(100, 16, 1234);
    sim->setRegisters(117, 48, {0x4142, 0x4344});
    sim->setRegister(131, 768, uint16_t(sim->registerValue(131, 768) ^ 0x0101));
    boxes.clear();
    sim->clearRequestLog();
    fileDialogs.answers = {path("plant.grp")};

    button(*w, "cmdLoadGroup")->click();

    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join("|").toStdString();
    for (int n = 0; n < addresses.size(); ++n)
        EXPECT_EQ(setupRegisters(addresses[n]), saved[n]) << addresses[n];
    // Counts distinct addresses written, so it confirms that each of the 32 sensors received at
    // least one write.
    EXPECT_EQ(addressesAsked(16).size(), 32u);
    EXPECT_FALSE(w->GroupBusy());
}

TEST_F(GroupFiles, LoadStopsAtAMemberFileWithValuesTheSensorsModelDoesNotAllow) {
    // A model 2000 sensor (Range MIN and MAX 1 to 48 in) between two of model 1000.
    startBus({3}, true);
    ASSERT_TRUE(sim->addSensor(5, 2000));
    ASSERT_TRUE(sim->addSensor(7, 1000));
    auto w = openAndScan(3, 7);
    ASSERT_EQ(listed(*w).size(), 3);
    fileDialogs.answers = {path("line.grp")};
    button(*w, "cmdSaveGroup")->click();
    ASSERT_EQ(boxes.requests.size(), 1u) << boxes.texts().join(" | ").toStdString();
    ASSERT_EQ(boxes.requests[0].caption, "Writing Group File");
    const QByteArray savedFile = TestSupport::readFile(path("line-ID5.cfg"));
    // 591 counts is within this model's Range MIN limits, so the unedited file loads.
    ASSERT_TRUE(savedFile.contains("\r\nMinRange=591\r\n"));
    const QString head = "The configuration file for the Sensor at ID=5 (Quarrotone 3 <Standard>) ";
    const QString tail = "Nothing was written to this Sensor.";
    const struct {
        const char* name;
        std::map<QString, QString> edits;
        short distanceUnit;
        QString text;
    } cases[] = {
        // As found in the field: MinRange 591 counts edited to 100, 0.34 in.
        {"Range MIN below",
         {{"MinRange", "100"}},
         DistanceUnitChoice::Inches,
         head +
             "holds a value outside the limits of its model:\r\n"
             "Parameter 31 (Range MIN): 0.34 is outside the range 1 to 48.5\r\n" +
             tail},
        // Above the maximum: the largest count the field holds.
        {"Range MAX above",
         {{"MaxRange", "65535"}},
         DistanceUnitChoice::Inches,
         head +
             "holds a value outside the limits of its model:\r\n"
             "Parameter 32 (Range MAX): 221.77 is outside the range 1 to 48.5\r\n" +
             tail},
        // In the user's unit.
        {"in millimetres",
         {{"MinRange", "100"}},
         DistanceUnitChoice::mm,
         head +
             "holds a value outside the limits of its model:\r\n"
             "Parameter 31 (Range MIN): 8.6 is outside the range 25.4 to 1219.7\r\n" +
             tail},
        // Each value outside named, in report order; one inside (RunMode 3) not.
        {"a voltage, a choice and a count",
         {{"AnalogVMax", "240"}, {"RunMode", "3"}, {"LOSVoltage", "5"}, {"XYMatches", "9"}},
         DistanceUnitChoice::Inches,
         head +
             "holds values outside the limits of its model:\r\n"
             "Parameter 36 (Voltage High Value): 12 is outside the range 0 to 10\r\n"
             "Parameter 17 (No Sync Voltage): 5 is outside the range Hold to Voltage High "
             "Value\r\n"
             "Parameter 26 (X Matches): 9 is outside the range 0 to 7\r\n" +
             tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gPreferences->IntParameter(Pref::DistanceUnits, c.distanceUnit);
        // The saved file is rewritten on each pass, so edits from earlier cases do not pile up.
        ASSERT_TRUE(TestSupport::writeFile(path("line-ID5.cfg"), savedFile));
        edit("line-ID5.cfg", c.edits);
        // Changed since the save, so a write of the files would show.
        for (int a : {3, 5, 7})
            sim->setRegister(a, 16, uint16_t(sim->registerValue(a, 16) + 7));
        const QVector<uint16_t> before5 = setupRegisters(5);
        const QVector<uint16_t> before7 = setupRegisters(7);
        boxes.clear();
        sim->clearRequestLog();
        fileDialogs.answers = {path("line.grp")};

        button(*w, "cmdLoadGroup")->click();

        EXPECT_EQ(recorded(),
                  (std::vector<GroupBox>{
                      {BoxKind::Big, BoxError, "Writing Configuration File", c.text},
                      {BoxKind::Small, BoxError, "Reading INI Files", kMemberFilesError}}));
        // The first sensor got its file; nothing was written to the one refused, and the load
        // stopped there.
        EXPECT_EQ(addressesAsked(16), std::set<int>{3});
        EXPECT_EQ(addressesAsked(3).count(7), 0u);
        EXPECT_EQ(setupRegisters(5), before5);
        EXPECT_EQ(setupRegisters(7), before7);
        EXPECT_FALSE(w->GroupBusy());
        EXPECT_FALSE(shown(*w, "frmWritingDisplay"));
    }
}

// Only sensor 3 exists in scan range 1 to 6. Load Group is pressed while the scan checks ID 5,
// with a group file that names sensor 9. The mismatch box must appear without ending the scan.
TEST_F(GroupFiles, MismatchDuringAScanLeavesTheScanRunning) {
    startBus({3}, true);
    write("other.grp", {"[System]", "Sensors=9", "Products=0"});
    scanRange(1, 6);
    auto w = openWindow();
    bool stillBusy = false;
    // Returns false until the checking-ID box shows 5. It then acts once, records whether the
    // window still looks busy, and returns true.
    Poller atFive([&] {
        if (text(*w, "txtCheckingID") != "5")
            return false;
        fileDialogs.answers = {path("other.grp")};
        button(*w, "cmdLoadGroup")->click(); // shown during a scan; the list holds sensor 3
        stillBusy = w->GroupBusy() && !shown(*w, "cmdClose") && shown(*w, "frmScanningDisplay");
        return true;
    });
    button(*w, "cmdScanCP")->click();

    EXPECT_TRUE(stillBusy);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "Load Sensor Group");
    // The scan still visits every address after the mismatch box. Afterwards the window leaves the
    // busy state and shows Close again.
    EXPECT_EQ(addressesAsked(), (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(listed(*w).size(), 1);
    EXPECT_FALSE(w->GroupBusy());
    EXPECT_TRUE(shown(*w, "cmdClose"));
}

} // namespace
