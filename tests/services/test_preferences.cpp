/*
 * Tests the preferences store: where its file lives, what Load gives with no file, how Load
 * accepts or rejects each stored entry, how the typed accessors and the Dirty flag behave, and
 * what Save writes. Each test runs inside ScopedTestFolders, so the file path and the documents
 * and config folders point into a fresh tree. The fixture's put writes single keys straight into
 * that file through IniFile, ahead of the Load that reads them. A failing Load or Save names each
 * bad key on its own line of ErrorString.
 */
#include "platform/IniFile.h"
#include "services/clsTollvaneINI.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class Preferences : public ::testing::Test {
protected:
    ScopedTestFolders folders;
    QString path() const { return clsTollvaneINI::DefaultFileName(); }
    // The key is written in UTF-8 to the same file that DefaultFileName gives the store, so the
    // next Load reads exactly this text.
    void put(const char* section, const char* key, const QString& value) {
        ASSERT_TRUE(IniFile::writeProfileString(section, key, value, path(), IniEncoding::Utf8));
    }
};

} // namespace

TEST_F(Preferences, NoFileGivesEveryDefault) {
    // The name is built from the config folder and the three version macros, so each version reads
    // and writes a file of its own.
    EXPECT_EQ(path(), folders.config() + "/Brennomat_" + QString::number(BRENNOMAT_VERSION_MAJOR) +
                          "_" + QString::number(BRENNOMAT_VERSION_MINOR) + "_" +
                          QString::number(BRENNOMAT_VERSION_PATCH) + ".ini");
    clsTollvaneINI p;
    // Before Load every field reads zero; Load is what fills in the defaults.
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsCommPort), 0); // zero until loaded
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.Error());
    EXPECT_EQ(p.ErrorString(), "");
    EXPECT_FALSE(p.Dirty());
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsCommPort), 1);
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsBluetoothTimeout), 1000);
    EXPECT_EQ(p.IntParameter(Pref::GroupControlScanAddressLimit), 10);
    EXPECT_EQ(p.StrParameter(Pref::CommunicationsIPAddress), "0.0.0.0");
    EXPECT_EQ(p.StrParameter(Pref::DistanceFormat), "##0.00");
    EXPECT_FALSE(p.BoolParameter(Pref::CommunicationsUseIP));
    EXPECT_TRUE(p.BoolParameter(Pref::CommunicationsCopyWorkspace));
    EXPECT_DOUBLE_EQ(p.DoubParameter(Pref::SensorPollPeriod), 0.05);
    EXPECT_DOUBLE_EQ(p.DoubParameter(Pref::StripChartRangeMax), 100);
    EXPECT_EQ(p.LongParameter(Pref::StatisticsSamples), 12);
    EXPECT_EQ(p.LongParameter(Pref::SystemHeaderBackground), 14215660);
    EXPECT_EQ(p.LongParameter(Pref::StripChartColorFilteredNoEcho), 8421631);
    // The path defaults come from the test folders, so they follow whatever documents and config
    // folders are in force.
    EXPECT_EQ(p.StrParameter(Pref::PathsConfigFolder),
              folders.documents() + "/Dravo/Configurations");
    EXPECT_EQ(p.StrParameter(Pref::PathsLogFolder), folders.documents() + "/Dravo/Logs");
    EXPECT_EQ(p.StrParameter(Pref::PathsUpdateFolder), folders.config() + "/updates");
}

TEST_F(Preferences, OddValuesAcceptedOrRejected) {
    struct Case {
        const char *section, *key;
        QString text;
        bool accepted;
        // The value is compared as text, after being read through the preference's own accessor.
        // For example, "3.5" for CommPort reads back as "4" while "2.5" reads back as "2", so
        // halves round to the even neighbour; "32767.6" rounds past the 16-bit limit and is
        // rejected.
        QString expected; // the value read back, through the preference's own type
    } cases[] = {
        {"Communications", "UseIP", "yes", false, "False"},
        {"Communications", "UseIP", " true ", true, "True"},
        {"Communications", "UseIP", "FALSE", true, "False"},
        {"Communications", "UseIP", "\"True\"", true, "True"},
        {"Communications", "IPAddress", "NFG", false, "0.0.0.0"},
        {"Communications", "IPAddress", "", true, ""},
        {"Communications", "IPAddress", "nfg", true, "nfg"},
        {"Communications", "CommPort", "2.5", true, "2"},
        {"Communications", "CommPort", "3.5", true, "4"},
        {"Communications", "CommPort", "-32768", true, "-32768"},
        {"Communications", "CommPort", "32767.6", false, "1"},
        {"Communications", "CommPort", "70000", false, "1"},
        {"Communications", "CommPort", "abc", false, "1"},
        {"Communications", "CommPort", "", false, "1"},
        {"Communications", "CommPort", "1,5", false, "1"},
        {"Statistics", "Samples", "2147483647", true, "2147483647"},
        {"Statistics", "Samples", "3000000000", false, "12"},
        {"Statistics", "Samples", "1e3", true, "1000"},
        {"Sensor", "PollPeriod", "1E-3", true, "0.001"},
        {"Sensor", "PollPeriod", "1e999", false, "0.05"},
        {"Sensor", "PollPeriod", "0,05", false, "0.05"},
    };
    for (const auto& c : cases) {
        // Removing the file each round stops one case's key from being read in the next.
        QFile::remove(path());
        clsTollvaneINI p;
        // Loading before put puts the defaults in place, so a rejected entry leaves the default
        // rather than zero.
        ASSERT_TRUE(p.Load()); // defaults first: a rejected value keeps them
        put(c.section, c.key, c.text);
        EXPECT_EQ(p.Load(), c.accepted) << c.key << "=" << c.text.toStdString();
        // Error() always mirrors the failure of the most recent Load, and a rejection names its
        // section and key.
        EXPECT_EQ(p.Error(), !c.accepted);
        EXPECT_EQ(p.ErrorString(),
                  c.accepted
                      ? QString()
                      : QString("Error in Section: [%1] Parameter: %2").arg(c.section, c.key));
        QString got;
        const QString key = c.key;
        if (key == "UseIP")
            got = p.BoolParameter(Pref::CommunicationsUseIP) ? "True" : "False";
        else if (key == "IPAddress")
            got = p.StrParameter(Pref::CommunicationsIPAddress);
        else if (key == "CommPort")
            got = QString::number(p.IntParameter(Pref::CommunicationsCommPort));
        else if (key == "Samples")
            got = QString::number(p.LongParameter(Pref::StatisticsSamples));
        else
            got = QString::number(p.DoubParameter(Pref::SensorPollPeriod));
        EXPECT_EQ(got, c.expected) << c.key << "=" << c.text.toStdString();
        // Load, whether it accepts or rejects, never sets Dirty.
        EXPECT_FALSE(p.Dirty());
    }
}

TEST_F(Preferences, TwoBadKeysGiveTwoLinesAndAFreshStoreKeepsZeros) {
    put("Sensor", "PollPeriod", "fast");
    put("Communications", "UseIP", "yes");
    clsTollvaneINI p;
    EXPECT_FALSE(p.Load());
    EXPECT_TRUE(p.Error());
    // The errors come in the store's key order, Communications before Sensor, not in the order the
    // keys were put into the file.
    EXPECT_EQ(p.ErrorString(), "Error in Section: [Communications] Parameter: UseIP\r\n"
                               "Error in Section: [Sensor] Parameter: PollPeriod");
    // Without an earlier Load the rejected key keeps the zero of a fresh store, while the valid
    // keys still load their defaults.
    EXPECT_DOUBLE_EQ(p.DoubParameter(Pref::SensorPollPeriod), 0.0);
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsCommPort), 1); // the others loaded
}

TEST_F(Preferences, AccessorsKeepToTheirTypeAndDirtyRules) {
    clsTollvaneINI p;
    ASSERT_TRUE(p.Load());
    // Another type's number reads as zero and is not written.
    EXPECT_EQ(p.LongParameter(Pref::CommunicationsBaudrate), 0);
    p.IntParameter(Pref::CommunicationsBaudrate, 3);
    p.Dirty(false);
    // Writes through the wrong type and writes to indexes 0 and 72 are all ignored: the value
    // stays 3 and Dirty stays false.
    p.LongParameter(Pref::CommunicationsBaudrate, 4);
    p.BoolParameter(Pref::CommunicationsBaudrate, true);
    p.DoubParameter(Pref::CommunicationsBaudrate, 2.0);
    p.StrParameter(Pref::CommunicationsBaudrate, "2");
    p.IntParameter(0, 5);
    p.IntParameter(72, 5);
    EXPECT_EQ(p.IntParameter(Pref::CommunicationsBaudrate), 3);
    EXPECT_FALSE(p.Dirty());
    EXPECT_EQ(p.IntParameter(Pref::StatisticsSamples), 0);
    EXPECT_EQ(p.StrParameter(Pref::CommunicationsCommPort), "");
    EXPECT_FALSE(p.BoolParameter(Pref::SensorPollPeriod));
    EXPECT_EQ(p.DoubParameter(Pref::CommunicationsCommPort), 0.0);
    // Out-of-range indexes such as -1 and 72 read as zero, not as an error.
    EXPECT_EQ(p.IntParameter(-1), 0);
    EXPECT_EQ(p.IntParameter(72), 0);

    // Equal values leave Dirty alone; a change sets it, whatever the type.
    p.IntParameter(Pref::CommunicationsBaudrate, 3);
    p.StrParameter(Pref::CommunicationsIPAddress, "0.0.0.0");
    p.BoolParameter(Pref::CommunicationsCopyWorkspace, true);
    p.DoubParameter(Pref::SensorPollPeriod, 0.05);
    p.LongParameter(Pref::StatisticsSamples, 12);
    EXPECT_FALSE(p.Dirty());
    p.StrParameter(Pref::DistanceFormat, "##0.0O");
    EXPECT_TRUE(p.Dirty());
    p.Dirty(false);
    // "##0.0o" differs from "##0.0O" only in letter case, and that alone sets Dirty.
    p.StrParameter(Pref::DistanceFormat, "##0.0o"); // letter case counts
    EXPECT_TRUE(p.Dirty());

    // Load and Save leave it as it is; only a direct write clears it.
    ASSERT_TRUE(p.Save());
    // Save writes the file but does not clear Dirty, and neither does a following Load; only
    // Dirty(false) clears it.
    EXPECT_TRUE(p.Dirty());
    ASSERT_TRUE(p.Load());
    EXPECT_TRUE(p.Dirty());
    p.Dirty(false);
    ASSERT_TRUE(p.Load());
    EXPECT_FALSE(p.Dirty());
}

TEST_F(Preferences, SaveWritesEveryKeyAndReadsBackTheSame) {
    clsTollvaneINI p;
    ASSERT_TRUE(p.Load());
    // The path is over 200 characters and contains a non-ASCII letter, which tests both long
    // values and UTF-8 on the way out and back in.
    const QString deep = folders.root() + "/" + QString("Verzeichnis-ä/").repeated(16) + "Ende";
    ASSERT_GT(deep.size(), 200);
    p.StrParameter(Pref::PathsConfigFolder, deep);
    p.IntParameter(Pref::DistanceUnits, 7);
    // In a double, 0.1 + 0.2 is not exactly 0.3, yet the file line is "ZoomLimit=0.3" and reads
    // back equal, so Save writes the shortest text that gives back the same double.
    p.DoubParameter(Pref::StripChartZoomLimit, 0.1 + 0.2);
    p.LongParameter(Pref::SystemHeaderForeground, -2147483647 - 1);
    p.BoolParameter(Pref::CommunicationsUseIP, true);
    ASSERT_TRUE(p.Save()) << p.ErrorString().toStdString();
    // In memory the field keeps 7, while the file holds Units=0 and a fresh store loads 0.
    EXPECT_EQ(p.IntParameter(Pref::DistanceUnits), 7); // the field keeps user units

    const QByteArray file = TestSupport::readFile(path());
    // Lines end in CRLF, and the keys are written in the store's own order, starting with the
    // Communications section.
    EXPECT_TRUE(file.startsWith("[Communications]\r\nCommPort=1\r\nStartingCommPort=1\r\n"));
    EXPECT_TRUE(file.contains("\r\n[Distance]\r\nUnits=0\r\nFormat=##0.00\r\n"));
    EXPECT_TRUE(file.contains("\r\nUseIP=True\r\n"));
    EXPECT_TRUE(file.contains("\r\nPollPeriod=0.05\r\n"));
    EXPECT_TRUE(file.contains("\r\nZoomLimit=0.3\r\n"));
    // Top appears in three sections, which checks that a key name shared across sections is
    // written once under each of them.
    EXPECT_EQ(file.count("Top="), 3); // one per section

    clsTollvaneINI q;
    ASSERT_TRUE(q.Load());
    EXPECT_EQ(q.StrParameter(Pref::PathsConfigFolder), deep);
    EXPECT_EQ(q.IntParameter(Pref::DistanceUnits), 0);
    EXPECT_EQ(q.LongParameter(Pref::SystemHeaderForeground), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(q.DoubParameter(Pref::StripChartZoomLimit), 0.3);
    EXPECT_TRUE(q.BoolParameter(Pref::CommunicationsUseIP));
    // Saving what was loaded changes nothing in the file.
    ASSERT_TRUE(q.Save());
    // Loading and saving again reproduces the file byte for byte.
    EXPECT_EQ(TestSupport::readFile(path()), file);
}

TEST_F(Preferences, SaveFailuresAreReportedPerKey) {
    // A text with a line break cannot be stored: that one key fails, the others are written.
    clsTollvaneINI p;
    ASSERT_TRUE(p.Load());
    // A value with a line break would add a second key line, so Save refuses this key alone; UseIP
    // stays False in the file.
    p.StrParameter(Pref::CommunicationsIPAddress, "1.2.3.4\r\nUseIP=True");
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(p.Error());
    EXPECT_EQ(p.ErrorString(), "Error in Section: [Communications] Parameter: IPAddress");
    EXPECT_TRUE(QFileInfo::exists(path()));
    EXPECT_EQ(IniFile::readProfileString("Communications", "UseIP", "", path(), IniEncoding::Utf8),
              "False");

    // A file that cannot be written: every key fails and nothing half-written appears.
    ASSERT_TRUE(TestSupport::writeFile(folders.root() + "/blocker", "x"));
    // The path runs through a regular file, so no folder can be made there and every key's write
    // fails.
    clsTollvaneINI blocked(folders.root() + "/blocker/prefs.ini");
    EXPECT_FALSE(blocked.Save());
    // Count - 1 line breaks means one error line per preference, with CopyWorkspace reported last.
    EXPECT_EQ(blocked.ErrorString().count("\r\n"), Pref::Count - 1);
    EXPECT_TRUE(blocked.ErrorString().endsWith("Error in Section: [Communications] Parameter: "
                                               "CopyWorkspace"));
}
