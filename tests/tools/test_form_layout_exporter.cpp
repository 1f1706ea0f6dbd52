// The developer's form-layout exporter: its three passes, the twips-to-pixels conversion and
// the box for a control it cannot export.
#include "tools/FormLayoutExporter.h"

#include "platform/MessageService.h"
#include "startup/modPublicClasses.h"
#include "support/TestFolders.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"
#include "ui/Twips.h"
#include "ui/WindowTable.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using FormLayoutExporter::Entry;
using namespace modSetControlStyles;

namespace FormLayoutExporter {
// Lets gtest print an Entry in failure messages. It sits in Entry's namespace so that lookup finds
// it.
static void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << e.pass << ", " << e.name.toStdString() << ", " << e.kind << ", (" << e.rect.x()
        << "," << e.rect.y() << " " << e.rect.width() << "x" << e.rect.height() << ")}";
}
} // namespace FormLayoutExporter

namespace {

// Names the widget and places it by twips values, then returns the same widget.
template <typename W> W* placed(W* w, const char* name, double l, double t, double wd, double h) {
    w->setObjectName(QString::fromLatin1(name));
    Twips::place(w, l, t, wd, h);
    return w;
}

TEST(FormLayoutExporter, WalksFramesThenControlsThenPositionsAndNamesOtherKinds) {
    QWidget window;
    auto* frame = placed(new QGroupBox("Frame", &window), "fraOne", 1500, 1500, 4500, 3000);
    // Placed inside the frame, so its expected rectangle is relative to the frame.
    placed(new ChoiceList(frame), "cboInFrame", 150, 300, 1500, 315);
    placed(new QLabel("Plain", &window), "lblPlain", 6000, 150, 1200, 255);
    // Sized through its own setters rather than placed, still in twips.
    auto* mine = new MyLabel(&window);
    mine->setObjectName("lblMine");
    mine->setMyLeft(6000);
    mine->setMyTop(600);
    mine->setMyWidth(900);
    mine->setMyHeight(300);
    placed(new MaskedEdit(&window), "numValue", 6000, 1050, 1800, 315);
    placed(new QPushButton("Go", &window), "cmdGo", 6000, 1500, 1125, 375);
    // A kind the exporter does not export. It is missing from the list and causes the one box.
    placed(new QCheckBox("Odd", &window), "chkOdd", 6000, 2100, 1500, 255);

    // Message boxes are recorded instead of shown while the responder scope lives.
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scope(&boxes);
    const QList<Entry> got = FormLayoutExporter::exportLayout(&window);

    // At 15 twips a pixel, the frame at 1500, 1500 sized 4500 by 3000 becomes 100, 100 sized 300
    // by 200; the button's 1125 by 375 becomes 75 by 25.
    const QRect fra(100, 100, 300, 200), cbo(10, 20, 100, 21), lbl(400, 10, 80, 17),
        my(400, 40, 60, 20), num(400, 70, 120, 21), cmd(400, 100, 75, 25);
    // Pass 1 lists only the frame. Passes 2 and 3 each list every exported control in the same
    // order, the frame included.
    const QList<Entry> expected{
        {1, "fraOne", KindFrame, fra},        {2, "cboInFrame", KindListBox, cbo},
        {2, "lblPlain", KindLabel, lbl},      {2, "lblMine", KindMyLabel, my},
        {2, "numValue", KindMaskedEdit, num}, {2, "cmdGo", KindCommandButton, cmd},
        {3, "fraOne", KindFrame, fra},        {3, "cboInFrame", KindListBox, cbo},
        {3, "lblPlain", KindLabel, lbl},      {3, "lblMine", KindMyLabel, my},
        {3, "numValue", KindMaskedEdit, num}, {3, "cmdGo", KindCommandButton, cmd},
    };
    EXPECT_EQ(got, expected);

    // One plain box, for the check box alone: the inner parts of the list and the masked field
    // are not controls of the window.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].kind, MessageService::BoxKind::Plain);
    EXPECT_EQ(boxes.requests[0].text, "QCheckBox");
}

TEST(FormLayoutExporter, SwitchOutputsDialogShowsNothing) {
    if (!WindowTable::contains("frmSwitches"))
        GTEST_SKIP() << "the Switch Outputs dialog is not in this build";
    ScopedTestFolders folders;
    GlobalObjects globals;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scope(&boxes);
    // The dialog is owned here and deleted when the test ends.
    std::unique_ptr<QWidget> dialog(WindowTable::create("frmSwitches"));
    ASSERT_TRUE(dialog);
    // Boxes raised while the dialog was being created are dropped, so only those from the export
    // are counted.
    boxes.clear();
    const QList<Entry> got = FormLayoutExporter::exportLayout(dialog.get());
    EXPECT_FALSE(got.isEmpty());
    // On failure, the recorded box texts are joined into the message.
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
}

} // namespace
