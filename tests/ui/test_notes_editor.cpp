// The notes editor.
#include "support/ModalDriver.h"

#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "ui/PrintService.h"
#include "ui/frmEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

// Lets googletest print a QString as quoted text in failure messages instead of as raw bytes. It
// sits outside the anonymous namespace, in the global namespace with QString, so
// argument-dependent lookup finds it.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A printer whose every print fails with one fixed message, so the print test can match the
// message box caption and text exactly.
class FailingPrinter : public PrintService::Printer {
public:
    bool printText(const QString&, const QString&, const QString&, QString& error) override {
        error = "Printer out of paper";
        return false;
    }
};

class NotesEditor : public ::testing::Test {
protected:
    // Declared before scoped, so it is built first and destroyed last and outlives the responder
    // that points at it; the print test reads its requests.
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
    // gFileSetup points here during each test. TearDown clears that pointer before this member is
    // destroyed, so no later test sees it.
    clsSensor file;
    void SetUp() override {
        // Two CRLF breaks, an empty line and a leading blank give the edit cases stored line
        // breaks that must come back unchanged.
        gFileNotes = "Tank 4, north side\r\n\r\n Mounted 2 m above";
        gFileSetup = &file;
    }
    void TearDown() override {
        gFileNotes.clear();
        gFileSetup = nullptr;
    }
    static QPlainTextEdit* text(QWidget* w) { return w->findChild<QPlainTextEdit*>("Text1"); }
};

TEST_F(NotesEditor, OpensReadOnlyAndEditPutsTheCaretAtTheEnd) {
    QString titleBefore, titleAfter;
    bool readOnly = false, editVisible = false, okVisible = true, atEnd = false;
    // The handler is registered before ShowEdit and runs once the frmEdit window appears; run->ran
    // shows afterwards that it did.
    auto run = ModalDriver::whenShown("frmEdit", [&](QWidget* w) {
        titleBefore = w->windowTitle();
        readOnly = text(w)->isReadOnly();
        editVisible = ModalDriver::visibleChild(w, "cmdEdit") != nullptr;
        okVisible = ModalDriver::visibleChild(w, "cmdOk") != nullptr;
        ModalDriver::click(w, "cmdEdit");
        titleAfter = w->windowTitle();
        // Polls instead of reading once, so the caret move need not be finished when the click
        // returns.
        atEnd = Wait::until([&] { return text(w)->textCursor().atEnd(); }, 10000);
        ModalDriver::click(w, "cmdCancel");
    });
    // Called with the title alone, the editor opens read-only: the title gains " - READ-ONLY" and
    // cmdOk is hidden while cmdEdit shows.
    Module1::ShowEdit("File Notes - tank.cfg");
    EXPECT_TRUE(run->ran);
    EXPECT_EQ(titleBefore, "File Notes - tank.cfg - READ-ONLY");
    EXPECT_EQ(titleAfter, "File Notes - tank.cfg - EDITING");
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(editVisible);
    EXPECT_FALSE(okVisible);
    EXPECT_TRUE(atEnd);
}

TEST_F(NotesEditor, OkAndCancelOutcomes) {
    struct Case {
        QString typed;  // typed at the end of the notes
        QString button; // cmdOk, cmdCancel or "" (closed by the window's close command)
        bool answer;
        QString notesAfter;
        bool dirtyAfter; // the File set-up's notes flag afterwards
    };
    // Captured after SetUp filled the notes, so every case starts from the same text.
    const QString notes = gFileNotes;
    const std::vector<Case> cases{
        {"", "cmdOk", true, notes, false},
        {" and more", "cmdOk", true, notes + " and more", true},
        {"\nNew line", "cmdOk", true, notes + "\r\nNew line", true},
        {" edited", "cmdCancel", false, notes, true},
        {" edited", "", false, notes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.typed + " / " + c.button).toStdString());
        gFileNotes = notes;
        // Starting from the opposite answer proves that ShowEdit itself wrote gAnswer.
        gAnswer = !c.answer;
        // Cancel leaves the flag as it was; Ok sets it from the comparison.
        file.FileNotesDirty(c.button == "cmdOk" ? !c.dirtyAfter : c.dirtyAfter);
        auto run = ModalDriver::whenShown("frmEdit", [&](QWidget* w) {
            // Ctrl+End puts the caret after the last character, so typed text is appended: " and
            // more" gives notes + " and more".
            QTest::keyClick(text(w), Qt::Key_End, Qt::ControlModifier);
            for (QChar ch : c.typed) {
                // A newline is sent as a Return key press, and the stored notes then hold "\r\n"
                // for it, as the third case expects.
                if (ch == '\n')
                    QTest::keyClick(text(w), Qt::Key_Return);
                else
                    QTest::keyClicks(text(w), QString(ch));
            }
            // An empty button name closes the window directly, and the last case expects that to
            // act like Cancel.
            if (c.button.isEmpty())
                w->close();
            else
                ModalDriver::click(w, c.button);
        });
        // With the second argument true, the text takes typing without a click on cmdEdit.
        Module1::ShowEdit("File Notes - tank.cfg", true);
        EXPECT_TRUE(run->ran);
        EXPECT_EQ(gAnswer, c.answer);
        EXPECT_EQ(gFileNotes, c.notesAfter);
        EXPECT_EQ(file.FileNotesDirty(), c.dirtyAfter);
    }
}

TEST_F(NotesEditor, ReservedCharactersNeverReachTheNotes) {
    gFileNotes.clear();
    QString afterTyping, afterPaste, afterDrop;
    auto run = ModalDriver::whenShown("frmEdit", [&](QWidget* w) {
        QPlainTextEdit* t = text(w);
        QTest::keyClicks(t, "a~b|c`d");
        afterTyping = t->toPlainText();
        QApplication::clipboard()->setText("x|y~z`!");
        t->paste();
        afterPaste = t->toPlainText();
        // The events only point at this data, so it is deleted by hand once both have been sent.
        auto* mime = new QMimeData;
        mime->setText("~dropped|");
        const QPoint at = t->viewport()->rect().center();
        // A drag-enter goes before the drop, in the order a real drag delivers them.
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t->viewport(), &drop);
        afterDrop = t->toPlainText();
        delete mime;
        ModalDriver::click(w, "cmdOk");
    });
    Module1::ShowEdit("File Notes - new.cfg", true);
    EXPECT_TRUE(run->ran);
    EXPECT_EQ(afterTyping, "abcd");
    EXPECT_EQ(afterPaste, "abcdxyz!");
    // Where the dropped text lands depends on the viewport's centre, so the test checks only that
    // the text is present and the reserved marks are absent.
    EXPECT_FALSE(afterDrop.contains('~') || afterDrop.contains('|')) << afterDrop.toStdString();
    EXPECT_TRUE(afterDrop.contains("dropped"));
    // After Ok the stored notes equal the filtered text the editor showed.
    EXPECT_EQ(gFileNotes, afterDrop);
    EXPECT_EQ(frmEdit::FilterReserved("a`b~c|d\r\ne"), "abcd\r\ne");
}

TEST_F(NotesEditor, FailedPrintShowsPrinterErrorAndKeepsTheTypedText) {
    FailingPrinter printer;
    PrintService::ScopedPrinter scopedPrinter(&printer);
    QString textAfterPrint;
    bool open = false;
    auto run = ModalDriver::whenShown("frmEdit", [&](QWidget* w) {
        QTest::keyClick(text(w), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(text(w), " typed");
        ModalDriver::click(w, "cmdPrint");
        // Lets events queued by the failed print run before the window is checked.
        Wait::doEvents();
        open = w->isVisible();
        textAfterPrint = text(w)->toPlainText();
        ModalDriver::click(w, "cmdCancel");
    });
    Module1::ShowEdit("File Notes - tank.cfg", true);
    EXPECT_TRUE(run->ran);
    EXPECT_TRUE(open);
    EXPECT_TRUE(textAfterPrint.endsWith(" typed"));
    // ASSERT stops the test before requests[0] is read when no box was recorded.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "PrinterError");
    EXPECT_EQ(boxes.requests[0].text, "Printer out of paper");
}

} // namespace

namespace {

// Builds its own set-up instead of using the fixture, whose SetUp would fill the notes.
TEST(NotesEditorEmpty, EmptyNotesEditThenOkLeaveTheFlagOff) {
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped(&boxes);
    clsSensor file;
    gFileSetup = &file;
    gFileNotes.clear();
    bool emptyReadOnly = false;
    auto run = ModalDriver::whenShown("frmEdit", [&](QWidget* w) {
        auto* t = w->findChild<QPlainTextEdit*>("Text1");
        emptyReadOnly = t->toPlainText().isEmpty() && t->isReadOnly();
        ModalDriver::click(w, "cmdEdit");
        ModalDriver::click(w, "cmdOk");
    });
    Module1::ShowEdit("File Notes - empty.cfg");
    // Cleared right after the modal call, before the local file goes out of scope.
    gFileSetup = nullptr;
    EXPECT_TRUE(run->ran);
    EXPECT_TRUE(emptyReadOnly);
    EXPECT_TRUE(gAnswer);
    // Clicking Edit and then Ok on unchanged empty notes leaves the notes flag off.
    EXPECT_FALSE(file.FileNotesDirty());
    EXPECT_TRUE(gFileNotes.isEmpty());
}

} // namespace
