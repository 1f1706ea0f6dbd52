// The label control.
#include "ui/MyLabel.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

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
    lbl->setCaption("1.5");
    EXPECT_EQ(lbl->size(), QSize(60, 20));
    EXPECT_EQ(lbl->label()->size(), QSize(60, 20)); // the label fills the control
    EXPECT_EQ(lbl->label()->pos(), QPoint(0, 0));

    lbl->setAutoSize(true);
    const int narrow = lbl->width();
    lbl->setCaption("123.45 Inches and a good deal more");
    EXPECT_GT(lbl->width(), narrow);
    EXPECT_EQ(lbl->size(), lbl->label()->size());
}

TEST_F(MyLabelTest, PropertiesThatDoNotChangeTheSize) {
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
    lbl->setBackStyle(0);
    EXPECT_FALSE(lbl->label()->autoFillBackground());
    lbl->setBackColor(0x00FF00);
    EXPECT_EQ(lbl->BackStyle(), 1);
    EXPECT_TRUE(lbl->label()->autoFillBackground());
    EXPECT_EQ(lbl->label()->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(lbl->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST_F(MyLabelTest, StoredSettingsLoadWithoutTheWritersRules) {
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
    EXPECT_EQ(lbl->label()->font().pixelSize(), 16);
    EXPECT_EQ(lbl->Caption(), "Stored");
}

TEST_F(MyLabelTest, PlaceAndVisibilityInTwips) {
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
