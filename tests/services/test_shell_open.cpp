// Opening a file or page that cannot be opened says so in a box naming it: a missing file, an
// opener that cannot be started, an opener that ends with a failure. The desktop opener is a
// script of the test's own on PATH, so no real program is ever started.
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "services/Module2.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class ShellOpenFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(bin()));
        ASSERT_TRUE(TestSupport::writeFile(page(), "<html/>"));
    }
    void TearDown() override { Module2::setShellOpenHandler({}); }

    QString bin() const { return folders.root() + "/bin"; }
    QString page() const { return folders.root() + "/whatsnew.html"; }
    QString record() const { return folders.root() + "/opened.txt"; }

    // A desktop opener that records its argument and ends with the status.
    void fakeOpener(int status) {
        const QString script = bin() + "/xdg-open";
        ASSERT_TRUE(TestSupport::writeFile(
            script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                        .arg(record())
                        .arg(status)
                        .toUtf8()));
        ASSERT_TRUE(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // True when every opener started has ended and its end has been handled.
    static bool openersDone() {
        return QCoreApplication::instance()
            ->findChildren<QProcess*>(QStringLiteral("ShellOpener"))
            .isEmpty();
    }

    ScopedTestFolders folders;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
};

TEST_F(ShellOpenFailures, AMissingFileIsNamedAndNotHandedToTheOpener) {
    QStringList opened;
    Module2::setShellOpenHandler([&](const QString& url) { opened << url; });
    const QString missing = folders.root() + "/no such folder/whatsnew.html";
    Module2::ShellOpen(missing);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxError);
    EXPECT_EQ(boxes.requests[0].text, "Can't open \"" + missing + "\": the file does not exist.");

    // A file that is there goes to the opener, and nothing is said.
    boxes.clear();
    Module2::ShellOpen(page());
    EXPECT_TRUE(boxes.requests.empty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(page()).toString(QUrl::FullyEncoded));
}

TEST_F(ShellOpenFailures, TheDesktopOpenersFailureIsReported) {
    const struct {
        const char* name;
        int status; // -1: no opener on PATH
        QString said;
    } cases[] = {
        {"no opener", -1, "xdg-open could not be started."},
        {"no program for the file", 3,
         "the desktop found no program to open it (xdg-open ended with status 3)."},
        {"opened", 0, ""},
    };
    ScopedEnv path("PATH", QFile::encodeName(bin()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        QFile::remove(bin() + "/xdg-open");
        QFile::remove(record());
        if (c.status >= 0)
            fakeOpener(c.status);
        Module2::ShellOpen(page());
        ASSERT_TRUE(Wait::until([] { return openersDone(); }, 20000));
        if (c.said.isEmpty()) {
            EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
        } else {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].boxType, BoxError);
            EXPECT_EQ(boxes.requests[0].text, "Can't open \"" + page() + "\": " + c.said);
        }
        if (c.status >= 0) {
            EXPECT_EQ(QString::fromUtf8(TestSupport::readFile(record())),
                      QUrl::fromLocalFile(page()).toString(QUrl::FullyEncoded));
        }
    }
}

} // namespace
