// Files that change together: written under temporary names, put in place by one Commit, and
// the old ones back when putting them in place fails midway. Real files in a temporary folder.
#include "platform/StagedFileSet.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}

namespace {

class StagedFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    void put(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(TestSupport::writeFile(path(name), bytes));
    }
    // Every entry of the folder, hidden ones too, with the contents of the files.
    std::map<QString, QByteArray> folder() const {
        std::map<QString, QByteArray> out;
        const QDir d(dir.path());
        for (const QFileInfo& e :
             d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            out[e.fileName()] = e.isFile() ? TestSupport::readFile(e.filePath()) : "<folder>";
        return out;
    }
    // A staged copy must hold the destination's contents; the writer then replaces them.
    QString stage(StagedFileSet& set, const QString& name, const QByteArray& newBytes) {
        const QString temporary = set.Stage(path(name));
        EXPECT_FALSE(temporary.isEmpty()) << set.ErrorString().toStdString();
        EXPECT_EQ(QFileInfo(temporary).absolutePath(), dir.path());
        EXPECT_EQ(QFile::permissions(temporary),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QByteArray old =
            QFile::exists(path(name)) ? TestSupport::readFile(path(name)) : QByteArray();
        EXPECT_EQ(TestSupport::readFile(temporary), old);
        EXPECT_TRUE(TestSupport::writeFile(temporary, newBytes));
        return temporary;
    }
};

TEST_F(StagedFiles, CommitPutsEveryFileInPlaceWithTheModeItsDestinationHad) {
    ASSERT_TRUE(dir.isValid());
    put("a.cfg", "old a");
    const auto groupOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                           QFile::WriteUser | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path("a.cfg"), groupOnly));
    // What a plain new file gets here, for the file that did not exist.
    put("plain", "");
    const auto plainMode = QFile::permissions(path("plain"));
    ASSERT_TRUE(QFile::remove(path("plain")));

    {
        StagedFileSet set;
        stage(set, "a.cfg", "new a");
        stage(set, "b.grp", "new b");
        EXPECT_EQ(TestSupport::readFile(path("a.cfg")), "old a"); // nothing moves before Commit
        EXPECT_FALSE(QFile::exists(path("b.grp")));
        ASSERT_TRUE(set.Commit()) << set.ErrorString().toStdString();
    }

    EXPECT_EQ(folder(), (std::map<QString, QByteArray>{{"a.cfg", "new a"}, {"b.grp", "new b"}}));
    EXPECT_EQ(QFile::permissions(path("a.cfg")), groupOnly);
    EXPECT_EQ(QFile::permissions(path("b.grp")), plainMode);
}

TEST_F(StagedFiles, WithoutCommitNothingChangesAndNoTemporaryStays) {
    put("a.cfg", "old a");
    {
        StagedFileSet set;
        stage(set, "a.cfg", "new a");
        stage(set, "b.grp", "new b");
    }
    EXPECT_EQ(folder(), (std::map<QString, QByteArray>{{"a.cfg", "old a"}}));
}

TEST_F(StagedFiles, AFolderInADestinationsPlaceIsRefusedAtStaging) {
    ASSERT_TRUE(QDir().mkdir(path("c.grp")));
    StagedFileSet set;
    EXPECT_TRUE(set.Stage(path("c.grp")).isEmpty());
    EXPECT_TRUE(set.ErrorString().contains(path("c.grp"))) << set.ErrorString().toStdString();
    EXPECT_EQ(folder(), (std::map<QString, QByteArray>{{"c.grp", "<folder>"}}));
}

TEST_F(StagedFiles, ACommitThatFailsMidwayPutsBackWhatItHadReplaced) {
    put("a.cfg", "old a");
    put("c.cfg", "old c");
    StagedFileSet set;
    stage(set, "a.cfg", "new a");
    stage(set, "b.cfg", "new b");
    const QString third = stage(set, "c.cfg", "new c");
    // The third cannot be renamed over its file: a folder has taken its temporary's place.
    ASSERT_TRUE(QFile::remove(third));
    ASSERT_TRUE(QDir().mkdir(third));
    ASSERT_TRUE(TestSupport::writeFile(third + "/x", "x"));

    EXPECT_FALSE(set.Commit());

    EXPECT_TRUE(set.ErrorString().contains(path("c.cfg"))) << set.ErrorString().toStdString();
    EXPECT_TRUE(set.NotRestored().isEmpty());
    ASSERT_TRUE(QDir(third).removeRecursively());
    EXPECT_EQ(folder(), (std::map<QString, QByteArray>{{"a.cfg", "old a"}, {"c.cfg", "old c"}}));
}

} // namespace
