#pragma once
// The world of the web downloads: temporary folders, the update site setting pointed at a local
// HTTP server the test fills, the status pauses on virtual time, every message box recorded and
// the shell-open routine recording instead of opening.
#include "maintenance/frmWebFirmwareUpdate.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/Wait.h"
#include "services/GlobalObjects.h"
#include "services/Module2.h"
#include "services/WebDownloader.h"
#include "services/WebSite.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

inline const QString kFirmwarePath = QStringLiteral("/QuarrotoneCurrentFirmware/");
inline const QString kListPath = QStringLiteral("/QuarrotoneCurrentFirmware/CurrentFirmware.txt");
inline const QString kProgramPath = QStringLiteral("/BrennomatWebUpdate/");
inline const QString kVersionPath = QStringLiteral("/BrennomatWebUpdate/Version.txt");
inline const QString kTestFilePath = QStringLiteral("/BrennomatWebUpdate/Testfile.$$$");

// A firmware image file: 512 lines of 128 hexadecimal digits.
inline QByteArray firmwareFile(int seed) {
    QByteArray file;
    for (int line = 0; line < 512; ++line) {
        for (int i = 0; i < 64; ++i)
            file += QByteArray::number((line * 7 + i + seed) & 0xFF, 16).rightJustified(2, '0');
        file += "\r\n";
    }
    return file;
}

class WebUpdateFixture : public ::testing::Test {
protected:
    ScopedTestFolders folders;
    Clock::Manual clock;
    Wait::VirtualTime virtualTime{clock};
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder guard{&boxes};
    LocalHttpServer site;
    ScopedEnv siteSetting{WebSite::kEnvironmentVariable, site.base().toLatin1()};
    QStringList shellOpened;

    void SetUp() override {
        ASSERT_TRUE(site.isListening());
        ASSERT_TRUE(WebSite::isOfSite(QUrl(site.base() + "/x")));
        site.setBody(kTestFilePath, "test");
        Module2::setShellOpenHandler([this](const QString& url) { shellOpened << url; });
        gFormBackColor = 0x00D8E4EC;
    }

    void TearDown() override { Module2::setShellOpenHandler({}); }

    static QString updates() { return Paths::updatesFolder(); }

    // The files of a folder (hidden ones included), sorted.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // The requests for the files of a site folder, without the folder.
    QStringList requestsUnder(const QString& folder) const {
        QStringList names;
        for (const QString& path : site.requests())
            if (path.startsWith(folder))
                names << path.mid(folder.size());
        return names;
    }
};

// The Web Update window opened as the main window opens it, with every text its two status
// boxes showed recorded in order.
class WebUpdateWindow : public WebUpdateFixture {
protected:
    std::unique_ptr<frmWebFirmwareUpdate> dlg;
    QStringList firmwareTexts;
    QStringList updateTexts;

    void TearDown() override {
        dlg.reset();
        WebUpdateFixture::TearDown();
    }

    // Opens the window and waits until its first steps have run.
    void open() {
        dlg = std::make_unique<frmWebFirmwareUpdate>();
        record(box("txtFirmwareUpdateStatus"), firmwareTexts);
        record(box("txtUpdateStatus"), updateTexts);
        dlg->show();
        ASSERT_TRUE(Wait::until([&] { return dlg->StepsRun() > 0 && !dlg->Running(); }, 30000));
    }

    // Closes the window and opens a new one.
    void reopen() {
        dlg.reset();
        firmwareTexts.clear();
        updateTexts.clear();
        open();
    }

    // Clicks a button and returns once the step it started has returned.
    void click(const char* name) {
        auto* b = dlg->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isVisible()) << name;
        b->click();
        EXPECT_FALSE(dlg->Running());
    }

    QPlainTextEdit* box(const char* name) const {
        return dlg->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    QString label(const char* name) const {
        auto* l = dlg->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // The buttons shown, in design order.
    QStringList shownButtons() const {
        QStringList shown;
        for (const char* name :
             {"cmdRetryFirmware", "cmdCheck4Update", "cmdContinue", "cmdStartUpdate", "cmdClose"}) {
            auto* b = dlg->findChild<QPushButton*>(QString::fromLatin1(name));
            if (b && b->isVisible())
                shown << QString::fromLatin1(name);
        }
        return shown;
    }
    bool updateBoxShown() const { return box("txtUpdateStatus")->isVisible(); }
    // The last text of a status box; a step that failed early may have shown none.
    static QString lastOf(const QStringList& texts) {
        return texts.isEmpty() ? QStringLiteral("(no text shown)") : texts.back();
    }

    // A site with a firmware list, the files it names, and a version file.
    void serveFirmware(const QStringList& names) {
        site.setBody(kListPath, names.join("\r\n").toUtf8() + "\r\n");
        for (int i = 0; i < names.size(); ++i)
            site.setBody(kFirmwarePath + names[i], firmwareFile(i));
    }

private:
    static void record(QPlainTextEdit* box, QStringList& texts) {
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, &texts] {
            const QString text = box->toPlainText();
            if (!text.isEmpty() && (texts.isEmpty() || texts.back() != text))
                texts << text;
        });
    }
};
