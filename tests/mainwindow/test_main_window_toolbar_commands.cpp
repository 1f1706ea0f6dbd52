// The toolbar's commands, its drops and the presses that reach the toolbar frame, on the real
// window; the windows the commands open are stand-ins registered under their names.
#include "CommandsFixture.h"
#include "platform/WindowRegistry.h"

#include <QPlainTextEdit>

namespace {

// Adds to the Commands fixture a sensor connection faked without a bus, the twip position of a
// toolbar control, and a filter of the recorded calls down to the commands.
class Toolbar : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        loadRecording();
    }

    // A sensor "connected" without a bus, holding the Workspace's set-up.
    void fakeConnection() {
        // Copying the Workspace into the sensor set-up makes the two equal, so the compare icons
        // start in the equal state until a test changes the Workspace.
        clsSensor::Copy(*gWorkspaceSetup, *gSensorSetup);
        gSensorSetup->SensorConnected(true);
        // The icons are re-evaluated after the copy and the connected flag; without this they
        // would keep the state they had before the fake connection.
        form->UpdateCompareIcons();
    }

    // The middle of a control of the toolbar frame, twips.
    static QPointF middle(const QWidget* w) {
        // Pixels to twips at 15 per pixel, as fraToolbar_OLEDragDrop and fraToolbar_MouseDown take
        // them: a button at x 10 with width 40 gives (10 + 20) * 15 = 450.
        return {(w->x() + w->width() / 2.0) * 15, (w->y() + w->height() / 2.0) * 15};
    }

    QStringList commandsCalled() const {
        QStringList c;
        for (const QString& m : calls) {
            // Only names ending in _Click, plus CopyFileToWorkspace, count as commands, so other
            // recorded calls such as RedrawScreen do not disturb the expected lists.
            if (m.endsWith("_Click") || m == "CopyFileToWorkspace")
                c << m;
        }
        return c;
    }
};

// The File set-up is the Workspace with parameter 31 raised by one, so the FILE dropped on the
// Workspace leaves a visible change that the Compare at the end checks.
TEST_F(Toolbar, DropsStartTheirCommand) {
    // The commands run as far as they can: the file dialogs are cancelled, no sensor is
    // connected.
    clsSensor::Copy(*gWorkspaceSetup, *gFileSetup);
    (void)gFileSetup->Parameter(31, gWorkspaceSetup->Parameter(31) + 1);
    // The three items receive Drop directly; the two Frame targets drop on the toolbar frame at
    // the middle of the File or Wiring button, so the frame's own position lookup picks the
    // target.
    enum Target { FileItem, WorkspaceItem, SensorItem, FrameAtFile, FrameAtWiring };
    const struct {
        const char* message;
        Target target;
        bool fileOn;
        // An empty string expects no command; the check below turns it into an empty list.
        const char* command; // "" nothing
    } drops[] = {
        {"WORKSPACE", FileItem, false, "mnuWriteFile_Click"},
        {"WORKSPACE", FrameAtFile, false, "mnuWriteFile_Click"},
        {"WORKSPACE", FrameAtFile, true, ""},
        {"WORKSPACE", FrameAtWiring, false, ""},
        {"WORKSPACE", SensorItem, false, "mnuWriteSensor_Click"},
        {"SENSOR", WorkspaceItem, false, "mnuReadSensor_Click"},
        {"FILE", WorkspaceItem, false, "CopyFileToWorkspace"},
        {"WORKSPACE", WorkspaceItem, false, ""},
        {"FILE", FileItem, false, ""},
        {"SENSOR", SensorItem, false, ""},
        {"FILE", SensorItem, false, ""},
        {"workspace", FileItem, false, ""},
        {"SENSOR", FrameAtFile, false, ""},
    };
    // The rows show, among others, that a frame drop at the File button writes the file only while
    // the File view is off, and that the lower-case "workspace" starts nothing.
    for (const auto& d : drops) {
        SCOPED_TRACE(std::string(d.message) + " at " + std::to_string(d.target) +
                     (d.fileOn ? " (File shown)" : ""));
        // One view button is set on before each drop, so the File view's state is known whatever
        // the previous row left.
        if (d.fileOn)
            form->tbrFile->setState(true);
        else
            form->tbrWorkspace->setState(true);
        // Cleared per row, so each expectation sees only this drop's commands.
        calls.clear();
        const QString m = QString::fromLatin1(d.message);
        switch (d.target) {
        case FileItem:
            Q_EMIT form->tbrFile->Drop(m);
            break;
        case WorkspaceItem:
            Q_EMIT form->tbrWorkspace->Drop(m);
            break;
        case SensorItem:
            Q_EMIT form->tbrSensor->Drop(m);
            break;
        case FrameAtFile:
        case FrameAtWiring: {
            const QPointF at =
                middle(d.target == FrameAtFile ? form->SftButtonFile : form->SftButtonWiring);
            form->fraToolbar_OLEDragDrop(m, float(at.x()), float(at.y()));
            break;
        }
        }
        EXPECT_EQ(commandsCalled(), *d.command ? QStringList{d.command} : QStringList{});
    }
    // The File dropped on the Workspace: copied without a question, the Workspace shown.
    EXPECT_TRUE(gWorkspaceSetup->Compare(*gWorkspaceSetup, *gFileSetup));
    // No drop showed a message: the file dialogs are cancelled and the copy from FILE asks no
    // question.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(Toolbar, FileDroppedOnTheWorkspacePlaysItsTransferAndShowsTheWorkspace) {
    clsSensor::Copy(*gWorkspaceSetup, *gFileSetup);
    gFileSetup->Description("from the file");
    form->tbrFile->setState(true);
    // The copy shows the Workspace view (view 0), and the transfer progress is visible right after
    // the drop and hides again within 10 s.
    Q_EMIT form->tbrWorkspace->Drop("FILE");
    EXPECT_EQ(gWorkspaceSetup->Description(), "from the file");
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_FALSE(form->XferProgress->isHidden());
    EXPECT_TRUE(Wait::until([&] { return form->XferProgress->isHidden(); }, 10000));
}

// IsPointInControl in twips for a button at left L with width W: L is outside, L + 1 and L + W - 2
// inside, L + W - 1 outside; a point on the top edge is outside too.
TEST_F(Toolbar, PressesAtDisabledButtonsAndHiddenIconsRunTheirCommands) {
    // IsPointInControl: strictly inside, less the last twip.
    const QWidget* b = form->SftButtonFile;
    const double left = b->x() * 15, top = b->y() * 15, width = b->width() * 15;
    const double y = top + 100;
    const struct {
        double x;
        bool inside;
    } points[] = {
        {left, false}, {left + 1, true}, {left + width - 2, true}, {left + width - 1, false}};
    for (const auto& p : points)
        EXPECT_EQ(frmMainNew::IsPointInControl(b, p.x, y), p.inside) << p.x - left;
    EXPECT_FALSE(frmMainNew::IsPointInControl(b, left + 100, top));

    // A left-button press (1) without shift keys (0) at the control's middle, in twips, returning
    // the commands it ran.
    const auto press = [&](const QWidget* w) {
        calls.clear();
        const QPointF at = middle(w);
        form->fraToolbar_MouseDown(1, 0, float(at.x()), float(at.y()));
        return commandsCalled();
    };
    // The disabled File button opens a file.
    ASSERT_FALSE(form->tbrFile->Enabled());
    EXPECT_EQ(press(form->SftButtonFile), QStringList{"mnuReadFile_Click"});
    // The press reached mnuReadFile_Click, which asked the file service exactly once, with the Get
    // from Disk File title.
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].title, "Get from Disk File");

    // The disabled Sensor button connects by itself (here a pending edit stops it).
    openFailingEdit();
    EXPECT_EQ(press(form->SftButtonSensor), QStringList{"mnuConnect_Click"});
    // openFailingEdit leaves an edit pending whose error stops the connect, so the one box is that
    // error.
    EXPECT_EQ(boxes.texts().size(), 1); // the edit's error, nothing of a connection
    closeEdit();
    boxes.clear();

    // A blinking compare icon in its hidden phase opens its report; an equal one nothing.
    fakeConnection();
    form->imgSensorNotEqual->hide();
    EXPECT_EQ(press(form->imgSensorNotEqual), QStringList{});
    gWorkspaceSetup->Description("changed");
    form->UpdateCompareIcons();
    form->imgSensorNotEqual->hide();
    EXPECT_EQ(press(form->imgSensorNotEqual), QStringList{"imgSensorNotEqual_Click"});
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "Compare Report");

    // The File view's button is on: a press there is not a Get File.
    form->tbrFile->setState(true);
    EXPECT_EQ(press(form->SftButtonFile), QStringList{});
}

// The file's notes start as "stored"; each row edits them through frmEdit and checks the notes in
// memory and on disk. Only Ok with a changed text asks the update question, answered from the
// row's answers, and Cancel neither changes anything nor redraws.
TEST_F(Toolbar, FileNotesShowEditAndSaveTheFileNotes) {
    const QString file = path("Configurations/notes.cfg");
    ASSERT_TRUE(gWorkspaceSetup->WriteSensorFileAsINI(file));
    ASSERT_TRUE(gWorkspaceSetup->WriteSensorFileINIDescription(file, "stored"));
    files.answers = {file};
    form->mnuReadFile_Click();
    ASSERT_EQ(gFileSetup->INIDescription(), "stored");
    const struct {
        const char* name;
        const char* typed; // nullptr: Edit and Ok without a change
        bool ok;
        std::vector<bool> answers;
        const char* inMemory;
        const char* inFile;
        bool asked;
        bool redrawn;
    } cases[] = {
        {"Cancel after editing", "edited", false, {}, "stored", "stored", false, false},
        {"Ok unchanged", nullptr, true, {}, "stored", "stored", false, true},
        {"Ok changed, No", "in memory", true, {false}, "in memory", "stored", true, true},
        {"Ok changed, Yes", "saved", true, {true}, "saved", "saved", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        boxes.answers = c.answers;
        calls.clear();
        QString title, offered;
        auto run = ModalDriver::whenShown("frmEdit", [&](QWidget* w) {
            title = w->windowTitle();
            auto* text = w->findChild<QPlainTextEdit*>("Text1");
            offered = text->toPlainText();
            ModalDriver::click(w, "cmdEdit");
            if (c.typed)
                text->setPlainText(c.typed);
            ModalDriver::click(w, c.ok ? "cmdOk" : "cmdCancel");
        });
        // Every row opens the dialog with the same setState(true), standing for a press of the
        // one-shot item.
        form->tbrNotes->setState(true); // a press of the one-shot
        EXPECT_TRUE(run->ran && !run->timedOut);
        EXPECT_TRUE(title.startsWith("File Notes - notes.cfg")) << title.toStdString();
        EXPECT_EQ(gFileSetup->INIDescription(), c.inMemory);
        clsSensor reader;
        EXPECT_EQ(reader.ReadSensorFileINIDescription(file), c.inFile);
        ASSERT_EQ(boxes.requests.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(boxes.requests[0].caption, "File Notes - Update");
            EXPECT_EQ(boxes.requests[0].text,
                      "Would you like save this file's notes to disk at this time?");
        }
        EXPECT_EQ(calls.contains("RedrawScreen"), c.redrawn);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The notes are kept in the INI file under the Text1 key.
    EXPECT_TRUE(f.readAll().contains("Text1="));
}

// Parameter 12 at 1 with parameter 99 at 0 leaves the Teach button off. Against the faked sensor,
// which holds 12 = 1, pressing on sets 12 to 0 and the Workspace differs; pressing off restores 1
// and the two are equal, with no redraw.
TEST_F(Toolbar, TeachSetsTheWorkspacesPushButtonAlsoAfterACommand) {
    (void)gWorkspaceSetup->Parameter(99, 0);
    (void)gWorkspaceSetup->Parameter(12, 1);
    form->UpdateTeachButton();
    ASSERT_FALSE(form->tbrTeach->State());
    fakeConnection();
    calls.clear();
    const struct {
        bool pressedOn;
        double p12;
        bool differs;
    } presses[] = {{true, 0, true}, {false, 1, false}};
    for (const auto& p : presses) {
        form->tbrTeach->setState(!form->tbrTeach->State()); // a press of the toggle
        EXPECT_EQ(form->tbrTeach->State(), p.pressedOn);
        EXPECT_EQ(gWorkspaceSetup->Parameter(12), p.p12);
        EXPECT_EQ(form->sensorNotEqual, p.differs);
    }
    EXPECT_FALSE(calls.contains("RedrawScreen"));

    // Pressed while a command runs: applied once it has returned.
    {
        // While the scope holds a command as running, the press leaves parameter 12 at 1; the
        // change comes only after the scope ends, which the wait for 0 shows.
        CommandScope running;
        form->tbrTeach->setState(true);
        EXPECT_EQ(gWorkspaceSetup->Parameter(12), 1);
    }
    EXPECT_TRUE(Wait::until([] { return gWorkspaceSetup->Parameter(12) == 0; }, 10000));
    EXPECT_TRUE(form->sensorNotEqual);
}

TEST_F(Toolbar, LiveTogglesShowAndUnloadTheirWindowOnce) {
    int made = 0;
    const auto previous = WindowTable::take("frmStatistics");
    WindowTable::add("frmStatistics", [&](QWidget* parent) {
        ++made;
        auto* w = new QWidget(parent, Qt::Window);
        w->setObjectName("frmStatistics");
        WindowRegistry::add(w);
        return w;
    });
    const auto shown = [] { return WindowRegistry::isShown("frmStatistics"); };
    form->tbrStatistics->setState(true);
    form->tbrStatistics->setState(true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(shown());
    form->tbrStatistics->setState(false);
    EXPECT_FALSE(shown());
    form->tbrStatistics->setState(false);
    EXPECT_FALSE(shown());
    form->tbrStatistics->setState(true);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(shown());
    form->tbrStatistics->setState(false);
    WindowTable::take("frmStatistics");
    if (previous)
        WindowTable::add("frmStatistics", previous);
}

TEST_F(Toolbar, SettingsDialogsRedrawAndMeasureHintsAtRecalibration) {
    fakeConnection();
    const struct {
        // A pointer to member, so one loop can press each toolbar item of the form.
        clsToolBarItem* frmMainNew::*item;
        const char* window;
        bool differs;
        int tempComp; // parameters 13 and 1 after the dialog
        bool hint;
    } cases[] = {
        {&frmMainNew::tbrWiring, "frmWiring", true, 1, false},
        {&frmMainNew::tbrAnalog, "frmOutputs", true, 1, false},
        {&frmMainNew::tbrSwitches, "frmSwitches", true, 1, false},
        {&frmMainNew::tbrMeasurements, "frmMeasurements", true, 1, true},
        {&frmMainNew::tbrMeasurements, "frmMeasurements", false, 1, false},
        {&frmMainNew::tbrMeasurements, "frmMeasurements", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.differs ? " differs" : "") +
                     std::to_string(c.tempComp));
        clsSensor::Copy(*gWorkspaceSetup, *gSensorSetup);
        form->UpdateCompareIcons();
        StandIn dialog(c.window, [&](QDialog*) {
            (void)gWorkspaceSetup->Parameter(13, c.tempComp);
            (void)gWorkspaceSetup->Parameter(1, c.tempComp);
            (void)gSensorSetup->Parameter(13, c.tempComp);
            (void)gSensorSetup->Parameter(1, c.tempComp);
            gWorkspaceSetup->Description(gSensorSetup->Description() + (c.differs ? "*" : ""));
        });
        boxes.clear();
        calls.clear();
        (form->*c.item)->setState(true);
        EXPECT_EQ(dialog.opened, 1);
        EXPECT_TRUE(calls.contains("RedrawScreen"));
        EXPECT_EQ(form->sensorNotEqual, c.differs);
        ASSERT_EQ(boxes.requests.size(), c.hint ? 1u : 0u);
        if (c.hint) {
            EXPECT_EQ(boxes.requests[0].boxType, BoxInfo);
            EXPECT_EQ(boxes.requests[0].caption, "Reference Target Calibration");
            EXPECT_EQ(boxes.requests[0].text, "Changes can affect Reference Target detection, a "
                                              "new calibration may be required.");
        }
    }
}

} // namespace
