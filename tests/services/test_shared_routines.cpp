/*
 * Tests a set of shared helpers: text padding and path splitting, the baud index table, file and
 * folder checks, the documents folder, temporary folders and files, the per-section settings
 * store, environment variable lookup, and the shell-open hook. ScopedTestFolders redirects the
 * documents, config and temp folders into a fresh tree for the tests that touch the file system.
 * The shell-open handler is global, so the test that sets it resets it with an empty function
 * before it ends.
 */
#include "platform/Paths.h"
#include "services/Module1.h"
#include "services/Module2.h"
#include "services/clsEnvironmentVariables.h"
#include "services/clsRegSettings.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

TEST(SharedRoutines, TextsPathsAndBaudTable) {
    // PadRight only pads and never cuts a longer text.
    EXPECT_EQ(Module1::PadRight("abc", 5), "abc  ");
    EXPECT_EQ(Module1::PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(Module1::FolderOfPath("/data/site/unit.cfg"), "/data/site");
    EXPECT_EQ(Module1::FolderOfPath("/unit.cfg"), "/");
    // A name with no slash has no folder, so the result is empty, while "/unit.cfg" keeps the root
    // "/".
    EXPECT_EQ(Module1::FolderOfPath("unit.cfg"), "");

    const struct {
        short index;
        int32_t rate;
    } table[] = {{0, 9600}, {1, 19200}, {2, 38400}, {3, 57600}, {4, 115200}};
    for (const auto& row : table) {
        EXPECT_EQ(Module1::BaudIndexToRate(row.index), row.rate);
        EXPECT_EQ(Module1::BaudRateToIndex(row.rate), row.index);
    }
    // An index outside 0..4 gives 9600, and an unknown rate such as 4800 gives index 0, so both
    // directions fall back to the first row.
    EXPECT_EQ(Module1::BaudIndexToRate(7), 9600);
    EXPECT_EQ(Module1::BaudIndexToRate(-1), 9600);
    EXPECT_EQ(Module1::BaudRateToIndex(4800), 0);
}

TEST(SharedRoutines, FilesFoldersAndDocuments) {
    ScopedTestFolders folders;
    const QString file = folders.root() + "/a.cfg";
    ASSERT_TRUE(TestSupport::writeFile(file, "x"));
    EXPECT_TRUE(Module1::FileExists(file));
    EXPECT_FALSE(Module1::FileExists(folders.root()));
    EXPECT_FALSE(Module1::FileExists(folders.root() + "/missing"));
    EXPECT_TRUE(Module1::PathExists(file));
    EXPECT_TRUE(Module1::PathExists(folders.root()));
    EXPECT_FALSE(Module1::PathExists(""));
    EXPECT_FALSE(Module1::PathExists(folders.root() + "/missing"));

    const QString maker = folders.documents() + "/Dravo";
    EXPECT_FALSE(QFileInfo::exists(maker));
    // The first call creates the folder, which did not exist just above.
    EXPECT_EQ(Module1::GetDocumentsFolder(), maker);
    EXPECT_TRUE(QFileInfo(maker).isDir());
    ASSERT_TRUE(TestSupport::writeFile(maker + "/keep.txt", "k"));
    EXPECT_EQ(Module1::GetDocumentsFolder(), maker); // an existing folder is left as it is
    EXPECT_TRUE(QFileInfo::exists(maker + "/keep.txt"));
}

TEST(SharedRoutines, TemporaryFilesArePrivateAndHeldFilesSurviveTheCleanUp) {
    ScopedTestFolders folders;
    const QString temp = Paths::tempFolder();
    EXPECT_EQ(temp, folders.temp());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(temp).constData(), &st), 0);
    // Only the owner may read, write or enter the temp folder, per the 0700 mode.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QString name = Module1::TempFileName();
    // Names are the prefix, two groups of six digits and .tmp, placed directly in the temp folder.
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(temp) + "/Dravo_\\d{6}_\\d{6}\\.tmp$")
            .match(name)
            .hasMatch())
        << name.toStdString();
    EXPECT_TRUE(QRegularExpression("/Brennomat_\\d{6}_\\d{6}\\.bin$")
                    .match(Module1::TempBinFileName())
                    .hasMatch());

    // A recording file: created exclusively, 0600, held until closed.
    QFile held;
    const QString heldName = temp + "/Dravo_240131_142502.tmp";
    // The file is created exclusively with mode 0600, so a second create with the same name fails
    // while the file exists.
    ASSERT_TRUE(Paths::createLockedTempFile(heldName, held));
    ASSERT_EQ(::stat(QFile::encodeName(heldName).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile again;
    EXPECT_FALSE(Paths::createLockedTempFile(heldName, again)); // never reuses a name
    held.write("recording");
    held.flush();

    const QString stale = temp + "/Dravo_230101_000000.tmp";
    const QString otherTmp = temp + "/other.tmp";
    const QString dump = temp + "/Dravo_230101_000000.bin";
    for (const QString& f : {stale, otherTmp, dump})
        ASSERT_TRUE(TestSupport::writeFile(f, "old"));
    ASSERT_TRUE(QDir(temp).mkdir("Dravo_folder.tmp"));

    // The clean-up removes stale prefixed .tmp files but keeps the held file, .tmp files without
    // the prefix, .bin files and folders.
    Module1::DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(heldName));
    EXPECT_TRUE(QFileInfo::exists(otherTmp));
    EXPECT_TRUE(QFileInfo::exists(dump));
    EXPECT_TRUE(QFileInfo::exists(temp + "/Dravo_folder.tmp"));

    held.close(); // the run that held it has ended
    Module1::DeleteTempFiles();
    // Once closed, the held file is no longer protected and the next clean-up removes it.
    EXPECT_FALSE(QFileInfo::exists(heldName));
}

TEST(RegSettings, StoresStringsPerSection) {
    ScopedTestFolders folders;
    clsRegSettings reg;
    reg.Company("Dravo Corporation");
    reg.AppName("Brennomat");
    ASSERT_TRUE(reg.SaveSetting("Paths", "AppLocation", "/opt/brennomat/bin/brennomat"));
    EXPECT_EQ(reg.GetSetting("Paths", "AppLocation", "none"), "/opt/brennomat/bin/brennomat");
    // Sections and keys are looked up regardless of letter case.
    EXPECT_EQ(reg.GetSetting("paths", "applocation", "none"), "/opt/brennomat/bin/brennomat");
    EXPECT_EQ(reg.GetSetting("Paths", "Missing", "none"), "none");
    EXPECT_EQ(reg.GetSetting("Nowhere", "AppLocation", "none"), "none");

    // Blanks and quotes at the ends are kept; a line break is refused.
    ASSERT_TRUE(reg.SaveSetting("Paths", "Odd", " \"quoted\" "));
    EXPECT_EQ(reg.GetSetting("Paths", "Odd"), " \"quoted\" ");
    EXPECT_FALSE(reg.SaveSetting("Paths", "Bad", "two\nlines"));
    // "*" is stored as an ordinary key, and GetAllSettings returns the pairs in the order they
    // were saved.
    ASSERT_TRUE(reg.SaveSetting("Paths", "*", "default value"));
    EXPECT_EQ(reg.GetAllSettings("Paths"),
              (QList<QStringList>{{"AppLocation", "/opt/brennomat/bin/brennomat"},
                                  {"Odd", " \"quoted\" "},
                                  {"*", "default value"}}));
    EXPECT_TRUE(reg.GetAllSettings("Nowhere").isEmpty());

    // Another company or application sees nothing of it.
    clsRegSettings other;
    // The default company differs from the one set above, so the default store reads another place
    // and finds nothing.
    EXPECT_EQ(other.GetSetting("Paths", "AppLocation", "none"), "none");

    EXPECT_TRUE(reg.DeleteSetting("Paths", "*"));
    EXPECT_EQ(reg.GetSetting("Paths", "*", "none"), "none");
    EXPECT_EQ(reg.GetAllSettings("Paths").size(), 2);
    // An empty key deletes the whole section. Doing it again, or deleting a key from the emptied
    // section, returns false.
    EXPECT_TRUE(reg.DeleteSetting("Paths", ""));
    EXPECT_TRUE(reg.GetAllSettings("Paths").isEmpty());
    EXPECT_FALSE(reg.DeleteSetting("Paths", ""));
    EXPECT_FALSE(reg.DeleteSetting("Paths", "AppLocation"));
}

TEST(RegSettings, CompanyAndAppNameDefaults) {
    clsRegSettings reg;
    const QString company = reg.Company();
    EXPECT_FALSE(company.isEmpty());
    EXPECT_EQ(reg.AppName(), "Brennomat");
    reg.Company("  Dravo Corporation ");
    // Blanks at the ends are trimmed, and an empty name restores the default.
    EXPECT_EQ(reg.Company(), "Dravo Corporation");
    reg.Company("");
    EXPECT_EQ(reg.Company(), company);
    reg.AppName(" Other ");
    EXPECT_EQ(reg.AppName(), "Other");
    reg.AppName("");
    EXPECT_EQ(reg.AppName(), "Brennomat");
}

TEST(EnvironmentVariables, AnyLetterCaseAndTheFirstOfTwins) {
    ::setenv("BrnTestTemp", "/first", 1);
    ::setenv("BRNTESTTEMP", "/second", 1);
    // The store reads the environment once, at construction, so the values survive the unsetenv
    // calls below.
    clsEnvironmentVariables env;
    ::unsetenv("BrnTestTemp");
    ::unsetenv("BRNTESTTEMP");
    // Lookup ignores letter case. Of the two names that differ only in case, every spelling gives
    // the first one's value.
    for (const char* name : {"brntesttemp", "BrnTestTemp", "BRNTESTTEMP"})
        EXPECT_EQ(env.GetEnvVar(name), "/first") << name;
    EXPECT_EQ(env.GetEnvVar("BRN_NO_SUCH_VARIABLE"), "");
    EXPECT_EQ(env.GetEnvVar(""), "");
}

TEST(ShellOpen, HandsAnAddressOrAFileUrlToTheOpener) {
    ScopedTestFolders folders;
    const QString page = folders.root() + "/whatsnew.html";
    ASSERT_TRUE(TestSupport::writeFile(page, "<html/>"));
    QStringList opened;
    // The handler stands in for the real opener; an empty text never reaches it.
    Module2::setShellOpenHandler([&](const QString& url) { opened << url; });
    Module2::ShellOpen("https://example.com/manual/");
    Module2::ShellOpen(page);
    Module2::ShellOpen("");
    Module2::setShellOpenHandler({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], "https://example.com/manual/");
    // A local path goes out as a fully encoded file URL.
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded));
    // No text is ever taken for an option of the opener.
    EXPECT_EQ(Module2::shellOpenUrl("/opt/brennomat/whatsnew.html"),
              "file:///opt/brennomat/whatsnew.html");
    // A text starting with a dash becomes a file URL, so the opener never receives it as an
    // option.
    EXPECT_TRUE(Module2::shellOpenUrl("--help").startsWith("file:///"));
}
