// The program's message boxes as real dialogs on the offscreen platform.
#include "support/ModalDriver.h"

#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "ui/MessageBoxResponder.h"
#include "ui/PrintService.h"
#include "ui/ScreenPointer.h"
#include "ui/frmWarningError.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Lets gtest print QString values in failed expectations as quoted text rather than as raw bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace MessageService;

namespace {

// Real program boxes; plain boxes recorded (the "PrinterError" box of a failed print).
class RealBoxesRecordedPlain : public Responder {
public:
    // Program boxes go to a real responder and open as dialogs that ModalDriver can drive. Plain
    // boxes, such as the PrinterError box of a failed print, go to the recorder instead, so they
    // never block a test and can be read afterwards from plain.requests.
    MessageBoxResponder real;
    RecordingResponder plain;
    bool showBox(const Request& r) override { return real.showBox(r); }
    PlainResult showPlain(const Request& r) override { return plain.showPlain(r); }
};

// Printer that keeps each job in jobs instead of printing. With fail set it writes failText into
// error and returns false, and that text is what the print failure test expects to see as the
// PrinterError box's text.
class PrinterDouble : public PrintService::Printer {
public:
    bool fail = false;
    QString failText = QStringLiteral("No default printer is installed.");
    struct Job {
        QString font, title, text;
    };
    std::vector<Job> jobs;
    bool printText(const QString& font, const QString& title, const QString& text,
                   QString& error) override {
        if (fail) {
            error = failText;
            return false;
        }
        jobs.push_back({font, title, text});
        return true;
    }
};

// Keeps the names whose child is visible in the box, in the order of names. Expected lists must
// therefore follow the order of kButtons and kIcons.
QStringList visibleOf(QWidget* box, const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        if (ModalDriver::visibleChild(box, n))
            out << n;
    return out;
}

// Names are compared exactly as written, including their differing capitals, so they must match
// the object names in the boxes.
const QStringList kButtons{"cmdPrint", "cmdYes", "cmdNo", "cmdOK"};
const QStringList kIcons{"PicInfo", "PicWarning", "picChoice", "picError"};

// Members are built in declaration order. So responder and printer exist before scoped and
// scopedPrinter take their addresses, and they are destroyed after them.
class MessageBoxes : public ::testing::Test {
protected:
    RealBoxesRecordedPlain responder;
    ScopedResponder scoped{&responder};
    PrinterDouble printer;
    PrintService::ScopedPrinter scopedPrinter{&printer};
    // Captured when the fixture is built and put back in TearDown, so a test that shortens the
    // timed box's interval leaves the next test the usual value.
    int savedInterval = frmWarningError::TimedInfoIntervalMs;
    void TearDown() override { frmWarningError::TimedInfoIntervalMs = savedInterval; }
};

struct TypeCase {
    bool big;
    short type;
    QStringList buttons;
    QStringList icons;
    // With no button to click, the callback leaves the box alone, and the run only ends without a
    // timeout if the box closes by its own timer.
    QString closeWith; // "" = closes by itself
};

TEST_F(MessageBoxes, EachTypeShowsItsIconAndButtons) {
    // Short interval so that the timed info case closes within the driver's wait.
    frmWarningError::TimedInfoIntervalMs = 30;
    // Types 0 and 9 still get Print and OK but no icon. The big box of the timed type shows Print
    // and OK, has no icon and needs OK, unlike the small one, which shows no buttons.
    const std::vector<TypeCase> cases{
        {false, BoxInfo, {"cmdPrint", "cmdOK"}, {"PicInfo"}, "cmdOK"},
        {false, BoxWarning, {"cmdPrint", "cmdOK"}, {"PicWarning"}, "cmdOK"},
        {false, BoxQuestion, {"cmdPrint", "cmdYes", "cmdNo"}, {"picChoice"}, "cmdYes"},
        {false, BoxError, {"cmdPrint", "cmdOK"}, {"picError"}, "cmdOK"},
        {false, BoxWarningQuestion, {"cmdPrint", "cmdYes", "cmdNo"}, {"PicWarning"}, "cmdNo"},
        {false, BoxTimedInfo, {}, {"PicInfo"}, ""},
        {false, 0, {"cmdPrint", "cmdOK"}, {}, "cmdOK"},
        {false, 9, {"cmdPrint", "cmdOK"}, {}, "cmdOK"},
        {true, BoxInfo, {"cmdPrint", "cmdOK"}, {"PicInfo"}, "cmdOK"},
        {true, BoxQuestion, {"cmdPrint", "cmdYes", "cmdNo"}, {"picChoice"}, "cmdNo"},
        {true, BoxError, {"cmdPrint", "cmdOK"}, {"picError"}, "cmdOK"},
        {true, BoxTimedInfo, {"cmdPrint", "cmdOK"}, {}, "cmdOK"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 box, type %2")
                         .arg(c.big ? "big" : "small")
                         .arg(c.type)
                         .toStdString());
        const QString name = c.big ? "frmBigWarningError" : "frmWarningError";
        QStringList buttons, icons;
        QString title, text;
        // The callback runs once a window with this object name appears. It captures the locals by
        // reference because ShowWarning and ShowBigWarning return only after the box has closed,
        // and run reports afterwards whether the callback ran and whether the wait timed out.
        auto run = ModalDriver::whenShown(name, [&](QWidget* box) {
            buttons = visibleOf(box, kButtons);
            icons = visibleOf(box, kIcons);
            title = box->windowTitle();
            // The box's text lives in a QPlainTextEdit named Text1. The checks below show that the
            // caller's "\r\n" arrives there as "\n".
            text = box->findChild<QPlainTextEdit*>("Text1")->toPlainText();
            if (!c.closeWith.isEmpty())
                ModalDriver::click(box, c.closeWith);
        });
        if (c.big)
            Module1::ShowBigWarning(c.type, "Caption", "Line one\r\nLine two");
        else
            Module1::ShowWarning(c.type, "Caption", "Line one\r\nLine two");
        EXPECT_TRUE(run->ran);
        EXPECT_FALSE(run->timedOut);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(icons, c.icons);
        EXPECT_EQ(title, "Caption");
        EXPECT_EQ(text, "Line one\nLine two");
    }
}

// A question's answer follows Yes or No, and closing the window counts as No. A notice leaves
// gAnswer as it was, as the two BoxInfo cases with opposite starting values show.
TEST_F(MessageBoxes, AnswersOfQuestionsAndUntouchedAnswerOfNotices) {
    struct Case {
        short type;
        QString click; // "" = the window's close command
        bool before;
        bool after;
    };
    const std::vector<Case> cases{
        {BoxQuestion, "cmdYes", false, true},
        {BoxQuestion, "cmdNo", true, false},
        {BoxWarningQuestion, "cmdYes", false, true},
        {BoxWarningQuestion, "cmdNo", true, false},
        {BoxQuestion, "", true, false},
        {BoxWarningQuestion, "", true, false},
        {BoxInfo, "cmdOK", true, true},
        {BoxInfo, "cmdOK", false, false},
        {BoxWarning, "cmdOK", true, true},
        {BoxError, "cmdOK", true, true},
        {BoxError, "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 click '%2'").arg(c.type).arg(c.click).toStdString());
        // Seeded with the opposite of a question's outcome, so a box that did not set the answer
        // would fail the check.
        gAnswer = c.before;
        auto run = ModalDriver::whenShown("frmWarningError", [&](QWidget* box) {
            // close() sends the box the same close event as its window's close command, with no
            // button pressed.
            if (c.click.isEmpty())
                box->close();
            else
                ModalDriver::click(box, c.click);
        });
        Module1::ShowWarning(c.type, "Question", "Go on?");
        EXPECT_TRUE(run->ran);
        EXPECT_FALSE(run->timedOut);
        EXPECT_EQ(gAnswer, c.after);
    }
}

TEST_F(MessageBoxes, TimedInfoClosesItselfAndLeavesTheAnswer) {
    frmWarningError::TimedInfoIntervalMs = 40;
    // Run with both starting answers to show that the timed box writes neither.
    for (bool before : {true, false}) {
        gAnswer = before;
        bool wasOpen = false;
        // The callback only notes that the box appeared; it clicks nothing.
        auto run = ModalDriver::whenShown("frmWarningError", [&](QWidget*) { wasOpen = true; });
        Module1::ShowWarning(BoxTimedInfo, "Notice", "Done.");
        EXPECT_TRUE(wasOpen);
        EXPECT_FALSE(run->timedOut) << "the box did not close by itself";
        EXPECT_EQ(gAnswer, before);
    }
}

TEST_F(MessageBoxes, BigBoxOfTypeSixWaitsForOk) {
    frmWarningError::TimedInfoIntervalMs = 20;
    bool openAfterWait = false;
    auto run = ModalDriver::whenShown("frmBigWarningError", [&](QWidget* box) {
        // 150 ms is far longer than the 20 ms interval, so a big box that obeyed the timer would
        // already be hidden here. Giving box as the context means Qt drops the timer if the box is
        // destroyed first.
        QTimer::singleShot(150, box, [&openAfterWait, box] {
            openAfterWait = box->isVisible();
            ModalDriver::click(box, "cmdOK");
        });
    });
    Module1::ShowBigWarning(BoxTimedInfo, "Report", "Long report");
    EXPECT_TRUE(run->ran);
    EXPECT_FALSE(run->timedOut);
    EXPECT_TRUE(openAfterWait);
}

TEST_F(MessageBoxes, BusyPointerGivesWayToTheArrowAndComesBack) {
    // Hourglass sets a wait override cursor, as the checks after the box show.
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    short whileShown = -1;
    bool overrideWhileShown = true;
    auto run = ModalDriver::whenShown("frmWarningError", [&](QWidget* box) {
        // Inside the box, the pointer reads Default and no override cursor is set. After the box,
        // both the hourglass and the wait cursor are back.
        whileShown = ScreenPointer::MousePointer();
        overrideWhileShown = QApplication::overrideCursor() != nullptr;
        ModalDriver::click(box, "cmdOK");
    });
    Module1::ShowWarning(BoxInfo, "Busy", "Working");
    EXPECT_TRUE(run->ran);
    EXPECT_EQ(whileShown, ScreenPointer::Default);
    EXPECT_FALSE(overrideWhileShown);
    EXPECT_EQ(ScreenPointer::MousePointer(), ScreenPointer::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Resetting to Default must also remove the override cursor, so later tests do not run under a
    // wait cursor.
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MessageBoxes, PrintSendsTitleEmptyLineAndTextInTheBoxFont) {
    for (bool big : {false, true}) {
        // The fixture's printer is shared by both passes, so its jobs are cleared to count each
        // pass alone.
        printer.jobs.clear();
        const QString name = big ? "frmBigWarningError" : "frmWarningError";
        bool stillOpen = false;
        auto run = ModalDriver::whenShown(name, [&](QWidget* box) {
            // Print must leave the box open: stillOpen is read right after the click, before OK
            // closes it.
            ModalDriver::click(box, "cmdPrint");
            stillOpen = box->isVisible();
            ModalDriver::click(box, "cmdOK");
        });
        if (big)
            Module1::ShowBigWarning(BoxInfo, "Compare", "a\r\nb");
        else
            Module1::ShowWarning(BoxInfo, "Compare", "a\r\nb");
        EXPECT_TRUE(run->ran);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(printer.jobs.size(), 1u);
        // The small and big boxes print in different fonts, and the title and text go as separate
        // fields with "\r\n" turned into "\n".
        EXPECT_EQ(printer.jobs[0].font, big ? "Courier New" : "MS Sans Serif");
        EXPECT_EQ(printer.jobs[0].title, "Compare");
        EXPECT_EQ(printer.jobs[0].text, "a\nb");
        EXPECT_TRUE(responder.plain.requests.empty());
    }
}

// With fail set, Print leaves the box open and its text untouched. No still answers the question,
// and exactly one plain request comes out, carrying failText.
TEST_F(MessageBoxes, PrintFailureShowsPrinterErrorAndKeepsTheBoxOpen) {
    printer.fail = true;
    bool stillOpen = false;
    QString textAfter;
    gAnswer = true;
    auto run = ModalDriver::whenShown("frmWarningError", [&](QWidget* box) {
        ModalDriver::click(box, "cmdPrint");
        stillOpen = box->isVisible();
        textAfter = box->findChild<QPlainTextEdit*>("Text1")->toPlainText();
        ModalDriver::click(box, "cmdNo");
    });
    Module1::ShowWarning(BoxQuestion, "Delete?", "Delete the file?");
    EXPECT_TRUE(run->ran);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(textAfter, "Delete the file?");
    EXPECT_FALSE(gAnswer);
    ASSERT_EQ(responder.plain.requests.size(), 1u);
    const Request& r = responder.plain.requests[0];
    EXPECT_EQ(r.kind, BoxKind::Plain);
    EXPECT_EQ(r.caption, "PrinterError");
    EXPECT_EQ(r.text, printer.failText);
    EXPECT_EQ(r.icon, PlainIcon::Exclamation);
    EXPECT_EQ(r.buttons, PlainButtons::Ok);
}

TEST_F(MessageBoxes, BoxRequestedWhileOneIsShownStacksOnTop) {
    std::vector<QString> order;
    bool outerStillOpen = false;
    bool innerOnTop = false;
    // The inner whenShown is registered inside the outer callback. ShowBigWarning then runs its
    // own modal wait while the first box is still showing, and returns only after OK closes the
    // second box.
    auto outer = ModalDriver::whenShown("frmWarningError", [&](QWidget* first) {
        order.push_back("outer shown");
        // A device event during the box asks for another one.
        auto inner = ModalDriver::whenShown("frmBigWarningError", [&](QWidget* second) {
            // Being the active modal widget means the second box sits above the first.
            innerOnTop = QApplication::activeModalWidget() == second;
            order.push_back("inner shown");
            ModalDriver::click(second, "cmdOK");
        });
        Module1::ShowBigWarning(BoxError, "Read from Sensor", "Timeout");
        order.push_back("inner closed");
        EXPECT_TRUE(inner->ran);
        outerStillOpen = first->isVisible();
        ModalDriver::click(first, "cmdYes");
    });
    gAnswer = false;
    Module1::ShowWarning(BoxQuestion, "Go on?", "Continue?");
    EXPECT_TRUE(outer->ran);
    EXPECT_FALSE(outer->timedOut);
    EXPECT_TRUE(innerOnTop);
    EXPECT_TRUE(outerStillOpen);
    EXPECT_TRUE(gAnswer);
    // The order proves that the inner box opened and closed entirely within the outer callback,
    // before Yes closed the outer box.
    EXPECT_EQ(order, (std::vector<QString>{"outer shown", "inner shown", "inner closed"}));
}

TEST_F(MessageBoxes, LongTextWrapsAndScrollsVertically) {
    // One line of 400 characters with no spaces, followed by 40 short lines.
    const QString longLine(400, QChar('x'));
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("Line %1").arg(i);
    int vmax = 0;
    bool hScroll = true;
    auto run = ModalDriver::whenShown("frmWarningError", [&](QWidget* box) {
        auto* t = box->findChild<QPlainTextEdit*>("Text1");
        // A maximum above 0 means the text scrolls vertically. A hidden horizontal bar means even
        // the 400-character line was wrapped.
        vmax = t->verticalScrollBar()->maximum();
        hScroll = t->horizontalScrollBar()->isVisible();
        ModalDriver::click(box, "cmdOK");
    });
    Module1::ShowWarning(BoxInfo, "Long", longLine + "\r\n" + lines.join("\r\n"));
    EXPECT_TRUE(run->ran);
    EXPECT_GT(vmax, 0);
    EXPECT_FALSE(hScroll);
}

// A plain TEST, so no PrinterDouble is installed and Print reaches the machine's real printing
// path. It only fails when there is no default printer, hence the skip.
TEST(DefaultPrinter, NoPrinterGivesThePrinterErrorBox) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    RealBoxesRecordedPlain responder;
    ScopedResponder scoped(&responder);
    auto run = ModalDriver::whenShown("frmWarningError", [&](QWidget* box) {
        ModalDriver::click(box, "cmdPrint");
        ModalDriver::click(box, "cmdOK");
    });
    Module1::ShowWarning(BoxInfo, "Report", "Text");
    EXPECT_TRUE(run->ran);
    ASSERT_EQ(responder.plain.requests.size(), 1u);
    EXPECT_EQ(responder.plain.requests[0].caption, "PrinterError");
    // Only non-empty is checked, since the wording comes from the real printing path.
    EXPECT_FALSE(responder.plain.requests[0].text.isEmpty());
}

TEST(PlainMessageBox, RealBoxReturnsTheButtonPressed) {
    MessageBoxResponder real;
    ScopedResponder scoped(&real);
    struct Case {
        PlainButtons buttons;
        QMessageBox::StandardButton press;
        PlainResult expected;
    };
    const std::vector<Case> cases{
        {PlainButtons::YesNo, QMessageBox::No, PlainResult::No},
        {PlainButtons::YesNo, QMessageBox::Yes, PlainResult::Yes},
        {PlainButtons::OkCancel, QMessageBox::Cancel, PlainResult::Cancel},
        {PlainButtons::RetryCancel, QMessageBox::Retry, PlainResult::Retry},
        {PlainButtons::Ok, QMessageBox::Ok, PlainResult::Ok},
    };
    for (const Case& c : cases) {
        QString caption;
        // The plain box is found by its object name, PlainMessageBox.
        auto run = ModalDriver::whenShown("PlainMessageBox", [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            caption = box->windowTitle();
            // The case's standard button is clicked directly, and plainMessageBox must map it to
            // the matching PlainResult.
            box->button(c.press)->click();
        });
        const PlainResult r = plainMessageBox("Overwrite?", c.buttons, PlainIcon::Question);
        EXPECT_TRUE(run->ran);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(caption, programTitle());
    }
}

TEST(PlainMessageBox, DefaultButtonIsWhatEnterPressesAndWhatTheRecordKeeps) {
    struct Case {
        PlainButtons buttons;
        std::optional<PlainResult> wanted;
        PlainResult expected;
    };
    // Enter on the real box and defaultButtonOf on the recorded request must agree. With no wanted
    // button, YesNo defaults to Yes. A wanted Retry on YesNo is not one of its buttons, so both
    // give Yes, while the record still keeps Retry.
    const std::vector<Case> cases{
        {PlainButtons::YesNo, PlainResult::No, PlainResult::No},
        {PlainButtons::YesNo, std::nullopt, PlainResult::Yes},
        {PlainButtons::YesNoCancel, PlainResult::Cancel, PlainResult::Cancel},
        {PlainButtons::OkCancel, PlainResult::Cancel, PlainResult::Cancel},
        {PlainButtons::YesNo, PlainResult::Retry, PlainResult::Yes}, // not one of its buttons
    };
    for (const Case& c : cases) {
        // Scoped inside the loop so that each case starts with the real responder. The recording
        // responder below is installed later, and it alone receives the second call, as its single
        // request shows.
        MessageBoxResponder real;
        ScopedResponder scoped(&real);
        auto run = ModalDriver::whenShown("PlainMessageBox",
                                          [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        EXPECT_EQ(plainMessageBox("Invert?", c.buttons, PlainIcon::None, {}, c.wanted), c.expected);
        EXPECT_TRUE(run->ran);

        RecordingResponder recording;
        ScopedResponder scopedRecording(&recording);
        EXPECT_EQ(plainMessageBox("Invert?", c.buttons, PlainIcon::None, {}, c.wanted), c.expected);
        ASSERT_EQ(recording.requests.size(), 1u);
        EXPECT_EQ(recording.requests[0].defaultButton, c.wanted);
        EXPECT_EQ(defaultButtonOf(recording.requests[0]), c.expected);
    }
}

} // namespace
