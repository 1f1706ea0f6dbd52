// The main window's menu commands: model defaults, the sensor tools' refusals and windows, the
// firmware instructions, preferences, the hidden Misc. Features item, the web site's pages and
// the web update, and the new-features page.
#include "CommandsFixture.h"
#include "services/WebSite.h"
#include "support/ScopedEnv.h"
#include "ui/ImageControl.h"
#include "ui/WindowGate.h"

#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

// Every Menus test starts with a recording loaded, so the Workspace already holds data.
// fakeConnection only sets the firmware field and the connected flag, with no bus behind them,
// which is enough for the menu commands that check a connection.
class Menus : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        loadRecording();
    }
    // The default firmware of 40 is above the V32 threshold of the output test, so tests that
    // don't care about firmware pass that check.
    void fakeConnection(short firmware = 40) {
        gSensorSetup->Fields().FirmwareVersion = firmware;
        gSensorSetup->SensorConnected(true);
    }
};

// Finds a Model Defaults item by its object name and returns nullptr when no item matches. Callers
// assert on the result before they trigger it.
QAction* itemNamed(frmMainNew* form, const char* name) {
    for (QAction* a : form->mnuModelDefaults) {
        if (a->objectName() == QLatin1String(name))
            return a;
    }
    return nullptr;
}

TEST_F(Menus, DefaultsItemsLoadTheirModelsDefaults) {
    // The same caption under Standard and Serial Only, and the item shown only for its model.
    const struct {
        const char* item;
        int model;
        const char* caption;
        const char* modelName;
    } named[] = {
        {"mnuVEDO64S1Defaults", 0, "Quarrotone 14", "Quarrotone 14 <Standard>"},
        {"mnuQNRM64S1Defaults", 9, "Quarrotone 14", "Quarrotone 14 <Serial Only>"},
        {"mnuQNPROTO1Defaults", 24, "Default QN-PROTO1 Settings", "QN-PROTO1"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.item);
        QAction* a = itemNamed(form, n.item);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), n.caption);
        // Enabling the menu for one model index comes first, because the checks below only hold
        // for the item of the model that is shown.
        form->EnableDefaultsMenu(n.model); // as for a connected sensor of that model
        a->trigger();
        // Parameter 99 of the Workspace ends up holding the model index of the item, which shows
        // the item loaded its own model and not another.
        EXPECT_EQ(gWorkspaceSetup->Parameter(99), n.model);
        // Example for the first row: baseCaption + " - Workspace (Quarrotone 14 <Standard>)". The
        // two rows with the same caption differ only in the name inside the brackets.
        EXPECT_EQ(form->windowTitle(),
                  form->baseCaption + " - Workspace (" + QString(n.modelName) + ")");
    }
    // Every item: the Workspace equals its model's defaults.
    for (QAction* a : form->mnuModelDefaults) {
        SCOPED_TRACE(a->objectName().toStdString());
        // Each item carries its model index in the ModelIndex property, so this loop covers every
        // item in the menu without a table of its own.
        const int model = a->property("ModelIndex").toInt();
        // The description is changed first so the Workspace no longer equals any defaults. If the
        // trigger loaded nothing, Compare would then fail.
        gWorkspaceSetup->Description("edited");
        form->EnableDefaultsMenu(model);
        // Clearing calls here means the RedrawScreen check below counts only this trigger.
        calls.clear();
        a->trigger();
        // The expected set is built the same way the command is expected to build it: set the
        // model through parameter 99, load DefaultData, then compare field by field with the
        // Workspace.
        clsSensor expected;
        (void)expected.Parameter(99, model);
        ASSERT_TRUE(expected.DefaultData());
        EXPECT_TRUE(expected.Compare(expected, *gWorkspaceSetup));
        EXPECT_TRUE(calls.contains("RedrawScreen"));
    }
    // A pending edit that cannot be committed keeps the Workspace.
    form->tbrWorkspace->setState(true);
    // The open edit cannot be committed. With nullopt the menu is not narrowed to one model, so an
    // item for a different model can still be triggered.
    openFailingEdit();
    form->EnableDefaultsMenu(std::nullopt);
    itemNamed(form, "mnuVEDO42SDefaults")->trigger();
    // Nothing was loaded, so parameter 99 keeps the value the loop above left behind.
    EXPECT_EQ(gWorkspaceSetup->Parameter(99), 24); // the last item's model
}

TEST_F(Menus, OutputTestNeedsAConnectedSensorOfFirmware32) {
    // StandIn counts openings of the named dialog instead of showing it. Here it must stay at 0
    // until both refusals have passed.
    StandIn test("frmAnalogTest");
    form->mnuAnalogTest_Click();
    fakeConnection(31);
    // The order of the two refusals matters: with no connection the firmware is never checked.
    // Once connected with V31, the firmware box follows.
    form->mnuAnalogTest_Click();
    ASSERT_EQ(boxes.requests.size(), 2u);
    for (const auto& r : boxes.requests) {
        EXPECT_EQ(r.boxType, BoxError);
        EXPECT_EQ(r.caption, "Output Test");
    }
    EXPECT_EQ(boxes.requests[0].text, "Sensor must be connected before running test!");
    EXPECT_EQ(boxes.requests[1].text, "Sensor must have Firmware V32 or above to run these "
                                      "tests!\r\n\r\nConected sensor is V31.");
    EXPECT_EQ(test.opened, 0);
    // Exactly V32 is accepted, so the bound is inclusive. The window opens and no third box
    // appears.
    fakeConnection(32);
    form->mnuAnalogTest_Click();
    EXPECT_EQ(test.opened, 1);
    EXPECT_EQ(boxes.requests.size(), 2u);
}

TEST_F(Menus, FirmwareUpdateIsRefusedWhileConnectedAndAsksAfterItsInstructions) {
    StandIn wizard("frmFieldUpdate");
    fakeConnection();
    // While a sensor is connected, the command stops at one error box and neither shows the
    // instructions nor opens the wizard.
    form->mnuFirmwareUpdate_Click();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxError);
    EXPECT_EQ(boxes.requests[0].caption, "Firmware Update");
    EXPECT_EQ(boxes.requests[0].text, "You must first disconnect from the Sensor using the menu "
                                      "selection 'Sensor/Disconnect'.");
    gSensorSetup->SensorConnected(false);
    // Each pass queues one answer in boxes.answers for the question box. Only Yes goes on to open
    // the wizard; No ends the command after the box.
    for (const bool yes : {false, true}) {
        boxes.clear();
        boxes.answers = {yes};
        form->mnuFirmwareUpdate_Click();
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Big);
        EXPECT_EQ(boxes.requests[0].boxType, BoxQuestion);
        EXPECT_EQ(boxes.requests[0].caption, "Sensor Firmware Update Instructions");
        EXPECT_EQ(wizard.opened, yes ? 1 : 0);
    }
    const QString golden =
        "After reading the following instructions, click 'Yes' to continue the firmware \r\n"
        "update process, or 'No' to gather additional information as described below.\r\n\r\n"
        "First, connect to the sensor (MENU: Sensor > Connect...), click the 'Sensor' icon\r\n"
        "note the sensor information displayed in the caption bar: \r\n\r\n"
        "(Example: Brennomat ... (Hxxxx/Fxxxx/Bxxxx) ...)\r\n\r\n"
        "Return here and choose ONE of the following:\r\n\r\n"
        "(a) If the sensor is an RS-232 model click 'Yes' to begin the firmware update.\r\n\r\n"
        "(b) If the sensor is an RS-485 model and 'Bxxxx' is equal to 'B1004' or higher \r\n"
        "    then click 'Yes' to begin the firmware update.\r\n\r\n"
        "(c) If the sensor is an RS-485 model and 'Bxxxx' is equal to B1003 or B32323 \r\n"
        "    the sensor must first be reconnected to an RS-232 interface to perform the \r\n"
        "    firmware update. After doing that, return here and click 'Yes' to begin the \r\n"
        "    firmware update.\r\n\r\n";
    EXPECT_EQ(form->instructionText, golden);
    // The box shows exactly the golden text after two clicks, so instructionText is rebuilt on
    // each click rather than growing.
    EXPECT_EQ(boxes.requests[0].text, golden); // built afresh, not appended
}

TEST_F(Menus, ToolWindowsOpenWithTheirTimerRules) {
    fakeConnection();
    // The two flags start at the opposite of what is expected. The expectations therefore also
    // prove that each callback ran while its dialog was open.
    bool timerRanDuringCalibration = true, timerRanDuringRangeTest = false;
    StandIn calibration("frmTRCalibrate", [&](QDialog*) {
        // This records whether the connection timer was running at the moment the calibration
        // dialog opened.
        timerRanDuringCalibration = form->timSensorConnected->isActive();
    });
    StandIn range("frmRangeTest", [&](QDialog*) {
        timerRanDuringRangeTest = form->timSensorConnected->isActive();
    });
    StandIn loopback("frmLoopbackTest");
    StandIn web("frmWebFirmwareUpdate");
    StandIn logger("frmLogging");
    form->mnuRTCompCal_Click();
    form->mnuRangeTest_Click();
    form->mnuLoopback_Click();
    form->mnuWebFirmwareUpdate_Click();
    // The logging window is opened by setting the toolbar item's state, not by a menu command.
    form->tbrLogging->setState(true);
    EXPECT_EQ(calibration.opened + range.opened + loopback.opened + web.opened + logger.opened, 5);
    // The timer is stopped while calibration is open and left running for the range test.
    // Afterwards it runs again, as the next expectation checks.
    EXPECT_FALSE(timerRanDuringCalibration);
    EXPECT_TRUE(timerRanDuringRangeTest);
    EXPECT_TRUE(form->timSensorConnected->isActive());
    // Without a sensor the calibration and the range test open nothing.
    gSensorSetup->SensorConnected(false);
    form->mnuRTCompCal_Click();
    form->mnuRangeTest_Click();
    EXPECT_EQ(calibration.opened + range.opened, 2);
}

TEST_F(Menus, PreferencesAndMiscFeaturesRedrawAfterTheirDialog) {
    // This precondition makes the dialog's change visible: the setting starts true, so a change to
    // false can be seen.
    ASSERT_TRUE(gPreferences->BoolParameter(Pref::SystemShowTTT));
    // The dialog turns the setting off while it is open. After the command returns, the window has
    // hidden imgDisableTTT and shown imgEnableTTT, and it has redrawn.
    StandIn prefs("frmTollvanePrefs",
                  [](QDialog*) { gPreferences->BoolParameter(Pref::SystemShowTTT, false); });
    form->mnuPreferences_Click();
    EXPECT_EQ(prefs.opened, 1);
    EXPECT_TRUE(form->imgDisableTTT->isHidden());
    EXPECT_FALSE(form->imgEnableTTT->isHidden());
    EXPECT_TRUE(calls.contains("RedrawScreen"));

    // The Misc. Features item is never shown; its command opens the dialog.
    EXPECT_FALSE(form->mnuMisc->isVisible());
    // The item is hidden, yet it still belongs to the Workspace menu, so triggering it runs the
    // command.
    EXPECT_EQ(form->mnuMisc->parent(), form->mnuWorkspace);
    // The callback edits the Workspace, and the command is expected to redraw afterwards, as it
    // does for Preferences.
    StandIn misc("frmMisc", [](QDialog*) { gWorkspaceSetup->Description("misc"); });
    calls.clear();
    form->mnuMisc->trigger();
    EXPECT_EQ(misc.opened, 1);
    EXPECT_TRUE(calls.contains("RedrawScreen"));
}

// Sets the web site for the life of the guard.
struct SiteSetting {
    // nullptr unsets the variable while "" sets it to empty. The tables below use both, and both
    // must disable the web items.
    explicit SiteSetting(const char* value) : saved(qgetenv(WebSite::kEnvironmentVariable)) {
        if (value)
            qputenv(WebSite::kEnvironmentVariable, value);
        else
            qunsetenv(WebSite::kEnvironmentVariable);
    }
    ~SiteSetting() {
        // A null saved value stands for a variable that was unset. An empty but set value is put
        // back as set.
        if (saved.isNull())
            qunsetenv(WebSite::kEnvironmentVariable);
        else
            qputenv(WebSite::kEnvironmentVariable, saved);
    }
    QByteArray saved;
};

TEST_F(Menus, HelpItemsOpenPagesOfTheConfiguredSite) {
    const struct {
        const char* setting;
        // Rows with a site show how an accepted setting is normalised: the host is lowercased and
        // a trailing slash is dropped. A setting with a path, or plain http to a host that isn't
        // loopback, disables the items.
        const char* site; // "" the four web items disabled
    } settings[] = {
        {nullptr, ""},
        {"", ""},
        {"http://www.example.com", ""}, // plain http only for a loopback host
        {"https://www.example.com/extra/path", ""},
        {"https://WWW.Example.com/", "https://www.example.com"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.setting ? s.setting : "(unset)");
        // The guard is created before the window is rebuilt, so each new window is built under
        // this row's setting.
        SiteSetting site(s.setting);
        closeWindow();
        loadRecording();
        QAction* const web[] = {form->mnuOverview, form->mnuSuggestion, form->mnuProbem,
                                form->mnuWebsite};
        for (QAction* a : web)
            EXPECT_EQ(a->isEnabled(), *s.site != 0) << a->objectName().toStdString();
        // New features is a local page, so it stays enabled whatever the site setting is.
        EXPECT_TRUE(form->mnuNewFeaturesAlt->isEnabled());
        opened.clear();
        // Triggering disabled items opens nothing, so only the local page appears. That is why the
        // size is expected.size() + 1.
        for (QAction* a : web)
            a->trigger();
        form->mnuNewFeaturesAlt->trigger();
        QStringList expected;
        if (*s.site) {
            const QString base = s.site;
            // The expected URLs follow the order of the web array: Overview, Suggestion, Problem,
            // then the site root itself.
            expected << base + "/quarrotone-general-purpose-series-manual/"
                     << base + "/suggestions/" << base + "/home/about-us/contact-us/" << base;
        }
        ASSERT_EQ(opened.size(), expected.size() + 1);
        EXPECT_EQ(opened.mid(0, expected.size()), expected);
        EXPECT_TRUE(opened.last().startsWith("file://"));
        EXPECT_TRUE(opened.last().endsWith("/whatsnew.html"));
    }
}

TEST_F(Menus, CheckForUpdatesNeedsASite) {
    StandIn web("frmWebFirmwareUpdate");
    const struct {
        const char* setting;
        bool enabled;
    } settings[] = {
        {nullptr, false},
        {"", false},
        {"http://127.0.0.1:8080", true},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.setting ? s.setting : "(unset)");
        SiteSetting site(s.setting);
        closeWindow();
        loadRecording();
        web.opened = 0;
        EXPECT_EQ(form->mnuWebFirmwareUpdate->isEnabled(), s.enabled);
        EXPECT_EQ(form->mnuWebsite->isEnabled(), s.enabled); // with the other web items
        // The item is triggered even when disabled. That must neither open the update window nor
        // show a box.
        form->mnuWebFirmwareUpdate->trigger();
        EXPECT_EQ(web.opened, s.enabled ? 1 : 0);
        EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    }
}

TEST_F(Menus, NewFeaturesOpensTheShippedPageAndNamesAMissingOne) {
    const QString shipped = Paths::dataFile("whatsnew.html");
    ASSERT_TRUE(QFileInfo::exists(shipped)) << shipped.toStdString();
    opened.clear();
    form->mnuNewFeaturesAlt->trigger();
    ASSERT_EQ(opened.size(), 1);
    // The page is opened as a fully encoded file URL, the form QUrl::fromLocalFile gives.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(shipped).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();

    // A data folder without the page: a box names the path, nothing is opened.
    ScopedEnv data("BRENNOMAT_DATA_DIR", QFile::encodeName(folders.root()));
    const QString missing = Paths::dataFile("whatsnew.html");
    ASSERT_FALSE(QFileInfo::exists(missing));
    opened.clear();
    form->mnuNewFeaturesAlt->trigger();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxError);
    // The message names the missing path in double quotes, built from the same Paths::dataFile
    // result.
    EXPECT_TRUE(boxes.requests[0].text.contains("\"" + missing + "\""))
        << boxes.requests[0].text.toStdString();
}

} // namespace
