// The Web Update window: firmware files brought up to date from the site's list, the program
// version checked, the installer parts downloaded and kept, never run.
#include "WebUpdateFixture.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// The status texts are compared exactly as the window shows them; kSearching ends in a space
// because the found count is appended to it.
const QString kSearching = "Searching for Sensor Firmware Updates... ";
const QString kTesting = "Testing Internet Connectivity...";
const QString kInstallHint =
    "To install firmware, use Brennomat MENU: Sensor > Update Sensor Firmware.";

// An empty subclass gives the WebUpdateWindow fixture the test name WebUpdate.
class WebUpdate : public WebUpdateWindow {};

TEST_F(WebUpdate, WithoutASiteNothingIsAskedAndOnlyCloseIsOffered) {
    // With an empty site setting the connectivity test fails at once, and no request reaches the
    // server.
    siteSetting.set(QByteArray());
    open();
    EXPECT_EQ(site.connections(), 0);
    // firmwareTexts records every line shown in the firmware status box, in order, including lines
    // that were later overwritten.
    EXPECT_EQ(firmwareTexts, (QStringList{kTesting, "Can't connect to web site!"}));
    EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
    EXPECT_FALSE(updateBoxShown());
    // The title contains two spaces and is checked exactly as shown.
    EXPECT_EQ(dlg->windowTitle(), "Web  Update");
    EXPECT_TRUE(LayoutCheck::textsWhole(dlg.get()));
}

TEST_F(WebUpdate, WithoutAStagingFolderNothingIsAsked) {
    // A folder under /dev/null can never be created, so TempFolder() resolves to an empty string
    // and the window stops before asking the site anything.
    ScopedEnv temp("BRENNOMAT_TEMP_DIR", "/dev/null/none");
    open();
    EXPECT_EQ(dlg->TempFolder(), "");
    EXPECT_EQ(site.connections(), 0);
    EXPECT_EQ(firmwareTexts, QStringList{"Can't locate system temporary folder"});
    EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
}

TEST_F(WebUpdate, ThreeMissingFilesAreFetchedWithTheirStatusLines) {
    serveFirmware({"x1.fwu", "x2.fwu", "x3.fwu"});
    // A version file of 1.0.0 gives "No Update Required" for the program step, which shows the
    // window is currently at 1.0.0.
    site.setBody(kVersionPath, "1\r\n0\r\n0\r\n");
    open();
    // The firmware box shows twelve lines: four before the first file, two per file, and two at
    // the end.
    EXPECT_EQ(firmwareTexts, (QStringList{kTesting, kSearching, kSearching + "3 updates found!",
                                          "Downloading Sensor Firmware Updates",
                                          "File 1 of 3 - x1.fwu...", "File 1 of 3 - x1.fwu...Done!",
                                          "File 2 of 3 - x2.fwu...", "File 2 of 3 - x2.fwu...Done!",
                                          "File 3 of 3 - x3.fwu...", "File 3 of 3 - x3.fwu...Done!",
                                          "Firmware Updates complete!", kInstallHint}));
    EXPECT_EQ(updateTexts, (QStringList{"Searching for Brennomat Update...", "Comparing Versions",
                                        "No Update Required - you are using the latest version."}));
    EXPECT_EQ(label("lblUpdateStatus"), "Brennomat Update Status:");
    // firmwareFile(i) is the body served for the i-th listed name, so x1 to x3 are compared with
    // indices 0 to 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TestSupport::readFile(updates() + QStringLiteral("/x%1.fwu").arg(i + 1)),
                  firmwareFile(i));
    EXPECT_EQ(filesIn(updates()), (QStringList{"x1.fwu", "x2.fwu", "x3.fwu"}));
    // Every status line pauses 2500 ms: twelve in the firmware box, three in the program box.
    EXPECT_EQ(Clock::nowMs(), 15 * 2500);
    EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
    EXPECT_TRUE(LayoutCheck::textsWhole(dlg.get()));
    // Nothing of the downloads is left in the staging folder but what the steps name.
    EXPECT_EQ(filesIn(dlg->TempFolder()), (QStringList{"CurrentFirmware.txt", "version.txt"}));
}

TEST_F(WebUpdate, AFailedFileOffersRetryAndKeepsTheFilesBefore) {
    serveFirmware({"x1.fwu", "x2.fwu", "x3.fwu"});
    // x2.fwu is listed but not served, so the second download fails.
    site.remove(kFirmwarePath + "x2.fwu");
    open();
    // mid(4) skips the connectivity, search and "Downloading" lines that come before the first
    // file line.
    EXPECT_EQ(firmwareTexts.mid(4),
              (QStringList{"File 1 of 3 - x1.fwu...", "File 1 of 3 - x1.fwu...Done!",
                           "File 2 of 3 - x2.fwu...", "File 2 of 3 - x2.fwu...Failure!"}));
    EXPECT_EQ(shownButtons(), (QStringList{"cmdRetryFirmware", "cmdClose"}));
    EXPECT_FALSE(updateBoxShown()); // the program step waits for a complete firmware step
    // x1.fwu was completed before the failure and is kept; x3.fwu is never asked for, because the
    // step stops at the first failure.
    EXPECT_EQ(filesIn(updates()), QStringList{"x1.fwu"});
    // requestsUnder gives request paths relative to the firmware folder, in the order they were
    // made.
    EXPECT_EQ(requestsUnder(kFirmwarePath),
              (QStringList{"CurrentFirmware.txt", "x1.fwu", "x2.fwu"}));

    // Retry fetches only what is still missing, then runs the program step.
    site.setBody(kFirmwarePath + "x2.fwu", firmwareFile(1));
    // The list is cleared so that the following checks see only the retry's lines.
    firmwareTexts.clear();
    click("cmdRetryFirmware");
    // Two updates are found because x1.fwu is already present and only x2.fwu and x3.fwu remain.
    EXPECT_TRUE(firmwareTexts.contains(kSearching + "2 updates found!"));
    // mid(3) skips the three requests made by the first run.
    EXPECT_EQ(requestsUnder(kFirmwarePath).mid(3),
              (QStringList{"CurrentFirmware.txt", "x2.fwu", "x3.fwu"}));
    EXPECT_EQ(lastOf(firmwareTexts), kInstallHint);
    EXPECT_TRUE(updateBoxShown());
    // No version file is served in this test, so once the firmware step completes the program step
    // reports that it could not download one.
    EXPECT_EQ(lastOf(updateTexts), "Unable to download current Version Number!");
    EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
}

TEST_F(WebUpdate, ListedNamesAreTrimmedFetchedOnceAndNeverOutsideTheFolder) {
    // Present exactly: b.fwu. Present only in another letter case: C.fwu (as c.fwu).
    ASSERT_TRUE(TestSupport::writeFile(updates() + "/b.fwu", "old b"));
    ASSERT_TRUE(TestSupport::writeFile(updates() + "/c.fwu", "old c"));
    // The list mixes blank and whitespace lines, a duplicate a.fwu, a b.fwu that already exists, a
    // C.fwu that differs from c.fwu only in case, and names with separators, a parent reference, a
    // backslash or a control byte; only a.fwu and C.fwu count as missing.
    const QByteArray list = "\r\n  a.fwu  \r\n\r\nb.fwu\r\n\t\r\nC.fwu\r\na.fwu\r\n"
                            "../a.fwu\r\na/b.fwu\r\n/abs.fwu\r\n..\r\na\\b.fwu\r\nctl\x01.fwu\r\n";
    site.setBody(kListPath, list);
    // Whatever the unsafe names might be asked as, the site would answer with an image.
    for (const char* path : {"a.fwu", "C.fwu", "..%2Fa.fwu", "../a.fwu", "a%2Fb.fwu", "a/b.fwu",
                             "%2Fabs.fwu", "/abs.fwu", "..", "%2E%2E", "a%5Cb.fwu", "ctl%01.fwu"})
        site.setBody(kFirmwarePath + QString::fromLatin1(path), firmwareFile(7));
    site.setBody("/abs.fwu", firmwareFile(7));
    // An image is served at this root path too, so a request made there would also succeed and be
    // visible.
    site.setBody("/QuarrotoneCurrentFirmware", firmwareFile(7));
    open();
    EXPECT_TRUE(firmwareTexts.contains(kSearching + "2 updates found!"));
    EXPECT_EQ(requestsUnder(kFirmwarePath), (QStringList{"CurrentFirmware.txt", "a.fwu", "C.fwu"}));
    // Only two requests in the whole log contain "fwu", so no unsafe name was asked for under any
    // path.
    EXPECT_EQ(site.requests().filter("fwu").size(), 2);
    // filesIn sorts by code point, so C.fwu comes before the lowercase names; c.fwu and C.fwu both
    // exist, which shows that the name match is case-sensitive.
    EXPECT_EQ(filesIn(updates()), (QStringList{"C.fwu", "a.fwu", "b.fwu", "c.fwu"}));
    // The existing b.fwu is neither fetched again nor overwritten.
    EXPECT_EQ(TestSupport::readFile(updates() + "/b.fwu"), "old b");
    // Nothing landed beside or above the updates folder.
    EXPECT_EQ(QDir(updates()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(updates() + "/../a.fwu"));
    EXPECT_FALSE(QFileInfo::exists(updates() + "/../abs.fwu"));
    EXPECT_FALSE(QFileInfo::exists("/abs.fwu"));
}

TEST_F(WebUpdate, AFileThatIsNoFirmwareImageIsNotKept) {
    site.setBody(kListPath, "good.fwu\r\nbad.fwu\r\n");
    site.setBody(kFirmwarePath + "good.fwu", firmwareFile(1));
    QByteArray cut = firmwareFile(2);
    // Chopping the last third gives a body that downloads completely with a correct length but is
    // rejected by the image check, so only that check can fail this file.
    cut.chop(cut.size() / 3);
    site.setBody(kFirmwarePath + "bad.fwu", cut);
    open();
    EXPECT_EQ(lastOf(firmwareTexts), "File 2 of 2 - bad.fwu...Failure!");
    EXPECT_EQ(filesIn(updates()), QStringList{"good.fwu"});
    EXPECT_EQ(shownButtons(), (QStringList{"cmdRetryFirmware", "cmdClose"}));
}

TEST_F(WebUpdate, AFailedListOffersRetry) {
    // No list is served, so the list download fails before any file is looked for.
    open();
    EXPECT_EQ(lastOf(firmwareTexts), "Unable to download current Firmware List!");
    EXPECT_EQ(shownButtons(), (QStringList{"cmdRetryFirmware", "cmdClose"}));
    // An empty list: nothing to fetch.
    site.setBody(kListPath, "");
    site.setBody(kVersionPath, "1\n0\n0\n");
    click("cmdRetryFirmware");
    EXPECT_EQ(lastOf(firmwareTexts),
              "No Updates Required - you have the latest firmware available.");
    EXPECT_TRUE(updateBoxShown());
}

TEST_F(WebUpdate, SixteenMissingFilesAreFetchedFifteenAtATime) {
    QStringList names;
    for (int i = 1; i <= 16; ++i)
        names << QStringLiteral("f%1.fwu").arg(i, 2, 10, QLatin1Char('0'));
    serveFirmware(names);
    site.setBody(kVersionPath, "1\n0\n0\n");
    open();
    // Only fifteen of the sixteen are taken in one pass; the remaining one waits for Retry.
    EXPECT_TRUE(firmwareTexts.contains(kSearching + "15 updates found!"));
    EXPECT_EQ(lastOf(firmwareTexts), "More updates are available, select 'Retry'.");
    EXPECT_EQ(filesIn(updates()), names.mid(0, 15));
    EXPECT_EQ(shownButtons(), (QStringList{"cmdRetryFirmware", "cmdClose"}));
    EXPECT_FALSE(updateBoxShown());

    click("cmdRetryFirmware");
    // On Retry only f16.fwu is still missing.
    EXPECT_TRUE(firmwareTexts.contains(kSearching + "1 updates found!"));
    EXPECT_EQ(filesIn(updates()), names);
    EXPECT_EQ(lastOf(firmwareTexts), kInstallHint);
    EXPECT_EQ(lastOf(updateTexts), "No Update Required - you are using the latest version.");
}

TEST_F(WebUpdate, AVersionFileThatCannotBeReadOffersOnlyClose) {
    site.setBody(kListPath, "");
    const struct {
        const char* file; // nullptr: not on the site
        const char* last;
    } cases[] = {
        {nullptr, "Unable to download current Version Number!"},
        {"1\n0\n", "Unable to read current Version Number!"},
        {"1\nx\n0\n", "Unable to read current Version Number!"},
        {"<html>moved</html>", "Unable to read current Version Number!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        if (c.file)
            site.setBody(kVersionPath, c.file);
        else
            site.remove(kVersionPath);
        // reopen runs the whole window again, so each case sees a fresh firmware step and program
        // step.
        reopen();
        ASSERT_FALSE(updateTexts.isEmpty());
        EXPECT_EQ(lastOf(updateTexts), c.last);
        EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
    }
}

// The program step with a newer version on the site, ready for Download.
class ProgramUpdate : public WebUpdateWindow {
protected:
    // The parts are a short setup list and two bodies of 70000 and 150000 bytes, large enough to
    // span several reads.
    QByteArray parts[3] = {"[Setup]\r\nTitle=Brennomat\r\n", QByteArray(70000, 'M'),
                           QByteArray(150000, 'C')};
    // Remote names map index by index to the lowercase local names the parts are saved under.
    const QStringList remote{"Setup.txt", "Setup.exe", "Brennomat.cab"};
    const QStringList local{"setup.lst", "setup.exe", "brennomat.cab"};

    void SetUp() override {
        WebUpdateWindow::SetUp();
        site.setBody(kListPath, "");
        // Spaces around the numbers are tolerated: this file reads as version 1.0.7.
        site.setBody(kVersionPath, " 1 \r\n0\r\n 7\r\n");
        for (int i = 0; i < 3; ++i)
            site.setBody(kProgramPath + remote[i], parts[i]);
        open();
        ASSERT_EQ(lastOf(updateTexts),
                  "New Version available 1.0.7, select 'Download' to proceed.");
    }
    // The kept folder is named from the new version and placed inside the updates folder.
    QString kept() const { return updates() + "/Brennomat-1.0.7"; }
};

TEST_F(ProgramUpdate, ANewerVersionOffersDownloadThenInstallKeepsThePartsUnrun) {
    EXPECT_EQ(label("lblUpdateStatus"), "Brennomat Update Status (Currently 1.0.0):");
    EXPECT_EQ(shownButtons(), (QStringList{"cmdContinue", "cmdClose"}));
    EXPECT_TRUE(LayoutCheck::textsWhole(dlg.get()));

    // The time is taken here so that only the pauses of the Download step are measured.
    const int64_t before = Clock::nowMs();
    click("cmdContinue");
    EXPECT_EQ(updateTexts.mid(updateTexts.size() - 4),
              (QStringList{"Downloading Part 1 of 3, please wait...",
                           "Downloading Part 2 of 3, please wait...",
                           "Downloading Part 3 of 3, please wait...",
                           "Downloading Complete, Version 1.0.7, select 'Install' to proceed."}));
    // Each part's line pauses; the line that offers Install does not.
    EXPECT_EQ(Clock::nowMs() - before, 3 * 2500);
    EXPECT_EQ(shownButtons(), (QStringList{"cmdStartUpdate", "cmdClose"}));
    // Testfile.$$$ and Version.txt are requested when the window opens, before the three parts,
    // which are fetched in list order.
    EXPECT_EQ(requestsUnder(kProgramPath), (QStringList{"Testfile.$$$", "Version.txt", "Setup.txt",
                                                        "Setup.exe", "Brennomat.cab"}));

    bool quit = false;
    // A signal on aboutToQuit detects any attempt by Install to end the program.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quit = true; });
    click("cmdStartUpdate");
    EXPECT_EQ(lastOf(updateTexts), "Update 1.0.7 saved in " + kept() + ". Install it from there.");
    EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(local[i].toStdString());
        const QString path = kept() + "/" + local[i];
        EXPECT_EQ(TestSupport::readFile(path), parts[i]);
        // ExeUser is included alongside the other execute flags, so no execute permission of any
        // kind is set on a kept part.
        EXPECT_FALSE(QFileInfo(path).permissions() &
                     (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
    }
    EXPECT_EQ(filesIn(kept()), (QStringList{"brennomat.cab", "setup.exe", "setup.lst"}));
    // Install opens nothing through the shell and raises no message box.
    EXPECT_TRUE(shellOpened.isEmpty());
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_FALSE(quit);
    EXPECT_TRUE(dlg->isVisible());
    click("cmdClose");
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(ProgramUpdate, AFailedPartOffersRetryWhichChecksTheVersionAgain) {
    // With Setup.exe missing the second part fails; the third is never requested, but the first
    // part stays in the temp folder.
    site.remove(kProgramPath + "Setup.exe");
    click("cmdContinue");
    EXPECT_EQ(lastOf(updateTexts), "Download failure!");
    EXPECT_EQ(shownButtons(), (QStringList{"cmdCheck4Update", "cmdClose"}));
    EXPECT_FALSE(requestsUnder(kProgramPath).contains("Brennomat.cab"));
    EXPECT_TRUE(QFileInfo::exists(dlg->TempFolder() + "/setup.lst"));

    // The count is taken first so that Retry can be shown to add exactly one version request.
    const int versionChecks = requestsUnder(kProgramPath).count("Version.txt");
    click("cmdCheck4Update");
    EXPECT_EQ(requestsUnder(kProgramPath).count("Version.txt"), versionChecks + 1);
    EXPECT_EQ(lastOf(updateTexts), "New Version available 1.0.7, select 'Download' to proceed.");
    EXPECT_EQ(shownButtons(), (QStringList{"cmdContinue", "cmdClose"}));
}

TEST_F(ProgramUpdate, ATruncatedPartFailsItsDownload) {
    // The third part, the cab file, is served truncated.
    site.setFault(kProgramPath + "Brennomat.cab", parts[2], LocalHttpServer::Fault::Truncate);
    click("cmdContinue");
    EXPECT_EQ(lastOf(updateTexts), "Download failure!");
    // A part whose download failed leaves no file in the temp folder.
    EXPECT_FALSE(QFileInfo::exists(dlg->TempFolder() + "/brennomat.cab"));
    EXPECT_EQ(shownButtons(), (QStringList{"cmdCheck4Update", "cmdClose"}));
}

// Each case completes a download and then tampers with, removes or empties a part before Install,
// which must refuse to keep anything.
TEST_F(ProgramUpdate, PartsThatAreNotAsDownloadedAreRefusedAndNothingIsKept) {
    const struct {
        const char* what;
        std::function<void()> afterDownload;
    } cases[] = {
        {"a part grown",
         [this] {
             QFile f(dlg->TempFolder() + "/setup.exe");
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("#!/bin/sh\n");
         }},
        {"a part gone", [this] { QFile::remove(dlg->TempFolder() + "/brennomat.cab"); }},
        {"an empty part", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty-part case has to be served before the download, so the window is reopened to
        // run the version check again with the empty Setup.txt.
        if (QString(c.what) == "an empty part") {
            site.setBody(kProgramPath + "Setup.txt", "");
            reopen();
        }
        click("cmdContinue");
        ASSERT_EQ(shownButtons(), (QStringList{"cmdStartUpdate", "cmdClose"}));
        // The tampering happens between the end of the download and the Install click.
        c.afterDownload();
        click("cmdStartUpdate");
        EXPECT_EQ(lastOf(updateTexts),
                  "The downloaded update could not be checked and cannot be used.");
        EXPECT_EQ(shownButtons(), QStringList{"cmdClose"});
        EXPECT_FALSE(QFileInfo::exists(kept()));
        // After a refusal, no setup file of any name remains in the temp folder.
        EXPECT_EQ(filesIn(dlg->TempFolder()).filter("setup"), QStringList{});
        // Reopening restores a ready Download state for the next case.
        reopen();
    }
    EXPECT_TRUE(shellOpened.isEmpty());
}

TEST_F(ProgramUpdate, CloseOrEscDuringAStepClosesOnceTheStepHasReturned) {
    WebDownloader::Bounds shortened;
    shortened.stallMs = 2000;
    WebDownloader::ScopedBounds bounds(shortened);
    // Setup.txt stalls, and the 2000 ms stall bound makes the step fail after about two seconds.
    site.setFault(kProgramPath + "Setup.txt", parts[0], LocalHttpServer::Fault::Stall);
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Close");
        bool asked = false;
        bool visibleWhenAsked = false;
        bool stepAfterAsking = false;
        // Asked once the step waits on the stalled part, whenever that is on a loaded machine.
        const qsizetype partAsked = requestsUnder(kProgramPath).count("Setup.txt");
        QTimer watch;
        // The timer fires during the step itself and sends Close or Esc once the stalled part has
        // been requested.
        QObject::connect(&watch, &QTimer::timeout, dlg.get(), [&] {
            if (requestsUnder(kProgramPath).count("Setup.txt") == partAsked)
                return;
            watch.stop();
            asked = true;
            visibleWhenAsked = dlg->isVisible();
            if (esc)
                QTest::keyClick(dlg.get(), Qt::Key_Escape);
            else
                dlg->cmdClose_Click();
            // Running() is still true right after the close request, so the close is deferred
            // until the step returns.
            stepAfterAsking = dlg->Running();
        });
        watch.start(1);
        click("cmdContinue");
        ASSERT_TRUE(asked);
        EXPECT_TRUE(visibleWhenAsked);
        EXPECT_TRUE(stepAfterAsking);
        // The step ran to its end first.
        EXPECT_EQ(lastOf(updateTexts), "Download failure!");
        // The window hides only after the step has ended, so the test waits up to 20 s for that.
        ASSERT_TRUE(Wait::until([&] { return !dlg->isVisible(); }, 20000));
        // Closing the window removes its temp folder.
        EXPECT_FALSE(QFileInfo::exists(dlg->TempFolder()));
        reopen();
    }
}

} // namespace
