// The layout check finds a cut text in each kind of control, and only those: a small window
// with one control of each kind too small for its text beside one that fits.
#include "support/LayoutCheck.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

template <typename W> W* placed(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

TEST(LayoutCheck, FindsTheCutTextOfEachKindOfControl) {
    QWidget form;
    form.setObjectName("frmLayoutTest");
    form.resize(640, 420);
    const QString longText = QStringLiteral("A caption far too long for its place");

    // Whole: nothing to report.
    placed(new QLabel("Fits", &form), "lblFits", 0, 0, 200, 17);
    placed(new QCheckBox("Fits", &form), "chkFits", 0, 20, 200, 17);
    placed(new QPushButton("Fits", &form), "cmdFits", 0, 40, 200, 23);
    placed(new QLineEdit("Fits", &form), "txtFits", 0, 70, 200, 21);
    auto* wrapped = placed(new QLabel("one two three four", &form), "lblWrapped", 0, 95, 60, 60);
    wrapped->setWordWrap(true);
    auto* hidden = placed(new QLabel(longText, &form), "lblHidden", 0, 160, 20, 17);
    hidden->hide();
    // A label the window fills later, with room for a line of its font; a picture.
    placed(new QLabel(&form), "lblEmptyFits", 0, 180, 200, 17);
    QPixmap dot(4, 4);
    dot.fill(Qt::red);
    placed(new QLabel(&form), "imgPicture", 0, 200, 4, 4)->setPixmap(dot);

    // Cut.
    placed(new QLabel(longText, &form), "lblNarrow", 220, 0, 40, 17);
    auto* low = placed(new QLabel("one two three four", &form), "lblLow", 220, 20, 60, 14);
    low->setWordWrap(true);
    // Two lines without word wrap in the height of one; a label too low for a line of its font
    // before it has any text; a framed label whose frame and indent leave too little height.
    placed(new QLabel("one\ntwo", &form), "lblLines", 220, 315, 200, 17);
    placed(new QLabel(&form), "lblEmptyLow", 220, 335, 200, 9);
    auto* framed = placed(new QLabel("R", &form), "lblFramed", 220, 350, 17, 15);
    framed->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    framed->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // A field placed over the end of its caption.
    placed(new QLabel("Address:", &form), "lblCovered", 220, 40, 200, 17);
    placed(new QLineEdit(&form), "txtOver", 240, 38, 100, 21);
    // The text alone fits the width; the indicator takes part of it.
    auto* check = new QCheckBox("Enable Polling", &form);
    placed(check, "chkNarrow", 220, 65,
           QFontMetrics(check->font()).horizontalAdvance(check->text()) + 2, 17);
    placed(new QRadioButton(longText, &form), "optNarrow", 220, 85, 60, 17);
    placed(new QPushButton(longText, &form), "cmdNarrow", 220, 105, 60, 23);
    placed(new QGroupBox(longText, &form), "fraNarrow", 220, 130, 60, 40);
    placed(new QLineEdit("123456789012345678901234567890", &form), "txtNarrow", 220, 175, 60, 21);
    auto* list = placed(new QComboBox(&form), "cboNarrow", 220, 200, 70, 22);
    list->addItems({"1", longText, "2"});
    auto* myLabel = placed(new MyLabel(&form), "lblMine", 220, 225, 50, 17);
    myLabel->setCaption(longText);
    auto* number = placed(new MaskedEdit(&form), "numNarrow", 220, 250, 120, 21);
    number->setCaptionText(longText);
    number->setCaptionSizePercent(30);
    auto* choice = placed(new ChoiceList(&form), "cboChoice", 220, 275, 60, 40);
    choice->setCaptionText(longText);
    choice->AddItem("1");
    // A control reaching out of its frame is cut at the frame's edge.
    auto* frame = placed(new QGroupBox(&form), "fraInner", 400, 0, 100, 60);
    placed(new QLabel("Wider than the frame", frame), "lblOutside", 60, 20, 200, 17);

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const std::vector<LayoutCheck::CutText> cuts = LayoutCheck::cutTexts(&form);
    QSet<QString> names;
    for (const auto& cut : cuts) {
        names << cut.control;
        EXPECT_EQ(cut.window, "frmLayoutTest");
        EXPECT_TRUE(cut.needed.width() > cut.room.width() ||
                    cut.needed.height() > cut.room.height())
            << cut.control.toStdString();
    }
    const QSet<QString> expected{
        "lblNarrow",  "lblLow",        "lblCovered",        "chkNarrow",
        "optNarrow",  "cmdNarrow",     "fraNarrow",         "txtNarrow",
        "cboNarrow",  "lblMine.Label", "numNarrow.Caption", "cboChoice.Caption",
        "lblOutside", "lblLines",      "lblEmptyLow",       "lblFramed",
    };
    EXPECT_EQ(names, expected) << LayoutCheck::describe(cuts).toStdString();

    // The covered caption has the room up to the field; the report names window, control,
    // text and both widths.
    for (const auto& cut : cuts) {
        if (cut.control == "lblCovered") {
            EXPECT_EQ(cut.room.width(), 20);
        }
    }
    EXPECT_TRUE(LayoutCheck::describe(cuts).contains(QRegularExpression(
        "^frmLayoutTest: lblNarrow \"" + longText + "\" needs \\d+ px wide, has 40$",
        QRegularExpression::MultilineOption)))
        << LayoutCheck::describe(cuts).toStdString();
    EXPECT_FALSE(LayoutCheck::textsWhole(&form));
}

// The packing check finds a list drawn taller than itself, a frame left mostly empty and a
// window larger than what it shows, and passes the same controls packed.
TEST(LayoutCheck, FindsStretchedListsEmptyFramesAndOversizedWindows) {
    QDialog form;
    form.setObjectName("frmPackTest");
    auto* frame = new QGroupBox("Frame", &form);
    frame->setObjectName("fraFrame");
    auto* list = new QComboBox(frame);
    list->setObjectName("cboList");
    auto* choice = new ChoiceList(frame);
    choice->setObjectName("cboChoice");
    choice->setCaptionText("Choice:");
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(list);
    inner->addWidget(choice);
    auto* outer = new QVBoxLayout(&form);
    outer->addWidget(frame);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.adjustSize();
    EXPECT_TRUE(LayoutCheck::packed(&form));

    // The window made taller: its frame, and the list that may grow, take the room. The combo
    // box keeps its own height.
    form.resize(form.width(), form.height() + 200);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    choice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto stretched = LayoutCheck::packed(&form);
    EXPECT_FALSE(stretched);
    const std::string findings = stretched.message();
    for (const char* name : {"cboChoice is", "frame fraFrame is", "the window is"})
        EXPECT_NE(findings.find(name), std::string::npos) << name << " in\n" << findings;
    EXPECT_EQ(findings.find("cboList"), std::string::npos) << findings;

    // Lists kept at their own height, yet the frame and the window left mostly empty.
    choice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto empty = LayoutCheck::packed(&form);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.message(),
              std::string("frmPackTest: frame fraFrame is ") + std::to_string(frame->height()) +
                  " px high, its contents need " + std::to_string(frame->sizeHint().height()) +
                  "\nfrmPackTest: the window is " + std::to_string(form.width()) + " x " +
                  std::to_string(form.height()) + " px, what it shows needs " +
                  std::to_string(form.sizeHint().width()) + " x " +
                  std::to_string(form.sizeHint().height()));
}

} // namespace
