// Save Group's report when the group file itself cannot be written: the error box, then the
// report, which names the group file as in every other case.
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

TEST_F(SaveGroupReport, AGroupFileThatCannotBeWrittenIsStillNamed) {
    startBus({3, 7}, true);
    auto w = openAndScan(3, 7);
    ASSERT_EQ(listed(*w).size(), 2);
    // A folder in the group file's place: the sensors' files are written, the group file is not.
    const QString group = path("line1.grp");
    ASSERT_TRUE(QDir().mkpath(group));
    fileDialogs.answers = {group};

    button(*w, "cmdSaveGroup")->click();

    QStringList report{"The following files were saved:", "", "Group: " + group};
    for (int address : {3, 7}) {
        const QString member = path(QStringLiteral("line1-ID%1.cfg").arg(address));
        EXPECT_TRUE(QFile::exists(member)) << member.toStdString();
        report << " File: " + member;
    }
    EXPECT_EQ(recorded(),
              (std::vector<GroupBox>{
                  {BoxKind::Small, BoxError, "Writing Group File",
                   "An error occured while writing the Master Group File. Unable to continue!"},
                  {BoxKind::Big, BoxInfo, "Writing Group File", report.join("\r\n")}}));
    EXPECT_FALSE(w->GroupBusy());
}

} // namespace
