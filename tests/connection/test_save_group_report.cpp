// Save Group when the group file itself cannot be written: the error box, and the group's files
// as they were, since a group is saved whole or not at all.
#include "GroupControlFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

using MessageService::BoxKind;

class SaveGroupReport : public GroupControlFixture {
protected:
    QString path(const QString& name) const { return folders.documents() + "/" + name; }
};

TEST_F(SaveGroupReport, AGroupFileThatCannotBeWrittenSavesNoFile) {
    startBus({3, 7}, true);
    auto w = openAndScan(3, 7);
    ASSERT_EQ(listed(*w).size(), 2);
    // A folder in the group file's place; one member's file of an earlier save.
    const QString group = path("line1.grp");
    ASSERT_TRUE(QDir().mkpath(group));
    ASSERT_TRUE(TestSupport::writeFile(path("line1-ID3.cfg"), "[System]\r\nearlier=1\r\n"));
    const auto before = folderContents(folders.documents());
    fileDialogs.answers = {group};

    button(*w, "cmdSaveGroup")->click();

    // No report: it would name files that were not saved.
    EXPECT_EQ(recorded(),
              (std::vector<GroupBox>{
                  {BoxKind::Small, BoxError, "Writing Group File",
                   "An error occured while writing the Master Group File. Unable to continue!"}}));
    EXPECT_EQ(folderContents(folders.documents()), before);
    EXPECT_FALSE(w->GroupBusy());
}

} // namespace
