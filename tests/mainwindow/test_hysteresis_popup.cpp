// The hysteresis pop-up on the real main window (offscreen): where the hover shows it, its place
// and picture by polarity, the set-up it reads in each view, and the edit opened by its click.
#include "MainWindowFixture.h"
#include "diagram/PictureBox.h"
#include "diagram/ctlHysterisis.h"
#include "mainwindow/clsLoadAndGo.h"
#include "ui/MyLabel.h"
#include "ui/clsToolBarItem.h"
#include "ui/modSetControlStyles.h"

#include <QImage>
#include <QSignalSpy>
#include <initializer_list>
#include <utility>

namespace {

using Values = std::initializer_list<std::pair<short, double>>;

void setup(clsSensor* s, Values values) {
    (void)s->Parameter(99, 2); // both switches drawn with outputs 1 and 2 set to switch
    s->DefaultData();
    for (const auto& [n, v] : values)
        ASSERT_EQ(s->Parameter(n, v), ParameterStatus::Ok) << "parameter " << n;
}

int px(double twips) {
    return int(std::nearbyint(twips / 15.0));
}

} // namespace

class Popup : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        load();
        showAndActivate();
        popup = form->ctlHysterisis;
        ASSERT_TRUE(popup);
        setup(gWorkspaceSetup, {{31, 10},
                                {32, 100},
                                {42, 0},
                                {43, 0},
                                {45, 30},
                                {46, 1.5},
                                {52, 0},
                                {53, 1},
                                {55, 60},
                                {56, 4.25}});
        form->tbrWorkspace->setState(true);
    }

    // The middle of a switch box's draw area and the set-point's X.
    double mid(int n) const {
        const clsBox& b = n == 1 ? form->boxSwitch1 : form->boxSwitch2;
        return (b.DrawBottom() - b.DrawTop()) / 2 + b.DrawTop();
    }
    double cx(int n) const {
        return (n == 1 ? form->markerSwitch1Setpoint : form->markerSwitch2Setpoint).CenterX();
    }
    void hover(int n, double dx = 0, double dy = 0) {
        form->Form_MouseMove(0, 0, float(cx(n) + dx), float(mid(n) + dy));
    }
    void away() { form->Form_MouseMove(0, 0, 100, 100); }
    MyLabel* distanceText() const { return popup->findChild<MyLabel*>("lblDistance"); }
    MaskedEdit* box() const { return form->numParameter; }

    ctlHysterisis* popup = nullptr;
};

TEST_F(Popup, ShownOnlyStrictlyInsideTheZoneOfASwitchInSetpointMode) {
    const struct {
        double dx, dy;
        bool shown;
    } offsets[] = {
        {0, 0, true},      {149.9, 0, true},     {-149.9, 0, true}, {0, 149.9, true},
        {0, -149.9, true}, {150, 0, false},      {-150, 0, false},  {0, 150, false},
        {0, -150, false},  {149.9, 149.9, true},
    };
    for (int n : {1, 2}) {
        for (const auto& o : offsets) {
            SCOPED_TRACE(testing::Message() << "switch " << n << " " << o.dx << "," << o.dy);
            away();
            ASSERT_TRUE(popup->isHidden());
            hover(n, o.dx, o.dy);
            EXPECT_EQ(!popup->isHidden(), o.shown);
            if (o.shown) {
                EXPECT_EQ(gHysteresisSwitch, n);
            }
        }
    }

    // Window mode, and a switch that is not drawn, never show it.
    setup(gWorkspaceSetup, {{42, 1}});
    form->tbrWorkspace->setState(true);
    away();
    hover(1);
    EXPECT_TRUE(popup->isHidden());
    hover(2);
    EXPECT_FALSE(popup->isHidden()) << "switch 2 is still in setpoint mode";
    setup(gWorkspaceSetup, {{90, 0}});
    form->tbrWorkspace->setState(true);
    away();
    hover(2);
    EXPECT_TRUE(popup->isHidden());
}

TEST_F(Popup, PlaceAndPictureFollowThePolarity) {
    const QImage closer = ctlHysterisis::Picture(false).toImage();
    const QImage farther = ctlHysterisis::Picture(true).toImage();
    EXPECT_EQ(closer.size(), QSize(150, 75));
    EXPECT_EQ(farther.size(), QSize(150, 75));
    EXPECT_NE(closer, farther);
    popup->resize(300, 200);
    EXPECT_EQ(popup->size(), QSize(150, 75)) << "fixed at 2250 x 1125 twips";
    EXPECT_EQ(modSetControlStyles::GetControlType(popup), 18);

    // Switch 1 Closer/Inside: right of the set-point; switch 2 Farther/Outside: left of it.
    hover(1);
    EXPECT_FALSE(popup->HType());
    EXPECT_EQ(popup->pos(), QPoint(px(cx(1) - 1125 + 680), px(mid(1) - 562.5 - 400)));
    EXPECT_EQ(distanceText()->Caption(), "1.50 Inches");
    hover(2);
    EXPECT_TRUE(popup->HType());
    EXPECT_EQ(popup->pos(), QPoint(px(cx(2) - 1125 - 680), px(mid(2) - 562.5 - 400)));
    EXPECT_EQ(distanceText()->Caption(), "4.25 Inches");

    // The pop-up covers its own zone, so moving over it keeps it shown.
    QTest::mouseMove(popup, QPoint(10, 10));
    EXPECT_FALSE(popup->isHidden());
}

TEST_F(Popup, OtherViewsShowTheirSetUpAndAClickOpensNothing) {
    setup(gSensorSetup, {{42, 0}, {43, 1}, {45, 30}, {46, 2.5}});
    setup(gFileSetup, {{42, 0}, {43, 0}, {45, 30}, {46, 3.75}});
    const struct {
        clsToolBarItem* frmMainNew::*item;
        const char* text;
        bool farther;
    } views[] = {
        {&frmMainNew::tbrSensor, "2.50 Inches", true},
        {&frmMainNew::tbrFile, "3.75 Inches", false},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.text);
        (form->*v.item)->setState(true);
        hover(1);
        EXPECT_FALSE(form->hoverInWorkspace);
        EXPECT_EQ(distanceText()->Caption(), v.text);
        EXPECT_EQ(popup->HType(), v.farther);
        QTest::mouseClick(popup, Qt::LeftButton);
        EXPECT_FALSE(form->LG->EditActive());
        EXPECT_NE(gCurrentView, 0);
    }
}

TEST_F(Popup, EditFlow) {
    QSignalSpy clicks(popup, &ctlHysterisis::Click);
    hover(1);
    QTest::mouseClick(distanceText()->label(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1) << "a click on the text is one click of the pop-up";
    ASSERT_TRUE(form->LG->EditActive());
    EXPECT_TRUE(form->LG->HysteresisLoadAndGo());
    EXPECT_EQ(form->LG->EditParameter(), 46);
    EXPECT_EQ(form->LG->EditMarker(), nullptr);
    EXPECT_EQ(box()->CaptionText(), "Hysterisis:");
    EXPECT_EQ(box()->Text(), "1.5");
    EXPECT_TRUE(box()->edit()->hasFocus());
    // Over the distance text, half again as wide as a marker's box.
    EXPECT_EQ(box()->pos(), popup->pos() + QPoint(px(480 + 75), px(480)));
    const double markerWidth = 1.3 * QFontMetricsF(form->font()).horizontalAdvance("9999999");
    EXPECT_NEAR(box()->width(), 1.3 * markerWidth, 1);

    // Moving away keeps both; Esc hides both and changes nothing.
    away();
    EXPECT_FALSE(popup->isHidden());
    EXPECT_FALSE(box()->isHidden());
    QTest::keyClick(box()->edit(), Qt::Key_Escape);
    EXPECT_TRUE(popup->isHidden());
    EXPECT_TRUE(box()->isHidden());
    EXPECT_FALSE(form->LG->HysteresisLoadAndGo());
    EXPECT_EQ(gWorkspaceSetup->Parameter(46), 1.5);

    // A committed value is what the pop-up reads next.
    hover(1);
    QTest::mouseClick(popup, Qt::LeftButton);
    box()->setText("2.25");
    QTest::keyClick(box()->edit(), Qt::Key_Return);
    EXPECT_EQ(gWorkspaceSetup->Parameter(46), 2.25);
    EXPECT_TRUE(popup->isHidden());
    EXPECT_EQ(distanceText()->Caption(), "2.25 Inches");
    away();
    hover(1);
    EXPECT_EQ(distanceText()->Caption(), "2.25 Inches");
    EXPECT_TRUE(boxes.requests.empty());

    // A bad value keeps the edit and the pop-up.
    QTest::mouseClick(popup, Qt::LeftButton);
    box()->setText("500");
    QTest::keyClick(box()->edit(), Qt::Key_Return);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("Switch #1 - The value of the parameter 'Hysterisis'"));
    EXPECT_FALSE(popup->isHidden());
    EXPECT_TRUE(form->LG->EditActive());
    QTest::keyClick(box()->edit(), Qt::Key_Escape);

    // Tab goes on with the cycle: from 46 to the switch 2 set-point, from 56 to Range MIN.
    for (const auto& [n, next] : {std::pair{1, 55}, std::pair{2, 31}}) {
        SCOPED_TRACE(n);
        hover(n);
        QTest::mouseClick(popup, Qt::LeftButton);
        ASSERT_EQ(form->LG->EditParameter(), n == 1 ? 46 : 56);
        QTest::keyClick(box()->edit(), Qt::Key_Tab);
        EXPECT_EQ(form->LG->EditParameter(), next);
        EXPECT_FALSE(form->LG->HysteresisLoadAndGo());
        EXPECT_TRUE(popup->isHidden());
        EXPECT_TRUE(box()->edit()->hasFocus());
        QTest::keyClick(box()->edit(), Qt::Key_Escape);
    }
}
