#pragma once
// The check that a window shows every caption and text whole: for each label, check box, option
// button, command button, frame title, text field and list of a shown window (our own controls
// included: the label control, number boxes and choice lists with their captions), the text's
// size at the control's font must fit the room the control gives it as it draws it (the
// indicator of check and option boxes, frames and inner margins, word wrap where the control
// wraps, and the parts of the control its parents cut off). Heights count as widths do: a
// wrapped or multi-line label needs the height of all its lines, and a label with no text yet
// (one its window fills at run time) needs the height of a line of its font.
// Only what the window shows is checked: a window with modes is checked in each mode by its
// own tests.
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

class QWidget;

namespace LayoutCheck {

struct CutText {
    QString window;  // the window's objectName
    QString control; // the control's objectName, with its part ("cboBaudRate.Caption")
    QString text;
    QSize needed; // the text at the control's font, in pixels
    QSize room;   // what the control shows of it
};

// Every text of the window that is not shown whole. The window should have been shown (layouts
// and styles applied); pending layout requests are handled first.
std::vector<CutText> cutTexts(QWidget* window);

// One line per finding: window, control, text, then the two widths (and heights).
QString describe(const std::vector<CutText>& cuts);

// Success when every text of the window is whole, otherwise the findings.
::testing::AssertionResult textsWhole(QWidget* window);

// The window is packed to what it shows: no shown list or field (choice list, number box, combo
// box, text field) is taller than its own height, no shown frame is more than `slack` pixels
// taller than its shown contents need, and the window itself is no more than `slack` pixels
// larger than its shown contents need, either way. Otherwise one line per finding.
::testing::AssertionResult packed(QWidget* window, int slack = 8);

} // namespace LayoutCheck
