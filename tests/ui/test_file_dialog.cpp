// The file-dialog service: the script tests answer with, the default suffix, and the real
// dialog's filters and save without an overwrite question.
#include "platform/Wait.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"
#include "ui/FileDialogService.h"
#include "ui/Module1Windows.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using FileDialogService::Mode;
using FileDialogService::Request;

const QString kGroupFilter = Module1::AddDialogFilter("", "Master Group Files", "*.grp;*.mfg");

TEST(FileDialogService, DefaultSuffixOnlyForANameWithoutExtension) {
    const struct {
        const char* path;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"/data/line1", "mfg", "/data/line1.mfg"},
        {"/data/line1.grp", "mfg", "/data/line1.grp"},
        {"/data/line1.GRP", "mfg", "/data/line1.GRP"},
        {"/data.old/line1", "mfg", "/data.old/line1.mfg"}, // a dot in a folder does not count
        {"/data/line1", "", "/data/line1"},
        {"", "mfg", ""}, // Cancel stays Cancel
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDialogService::withDefaultSuffix(c.path, c.suffix), c.expected) << c.path;
}

TEST(FileDialogService, ScriptAnswersInOrderAndCancelsWhenEmpty) {
    FileDialogService::ScriptedResponder script;
    FileDialogService::ScopedResponder guard(&script);
    script.answers = {"/tmp/x/line1", "/tmp/x/line2.grp"};
    Request request{
        Mode::Save, "Save Sensor Group - Enter a file name", kGroupFilter, "mfg", "/tmp/x", ""};
    EXPECT_EQ(FileDialogService::getPath(request), "/tmp/x/line1.mfg");
    request.mode = Mode::Open;
    EXPECT_EQ(FileDialogService::getPath(request), "/tmp/x/line2.grp");
    EXPECT_EQ(FileDialogService::getPath(request), "");
    ASSERT_EQ(script.requests.size(), 3u);
    EXPECT_EQ(script.requests[0].mode, Mode::Save);
    EXPECT_EQ(script.requests[0].title, "Save Sensor Group - Enter a file name");
    EXPECT_EQ(script.requests[0].filter, kGroupFilter);
    EXPECT_EQ(script.requests[0].startFolder, "/tmp/x");
    EXPECT_EQ(script.requests[2].mode, Mode::Open);
}

// The real dialog, shown: which files of the folder it offers (filtered files are left out of
// its model or disabled in it, depending on the style).
QStringList offeredFiles(QFileDialog& dialog, const QString& folder) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return {};
    QStringList offered;
    const QModelIndex root = model->index(folder);
    for (int r = 0; r < model->rowCount(root); ++r) {
        const QModelIndex i = model->index(r, 0, root);
        if (model->flags(i) & Qt::ItemIsEnabled)
            offered << model->fileName(i);
    }
    offered.sort();
    return offered;
}

TEST(FileDialogService, FiltersMatchTheExtensionInAnyLetterCase) {
    QTemporaryDir dir;
    for (const char* name : {"a.grp", "B.GRP", "c.Mfg", "d.cfg"})
        ASSERT_TRUE(TestSupport::writeFile(dir.filePath(name), "x"));
    std::unique_ptr<QFileDialog> dialog(FileDialogService::makeDialog(Request{
        Mode::Open, "Load Sensor Group - Enter a file name", kGroupFilter, "mfg", dir.path(), ""}));
    EXPECT_EQ(dialog->windowTitle(), "Load Sensor Group - Enter a file name");
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    dialog->show();
    // The folder is read in the background: wait until the dialog offers what it should.
    const QStringList expected{"B.GRP", "a.grp", "c.Mfg"};
    Wait::until([&] { return offeredFiles(*dialog, dir.path()) == expected; }, 10000);
    EXPECT_EQ(offeredFiles(*dialog, dir.path()), expected);
}

TEST(FileDialogService, SaveOverAnExistingFileAsksNothingAndCancelGivesEmpty) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("line1.grp");
    ASSERT_TRUE(TestSupport::writeFile(existing, "[System]\r\n"));
    const Request request{
        Mode::Save, "Save Sensor Group - Enter a file name", kGroupFilter, "mfg", dir.path(), ""};
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        auto run = ModalDriver::whenShown("FileDialog", [&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            if (cancel) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText("line1.grp");
            // Queued, so the driver can still close a question the key would open.
            QMetaObject::invokeMethod(
                name, [name] { QTest::keyClick(name, Qt::Key_Return); }, Qt::QueuedConnection);
        });
        const QString path = FileDialogService::getPath(request);
        EXPECT_TRUE(run->ran);
        EXPECT_FALSE(run->timedOut); // an overwrite question would have kept it open
        EXPECT_EQ(path, cancel ? QString() : existing);
    }
}

} // namespace
