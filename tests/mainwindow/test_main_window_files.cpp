// The set-up file commands of the main window, against real files in the test's folders, with
// the file dialog and the message boxes answered by script and the notes editor driven.
#include "CommandsFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// Answers the notes editor: records the text it offered, optionally types new text, then
// presses Ok or Cancel.
std::shared_ptr<ModalDriver::Run> answerNotes(QString* offered, const QString& typed, bool ok) {
    // The lambda captures by value, so the pointer and the text outlive this call until the editor
    // appears.
    return ModalDriver::whenShown("frmEdit", [=](QWidget* w) {
        auto* text = w->findChild<QPlainTextEdit*>("Text1");
        if (offered)
            *offered = text->toPlainText();
        // A null QString skips editing. An empty but non-null one would still press Edit and clear
        // the text.
        if (!typed.isNull()) {
            // Edit is pressed before the new text is set, and Ok or Cancel after it.
            ModalDriver::click(w, "cmdEdit");
            text->setPlainText(typed);
        }
        ModalDriver::click(w, ok ? "cmdOk" : "cmdCancel");
    });
}

class Files : public Commands {
protected:
    void SetUp() override {
        Commands::SetUp();
        // Every test starts from the loaded form with a recording, as loadRecording leaves it.
        loadRecording();
    }

    // A set-up file of another model with notes, written as another program would.
    void writeSetupFile(const QString& file, short model, const QString& description,
                        const QString& notes) {
        // A standalone sensor, not one of the program's set-ups. The set-up file is written first
        // and its notes are added to the same file after it.
        clsSensor s;
        (void)s.Parameter(99, model);
        ASSERT_TRUE(s.DefaultData());
        s.Description(description);
        ASSERT_TRUE(s.WriteSensorFileAsINI(file));
        ASSERT_TRUE(s.WriteSensorFileINIDescription(file, notes));
    }

    QString notesOf(const QString& file) const {
        clsSensor s;
        // A fresh sensor reads only the notes, so nothing the program holds is changed by the
        // check.
        return s.ReadSensorFileINIDescription(file);
    }
};

TEST_F(Files, SaveWorkspaceWritesTheSetupFileItsNotesAndTheRegisterList) {
    const QString folder = gPreferences->StrParameter(Pref::PathsConfigFolder);
    const QString file = QDir(folder).filePath("tank.cfg");
    gWorkspaceSetup->Description("tank 3");
    files.answers = {QDir(folder).filePath("tank")}; // the dialog adds the suffix
    boxes.answers = {true};                          // edit the notes
    auto notes = answerNotes(nullptr, "first notes", true);
    form->mnuWriteFile_Click();
    EXPECT_TRUE(notes->ran && !notes->timedOut);
    // Exactly one save dialog is shown; its title, filter, suffix, empty name and start folder are
    // all checked.
    ASSERT_EQ(files.requests.size(), 1u);
    const auto& r = files.requests[0];
    EXPECT_EQ(r.mode, FileDialogService::Mode::Save);
    EXPECT_EQ(r.title, "Save To Disk File - Enter a file name");
    EXPECT_EQ(r.filter, "Configuration Files (*.cfg)|*.cfg");
    EXPECT_EQ(r.defaultSuffix, "cfg");
    EXPECT_EQ(r.fileName, "");
    EXPECT_EQ(r.startFolder, folder);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "File Notes - tank.cfg");
    EXPECT_EQ(boxes.requests[0].text, "Would you like edit this file's notes?");

    // Saving the Workspace also writes a .bin register list next to the .cfg.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("tank.bin")));
    clsSensor back;
    ASSERT_TRUE(back.ReadSensorFileasINI(file));
    // Compare is called on back, with back and the Workspace as its arguments.
    EXPECT_TRUE(back.Compare(back, *gWorkspaceSetup));
    EXPECT_EQ(notesOf(file), "first notes");
    // After the save, the file set-up carries the file's notes and name and counts as connected,
    // and the window moves to view 2.
    EXPECT_EQ(gFileSetup->INIDescription(), "first notes");
    EXPECT_EQ(gFileSetup->filename(), "tank.cfg");
    EXPECT_TRUE(gFileSetup->FileConnected());
    EXPECT_EQ(gCurrentView, 2);
    EXPECT_TRUE(form->tbrFile->Enabled());

    // Saving over it offers its notes; Cancel in the editor keeps them.
    boxes.clear();
    files.answers = {file};
    // Two Yes answers: to the overwrite question first, then to editing the notes.
    boxes.answers = {true, true};
    QString offered;
    notes = answerNotes(&offered, "thrown away", false);
    gWorkspaceSetup->Description("tank 4");
    form->mnuWriteFile_Click();
    EXPECT_EQ(offered, "first notes");
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Overwrite Disk File?", "Would you like edit this file's notes?"}));
    // Cancel in the editor keeps the old notes while the set-up itself is rewritten with "tank 4".
    EXPECT_EQ(notesOf(file), "first notes");
    ASSERT_TRUE(back.ReadSensorFileasINI(file));
    EXPECT_EQ(back.Description(), "tank 4");

    // No to the overwrite question writes nothing.
    boxes.clear();
    files.answers = {file};
    // No to the overwrite leaves the file with the "tank 4" written before.
    boxes.answers = {false};
    gWorkspaceSetup->Description("tank 5");
    form->mnuWriteFile_Click();
    ASSERT_TRUE(back.ReadSensorFileasINI(file));
    EXPECT_EQ(back.Description(), "tank 4");

    // A file that cannot be written is reported.
    boxes.clear();
    // The folder "missing" does not exist, so the write fails.
    const QString nowhere = QDir(folder).filePath("missing/tank.cfg");
    files.answers = {nowhere};
    boxes.answers = {false};
    form->mnuWriteFile_Click();
    // Two boxes are shown, the second one being the write error.
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[1].caption, "Save To Disk File");
    EXPECT_EQ(boxes.requests[1].text, "Error writing file: " + nowhere);
    // The failed save leaves the file set-up's name as it was.
    EXPECT_EQ(gFileSetup->filename(), "tank.cfg");
}

TEST_F(Files, GetFileOverwritesTheWorkspaceOnlyWhenAsked) {
    const QString file = path("Configurations/other.cfg");
    writeSetupFile(file, 3, "from file", "file notes");
    const int workspaceModel = int(gWorkspaceSetup->Parameter(99));
    // The file's model 3 must differ from the Workspace's, or an overwrite could not be seen.
    ASSERT_NE(workspaceModel, 3);
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        boxes.clear();
        files.requests.clear();
        files.answers = {file};
        boxes.answers = {overwrite};
        form->mnuReadFile_Click();
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_EQ(files.requests[0].title, "Get from Disk File");
        EXPECT_EQ(files.requests[0].filter, "Configuration Files (*.cfg)|*.cfg");
        EXPECT_EQ(files.requests[0].fileName, "*.cfg");
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].caption, "Read from Disk File");
        EXPECT_EQ(boxes.requests[0].text, "Overwrite current Workspace?");
        // With either answer, the file set-up is loaded with the model, notes, names and folder of
        // the file, and the view moves to 2.
        EXPECT_EQ(gFileSetup->Parameter(99), 3);
        EXPECT_EQ(gFileSetup->INIDescription(), "file notes");
        EXPECT_EQ(gFileSetup->filename(), "other.cfg");
        EXPECT_EQ(gFileSetup->FullFilename(), file);
        EXPECT_EQ(gPreferences->StrParameter(Pref::PathsConfigFolder), QFileInfo(file).path());
        EXPECT_EQ(gCurrentView, 2);
        EXPECT_EQ(gWorkspaceSetup->Parameter(99), overwrite ? 3 : workspaceModel);
        // fileNotEqual is set exactly when the Workspace is left as it was.
        EXPECT_EQ(form->fileNotEqual, !overwrite);
    }
}

TEST_F(Files, ShiftAltBReadsOneRegisterList) {
    clsSensor s;
    (void)s.Parameter(99, 5);
    ASSERT_TRUE(s.DefaultData());
    const QString list = path("Configurations/diag.bin");
    ASSERT_TRUE(s.WriteSensorFileAsBIN(path("Configurations/diag.cfg")));
    // Notes set beforehand, so the later check shows a register-list read emptying them.
    gFileSetup->INIDescription("old notes");
    const auto shiftAltB = [&] {
        QTest::keyClick(form, Qt::Key_B, Qt::ShiftModifier | Qt::AltModifier);
    };
    const struct {
        bool armed;
        QString answer; // "" Cancel
        const char* title;
    } steps[] = {
        {true, list, "Get BIN from Disk File"},
        {false, "", "Get from Disk File"},
        {true, "", "Get BIN from Disk File"}, // cancelled, still only once
        {false, "", "Get from Disk File"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.title);
        if (step.armed)
            shiftAltB();
        files.requests.clear();
        files.answers = {step.answer};
        form->mnuReadFile_Click();
        ASSERT_EQ(files.requests.size(), 1u);
        EXPECT_EQ(files.requests[0].title, step.title);
        EXPECT_FALSE(form->binFileMode);
    }
    // files.requests holds only the last step's request here, a plain set-up read.
    EXPECT_EQ(files.requests[0].fileName, "*.cfg"); // the last request: a set-up file again
    EXPECT_EQ(gFileSetup->Parameter(99), 5);
    EXPECT_EQ(gFileSetup->INIDescription(), "");
    // The name and model come from the first step; the cancelled reads left them alone.
    EXPECT_EQ(gFileSetup->filename(), "diag.bin");

    // The register list's own dialog.
    shiftAltB();
    files.requests.clear();
    form->mnuReadFile_Click();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].filter, "Diagnostic BIN Files Files (*.bin)|*.bin");
    EXPECT_EQ(files.requests[0].defaultSuffix, "bin");
    EXPECT_EQ(files.requests[0].fileName, "*.bin");
}

TEST_F(Files, FailedReadChangesNothing) {
    const QString good = path("Configurations/good.cfg");
    writeSetupFile(good, 3, "good", "good notes");
    files.answers = {good};
    form->mnuReadFile_Click();
    // The Workspace view is chosen so that a failed read can be seen if it moves the view.
    form->tbrWorkspace->setState(true);
    clsSensor before;
    clsSensor::Copy(*gFileSetup, before);

    const QString malformed = path("Configurations/bad.cfg");
    QFile f(malformed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A set-up file whose MinRange is not a number.
    f.write("[Parameters]\r\nProductID=1000\r\nMinRange=abc\r\n");
    f.close();
    const QString shortList = path("Configurations/short.bin");
    QFile b(shortList);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // A register list of two lines.
    b.write("0,1\r\n1,2\r\n");
    b.close();
    const struct {
        bool bin;
        QString file;
    } cases[] = {{false, path("Configurations/none.cfg")}, {false, malformed}, {true, shortList}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        boxes.clear();
        if (c.bin)
            form->Form_KeyDown(66, 5);
        files.answers = {c.file};
        form->mnuReadFile_Click();
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].caption, "Read from Disk File");
        EXPECT_EQ(boxes.requests[0].text, "Error reading file: " + c.file);
        EXPECT_TRUE(before.Compare(before, *gFileSetup));
        EXPECT_EQ(gFileSetup->filename(), "good.cfg");
        EXPECT_EQ(gFileSetup->INIDescription(), "good notes");
        EXPECT_EQ(gCurrentView, 0);
    }
}

TEST_F(Files, SaveRetrievedFileAsKeepsTheFileSetupAndWritesNoRegisterList) {
    const QString original = path("Configurations/original.cfg");
    writeSetupFile(original, 3, "original", "original notes");
    files.answers = {original};
    form->mnuReadFile_Click();
    // The Workspace is changed so that the check below shows the copy came from the file set-up
    // and not from the Workspace.
    gWorkspaceSetup->Description("the Workspace");

    const QString copy = path("Configurations/copy.cfg");
    files.requests.clear();
    files.answers = {copy};
    form->mnuUpdateFile_Click();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].fileName, "*.cfg");
    EXPECT_EQ(files.requests[0].title, "Save To Disk File - Enter a file name");
    // Unlike Save Workspace, this save writes no .bin register list.
    EXPECT_FALSE(QFileInfo::exists(path("Configurations/copy.bin")));
    clsSensor back;
    ASSERT_TRUE(back.ReadSensorFileasINI(copy));
    EXPECT_EQ(back.Description(), "original");
    // The notes are carried into the copy, and the file set-up takes the copy's name.
    EXPECT_EQ(notesOf(copy), "original notes");
    EXPECT_EQ(gFileSetup->filename(), "copy.cfg");
    EXPECT_EQ(gCurrentView, 2);

    // Over an existing file only after Yes; a file that cannot be written is reported.
    boxes.clear();
    gFileSetup->Description("changed");
    files.answers = {original};
    // No to the overwrite leaves the original file unchanged despite the "changed" description.
    boxes.answers = {false};
    form->mnuUpdateFile_Click();
    ASSERT_TRUE(back.ReadSensorFileasINI(original));
    EXPECT_EQ(back.Description(), "original");
    EXPECT_EQ(boxes.texts(), QStringList{"Overwrite Disk File?"});
    boxes.clear();
    const QString nowhere = path("missing/copy.cfg");
    files.answers = {nowhere};
    // The error box is the only box shown, and the name stays copy.cfg.
    form->mnuUpdateFile_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Error writing file: " + nowhere});
    EXPECT_EQ(gFileSetup->filename(), "copy.cfg");
}

} // namespace
