// The label control.
#include "ui/MyLabel.h"

#include "support/LayoutCheck.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

// Lets gtest print QString values in failed expectations as quoted text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// lbl is created with form as its parent, so form deletes it. The twips test depends on the
// position 30, 20 and the size 60 by 20 set in SetUp.
class MyLabelTest : public ::testing::Test {
protected:
    QWidget form;
    MyLabel* lbl = new MyLabel(&form);
    void SetUp() override {
        form.resize(600, 200);
        lbl->setObjectName("lblValue");
        lbl->setGeometry(30, 20, 60, 20);
        form.show();
    }
};

TEST_F(MyLabelTest, StartsWithTheStoredDefaults) {
    // Built with no parent and untouched by the fixture, so each getter shows its untouched
    // default.
    MyLabel fresh;
    EXPECT_EQ(fresh.Caption(), "My Label");
    EXPECT_EQ(fresh.BackColor(), 0x8000000FL);
    EXPECT_EQ(fresh.ForeColor(), 0x80000012L);
    EXPECT_EQ(fresh.FontName(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(fresh.FontSize(), 8.25);
    EXPECT_EQ(fresh.BackStyle(), 1);
    EXPECT_EQ(fresh.BorderStyle(), 0);
    EXPECT_EQ(fresh.Appearance(), 1);
    EXPECT_FALSE(fresh.AutoSize());
    EXPECT_FALSE(fresh.FontTransparent());
    EXPECT_TRUE(fresh.Enabled());
}

TEST_F(MyLabelTest, CaptionRefitsWithAutoSizeOnly) {
    // Without AutoSize, a new caption leaves the control at 60 by 20, and the inner label still
    // fills it from the origin.
    lbl->setCaption("1.5");
    EXPECT_EQ(lbl->size(), QSize(60, 20));
    EXPECT_EQ(lbl->label()->size(), QSize(60, 20)); // the label fills the control
    EXPECT_EQ(lbl->label()->pos(), QPoint(0, 0));

    lbl->setAutoSize(true);
    // Measured after AutoSize has refitted the control to "1.5", so the longer caption must widen
    // it and the control keeps the inner label's size.
    const int narrow = lbl->width();
    lbl->setCaption("123.45 Inches and a good deal more");
    EXPECT_GT(lbl->width(), narrow);
    EXPECT_EQ(lbl->size(), lbl->label()->size());
}

// Where the caption's ink lies inside the frame of a label drawn black on white.
QRect inkInFrame(MyLabel* l) {
    QLabel* inner = l->label();
    // The inner label is rendered to an image. Pixels darker than mid grey count as ink, which
    // relies on the black-on-white colours the test sets.
    const QImage shot = inner->grab().toImage();
    // The frame's pixels on every side are skipped, so a dark sunken frame line is never taken for
    // ink.
    const int fw = inner->frameWidth();
    QRect ink;
    for (int y = fw; y < shot.height() - fw; ++y)
        for (int x = fw; x < shot.width() - fw; ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    // Shifted so that 0, 0 is the first pixel inside the frame. It stays invalid when nothing was
    // drawn.
    return ink.translated(-fw, -fw);
}

// A framed label of the design holds a line of its font inside the frame: the indicators beside
// the live value are 17 by 15 pixels. The text starts right inside the frame at the top and
// keeps QLabel's inset of half an "x" at the side it is aligned to; a label with room for the
// inset at the top too keeps that as well.
TEST_F(MyLabelTest, FramedLabelHoldsALineInsideItsFrame) {
    lbl->setGeometry(30, 20, 17, 15);
    lbl->setCaption("R");
    lbl->setBorderStyle(1);
    lbl->setBackColor(0xFFFFFF);
    lbl->setForeColor(0x000000);
    const QFontMetrics fm(lbl->label()->font());
    // Integer half: an advance of 7 gives an inset of 3.
    const int inset = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    // Relative to the baseline, so top is negative, for example -10.
    const QRect glyph = fm.boundingRect(QLatin1Char('R')); // ink relative to the baseline
    // Alignment 0 is left, 1 right and 2 centre; right to left swaps 0 and 1.
    const struct {
        short appearance, alignment;
        bool rightToLeft;
        int side; // -1 left, 0 centre, 1 right
    } cases[] = {
        {1, 2, false, 0}, {0, 2, false, 0}, {1, 0, false, -1},
        {1, 1, false, 1}, {0, 0, true, 1},  {0, 1, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "appearance " << c.appearance << ", alignment "
                                        << c.alignment << (c.rightToLeft ? ", right to left" : ""));
        lbl->setAppearance(c.appearance);
        lbl->setAlignment(c.alignment);
        lbl->setRightToLeft(c.rightToLeft);
        EXPECT_TRUE(LayoutCheck::textsWhole(&form));
        const QLabel* inner = lbl->label();
        // Moved to the same frame-relative origin as inkInFrame, so ink and room can be compared
        // directly.
        const QRect room =
            inner->contentsRect().translated(-inner->frameWidth(), -inner->frameWidth());
        const QRect ink = inkInFrame(lbl);
        ASSERT_TRUE(ink.isValid());
        // The whole letter, its top where the font's ascent puts it below the frame.
        EXPECT_EQ(ink.top(), fm.ascent() + glyph.top());
        EXPECT_EQ(ink.height(), glyph.height());
        if (c.side < 0)
            EXPECT_GE(ink.left(), inset);
        else if (c.side > 0)
            EXPECT_LE(ink.right(), room.width() - 1 - inset);
        else
            EXPECT_LE(std::abs(ink.left() - (room.width() - 1 - ink.right())), 1);
    }

    // Room for a line and the inset: the text keeps it at the top, at any height above that.
    lbl->setRightToLeft(false);
    lbl->setAlignment(2);
    // The line height is rounded up, as a fractional height still needs the whole pixel.
    const int line = int(std::ceil(QFontMetricsF(lbl->label()->font()).height()));
    const int frame = 2 * lbl->label()->frameWidth();
    const struct {
        int height;
        bool keepsInset;
    } heights[] = {
        {frame + line + inset, true}, {frame + line + inset - 1, false}, {frame + line, false}};
    for (const auto& h : heights) {
        SCOPED_TRACE(h.height);
        lbl->resize(17, h.height);
        EXPECT_EQ(inkInFrame(lbl).top(), (h.keepsInset ? inset : 0) + fm.ascent() + glyph.top());
        EXPECT_TRUE(LayoutCheck::textsWhole(&form));
    }
}

TEST_F(MyLabelTest, PropertiesThatDoNotChangeTheSize) {
    // With AutoSize on, these setters must not refit the control. Alignment 2 shows as
    // AlignHCenter.
    lbl->setAutoSize(true);
    lbl->setCaption("Range MAX");
    const QSize before = lbl->size();
    lbl->setAlignment(2);
    lbl->setForeColor(0x0000FF);
    lbl->setEnabled(false);
    lbl->setMousePointer(11);
    EXPECT_EQ(lbl->size(), before);
    EXPECT_FALSE(lbl->Enabled());
    EXPECT_EQ(lbl->label()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(MyLabelTest, BackColorMakesATransparentLabelOpaque) {
    // A back colour turns a transparent label opaque: BackStyle becomes 1 and both the inner label
    // and the control carry the colour.
    lbl->setBackStyle(0);
    EXPECT_FALSE(lbl->label()->autoFillBackground());
    lbl->setBackColor(0x00FF00);
    EXPECT_EQ(lbl->BackStyle(), 1);
    EXPECT_TRUE(lbl->label()->autoFillBackground());
    EXPECT_EQ(lbl->label()->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(lbl->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST_F(MyLabelTest, StoredSettingsLoadWithoutTheWritersRules) {
    // Load applies stored values without the setters' side effects: the colour does not make the
    // label opaque, and a whole Font overrides FontName.
    MyLabel::Settings s;
    s.BackStyle = 0;
    s.BackColor = 0x123456;
    s.FontName = "Courier New";
    StdFont font;
    font.Name = "MS Sans Serif";
    font.Size = 12;
    font.Bold = true;
    s.Font = font;
    s.Caption = "Stored";
    lbl->Load(s);
    EXPECT_EQ(lbl->BackStyle(), 0); // stays transparent despite its colour
    EXPECT_FALSE(lbl->label()->autoFillBackground());
    EXPECT_EQ(lbl->FontName(), "MS Sans Serif"); // the whole Font wins
    EXPECT_TRUE(lbl->FontBold());
    // At 15 twips a pixel, 12 points is 240 twips and so 16 pixels.
    EXPECT_EQ(lbl->label()->font().pixelSize(), 16);
    EXPECT_EQ(lbl->Caption(), "Stored");
}

TEST_F(MyLabelTest, PlaceAndVisibilityInTwips) {
    // Positions are in twips at 15 per pixel: 30 px is 450. Going the other way, 1500, 600, 1200
    // and 300 become 100, 40, 80 and 20 pixels.
    EXPECT_FLOAT_EQ(lbl->MyLeft(), 30 * 15.0f);
    EXPECT_FLOAT_EQ(lbl->MyTop(), 20 * 15.0f);
    lbl->setMyLeft(1500);
    lbl->setMyTop(600);
    lbl->setMyWidth(1200);
    lbl->setMyHeight(300);
    EXPECT_EQ(lbl->geometry(), QRect(100, 40, 80, 20));
    EXPECT_EQ(lbl->label()->size(), QSize(80, 20));
    lbl->setMyVisible(false);
    EXPECT_FALSE(lbl->isVisible());
    EXPECT_FALSE(lbl->MyVisible());
    lbl->setMyVisible(true);
    EXPECT_TRUE(lbl->MyVisible());
}

TEST_F(MyLabelTest, MouseEventsPassThrough) {
    // The events are raised by clicks on the inner label. MouseDown gives the left button as 1 and
    // the right as 2, and gives x in twips: 4 px is 60.
    int clicks = 0, dbl = 0;
    short button = 0;
    float x = -1;
    QObject::connect(lbl, &MyLabel::Click, [&] { ++clicks; });
    QObject::connect(lbl, &MyLabel::DblClick, [&] { ++dbl; });
    QObject::connect(lbl, &MyLabel::MouseDown, [&](short b, short, float px, float) {
        button = b;
        x = px;
    });
    QTest::mouseClick(lbl->label(), Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button, 1);
    EXPECT_FLOAT_EQ(x, 60.0f);
    QTest::mousePress(lbl->label(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(button, 2);
    QTest::mouseRelease(lbl->label(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1); // a right click is no Click
    QTest::mouseDClick(lbl->label(), Qt::LeftButton, {}, QPoint(4, 5));
    EXPECT_EQ(dbl, 1);
}

TEST_F(MyLabelTest, SettersNeverRunTheEventLoop) {
    bool ran = false;
    // A zero timer runs only when events are processed, so ran still being false after the setters
    // shows that none of them spun the event loop.
    QTimer::singleShot(0, [&] { ran = true; });
    lbl->setAutoSize(true);
    lbl->setCaption("A much longer caption than before");
    lbl->setFontSize(12);
    lbl->setFontBold(true);
    lbl->setBorderStyle(1);
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

} // namespace
