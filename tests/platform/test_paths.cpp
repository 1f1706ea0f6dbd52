/*
 * Tests of the folder lookups: under ScopedTestFolders each folder resolves to its test override,
 * the data file follows BRENNOMAT_DATA_DIR, and the temporary folder is made owner-only whether it
 * comes from the override or from the system.
 */
#include "platform/Paths.h"
#include "support/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(Paths, FoldersFollowTheirOverrides) {
    ScopedTestFolders folders;
    EXPECT_EQ(Paths::configFolder(), folders.config());
    EXPECT_EQ(Paths::writableProgramFolder(), folders.config());
    EXPECT_EQ(Paths::updatesFolder(), folders.config() + "/updates");
    EXPECT_EQ(Paths::paramsFolder(), folders.config() + "/Params");
    EXPECT_EQ(Paths::userDocumentsFolder(), folders.documents());
    EXPECT_EQ(Paths::join("/a/", "b"), "/a/b");
    EXPECT_EQ(Paths::join("/a", "b"), "/a/b");

    // The variable is saved and put back so a value set for the whole run outlives this test. An
    // empty saved value is left unset.
    const QByteArray savedData = qgetenv("BRENNOMAT_DATA_DIR");
    qputenv("BRENNOMAT_DATA_DIR", QFile::encodeName(folders.root()));
    EXPECT_EQ(Paths::dataFile("defaults.dat"), folders.root() + "/defaults.dat");
    qunsetenv("BRENNOMAT_DATA_DIR");
    // Without the override: the build's or install's share folder, else the source tree's.
    const QString data = Paths::programDataFolder();
    EXPECT_TRUE(
        data == QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/brennomat") ||
        data == BRENNOMAT_SOURCE_DATA_DIR)
        << data.toStdString();
    if (!savedData.isEmpty())
        qputenv("BRENNOMAT_DATA_DIR", savedData);
}

TEST(Paths, TemporaryFolderIsMadePrivate) {
    ScopedTestFolders folders;
    const QByteArray temp = QFile::encodeName(folders.temp());
    // Opening the folder to 0755 first lets the mode check prove that tempFolder narrowed it to
    // 0700.
    ASSERT_EQ(::chmod(temp.constData(), 0755), 0);
    EXPECT_EQ(Paths::tempFolder(), folders.temp());
    struct stat st {};
    ASSERT_EQ(::stat(temp.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Without the override: a folder of this user's own under the system's temporary folder.
    qunsetenv("BRENNOMAT_TEMP_DIR");
    const QString shared = Paths::tempFolder();
    // lstat rather than stat: a symbolic link in the folder's place is examined as itself, so it
    // fails the directory and owner checks.
    ASSERT_EQ(::lstat(QFile::encodeName(shared).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
