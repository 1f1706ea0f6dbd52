// The meter and transistor controls on their own: needle angles and length, Reset, the fixed
// size, the transistor's display rule.
#include "diagram/AmpMeter.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"

#include <QImage>
#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

namespace {

// Length of Line1 from its first end to its second. The tests below expect 1320 twips after any
// reading.
double needleLength(const AnalogMeter& m) {
    const auto& n = m.Line1();
    return std::hypot(n.X2 - n.X1, n.Y2 - n.Y1);
}

// The needle's angle in degrees, counter-clockwise from the positive X axis, Y downward.
double needleAngle(const AnalogMeter& m) {
    const auto& n = m.Line1();
    // Y grows downward, so the Y difference is taken as Y1 - Y2 to make an upward needle positive.
    // For example, X2 = X1 and Y2 = Y1 - 1320 give atan2(1320, 0) = 90 degrees.
    return std::atan2(n.Y1 - n.Y2, n.X2 - n.X1) * 180.0 / M_PI;
}

// Joins, with "+", the object names of the pictures not hidden, in the order PNPOn, PNPOff, NPNOn,
// NPNOff. None hidden-off gives an empty string, and two at once would read "imgPNPOn+imgNPNOn".
// isHidden rather than isVisible lets this work on a Transistor that was never shown.
QString shownPicture(const Transistor& t) {
    QString shown;
    for (QLabel* picture : {t.imgPNPOn, t.imgPNPOff, t.imgNPNOn, t.imgNPNOff}) {
        if (!picture->isHidden())
            shown += (shown.isEmpty() ? QString() : QStringLiteral("+")) + picture->objectName();
    }
    return shown;
}

} // namespace

// The cases fit 140 - 5 × value degrees for the AmpMeter and 140 - 10 × value for the Voltmeter,
// with no clamp. For example, -2 mA gives 150 and 24 mA gives 20.
TEST(Meters, NeedleAngleFollowsTheValueUnlimited) {
    AmpMeter amp;
    Voltmeter volt;
    const struct {
        AnalogMeter* meter;
        double value;
        double degrees;
    } cases[] = {
        {&amp, 0, 140}, {&amp, 4, 120},  {&amp, 10, 90}, {&amp, 20, 40},
        {&amp, 24, 20}, {&amp, -2, 150}, {&volt, 5, 90}, {&volt, 10, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meter->objectName().toStdString() << " " << c.value);
        c.meter->setValue(c.value);
        // The expected tip is 1320 twips from the pivot at (1124, 1500), with Y subtracted because
        // Y grows downward. At 90 degrees the tip is (1124, 180).
        const double r = c.degrees * M_PI / 180.0;
        const auto& n = c.meter->Line1();
        EXPECT_EQ(n.X1, 1124);
        EXPECT_EQ(n.Y1, 1500);
        // The angle rule uses 3.1415 for pi: a tenth of a twip off at the needle's tip.
        EXPECT_NEAR(n.X2, 1124 + 1320 * std::cos(r), 0.2);
        EXPECT_NEAR(n.Y2, 1500 - 1320 * std::sin(r), 0.2);
        EXPECT_TRUE(n.Visible);
        // Value returns the reading as set, even outside the dial.
        EXPECT_EQ(c.meter->Value(), c.value);
    }
}

TEST(Meters, ResetHidesTheNeedleUntilTheNextValueAtTheOldLength) {
    Voltmeter m;
    EXPECT_TRUE(m.Line1().Visible) << "visible at creation, straight up";
    EXPECT_NEAR(needleAngle(m), 90, 1e-9);
    m.setValue(2);
    m.Reset();
    EXPECT_FALSE(m.Line1().Visible);
    m.setValue(7.5);
    EXPECT_TRUE(m.Line1().Visible);
    // 7.5 on the Voltmeter gives 140 - 10 × 7.5 = 65 degrees.
    EXPECT_NEAR(needleAngle(m), 140 - 75, 0.01);
    EXPECT_NEAR(needleLength(m), 1320, 1e-9);
}

TEST(Meters, ManyReadingsKeepTheNeedleLength) {
    AmpMeter m;
    // The fixed seed makes the 10000 readings the same on every run. The range of -5 to 30 reaches
    // past both ends of the dial.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> value(-5, 30);
    for (int i = 0; i < 10000; ++i)
        m.setValue(value(random));
    EXPECT_NEAR(needleLength(m), 1320, 0.01);
}

TEST(Meters, KeepTheirSizeWhenTheContainerResizesThem) {
    QWidget window;
    auto* amp = new AmpMeter(&window);
    auto* volt = new Voltmeter(&window);
    for (AnalogMeter* m : {static_cast<AnalogMeter*>(amp), static_cast<AnalogMeter*>(volt)}) {
        // Neither resize nor setGeometry changes the size: 2250 × 945 twips at 15 twips a pixel
        // stays 150 × 63 pixels. The position from setGeometry still applies.
        m->resize(400, 20);
        m->setGeometry(10, 10, 30, 300);
        EXPECT_EQ(m->size(), QSize(2250 / 15, 945 / 15));
        EXPECT_EQ(m->pos(), QPoint(10, 10));
    }
    EXPECT_EQ(amp->Label1()->text(), QStringLiteral("mA"));
    EXPECT_EQ(volt->Label1()->text(), QStringLiteral("VDC"));
}

TEST(Meters, PaintTheNeedleWhereItsEndsAre) {
    AmpMeter m;
    m.setValue(10); // straight up through the middle
    // Column 75 is the middle of the 150-pixel width, so at the value 10 the straight-up needle
    // covers (75, 25). The dial's own colour there is taken from Image1 before grab renders the
    // needle over it.
    const QColor dial = m.Image1().toImage().pixelColor(75, 25);
    QImage shot = m.grab().toImage();
    const QColor needle = shot.pixelColor(75, 25);
    EXPECT_GT(needle.red(), 120);
    EXPECT_LT(needle.green(), 80) << "the needle, not the dial";
    m.Reset();
    shot = m.grab().toImage();
    EXPECT_EQ(shot.pixelColor(75, 25), dial) << "hidden needle: the dial alone";
}

// The dial's numbers keep clear of its border: within kGap pixels inside the border on the
// left, top and right, every pixel is the face's colour of its row (the face shades from top to
// bottom only, so the colour most of a row has is the face's).
TEST(Meters, DialNumbersKeepClearOfTheBorder) {
    // kGap is the band width in pixels beside the border. kTolerance is the largest difference
    // allowed on each of red, green and blue.
    constexpr int kGap = 3;
    constexpr int kTolerance = 24;
    AmpMeter amp;
    Voltmeter volt;
    for (AnalogMeter* m : {static_cast<AnalogMeter*>(&amp), static_cast<AnalogMeter*>(&volt)}) {
        SCOPED_TRACE(m->objectName().toStdString());
        const QImage dial = m->Image1().toImage();
        const int w = dial.width(), h = dial.height();
        // Counts each colour of row y and returns the most frequent one. On a tie, max_element
        // keeps the first, which is the lowest QRgb in map order.
        auto faceOfRow = [&](int y) {
            std::map<QRgb, int> count;
            for (int x = 0; x < w; ++x)
                ++count[dial.pixel(x, y)];
            return std::max_element(
                       count.begin(), count.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        };
        QStringList ink;
        // Down to the strip that covers the dial's lower edge.
        const int lowest = m->Image1().height() - m->Image2().height() - 1;
        for (int y = 1; y <= lowest; ++y) {
            const QRgb face = faceOfRow(y);
            for (int x = 1; x < w - 1; ++x) {
                // The bottom is not checked. With w = 150, the near columns are 1 to 3 and 146 to
                // 148. Columns 0 and 149 and row 0 are the border itself and are never checked.
                const bool nearBorder = x <= kGap || x >= w - 1 - kGap || y <= kGap;
                if (!nearBorder)
                    continue;
                const QRgb c = dial.pixel(x, y);
                if (std::abs(qRed(c) - qRed(face)) > kTolerance ||
                    std::abs(qGreen(c) - qGreen(face)) > kTolerance ||
                    std::abs(qBlue(c) - qBlue(face)) > kTolerance)
                    ink << QStringLiteral("(%1,%2)").arg(x).arg(y);
            }
        }
        EXPECT_TRUE(ink.isEmpty()) << "ink beside the border of a " << w << "x" << h << " dial at "
                                   << ink.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(Transistors, DisplayRule) {
    Transistor t;
    EXPECT_EQ(shownPicture(t), QString()) << "blank until enabled";
    t.setTranType(1);
    t.setState(0);
    EXPECT_EQ(shownPicture(t), QString()) << "disabled shows nothing";
    // Enabling shows the picture for the type 1 and state 0 already set while disabled.
    t.setEnabled(true);
    EXPECT_EQ(shownPicture(t), QStringLiteral("imgNPNOn"));

    // The rows run in order on the same Transistor, each after the last. So state 2 follows (1, 1)
    // and keeps imgNPNOff, and type 5 keeps it too. The final (0, 0) row shows the rule picks a
    // picture again afterwards.
    const struct {
        int type, state;
        const char* shown;
    } rule[] = {
        {0, 0, "imgPNPOn"},  {0, 1, "imgPNPOff"}, {1, 0, "imgNPNOn"},
        {1, 1, "imgNPNOff"}, {1, 2, "imgNPNOff"}, // an unknown state keeps the picture
        {5, 0, "imgNPNOff"},                      // an unknown type too, whatever the state
        {0, 0, "imgPNPOn"},
    };
    for (const auto& r : rule) {
        SCOPED_TRACE(testing::Message() << r.type << "/" << r.state);
        t.setTranType(r.type);
        t.setState(r.state);
        EXPECT_EQ(shownPicture(t), QString::fromLatin1(r.shown));
    }
    t.setEnabled(false);
    EXPECT_EQ(shownPicture(t), QString());
    // The last row set type 0 and state 0, and these still read back after disabling.
    EXPECT_EQ(t.TranType(), 0);
    EXPECT_EQ(t.State(), 0);
}

TEST(Transistors, SizeFollowsThePicturesAtTheCorner) {
    QWidget window;
    auto* t = new Transistor(&window);
    t->resize(200, 10);
    t->setGeometry(5, 5, 20, 300);
    // 600 × 1155 twips is 40 × 77 pixels. Each picture covers the whole control from its corner.
    EXPECT_EQ(t->size(), QSize(600 / 15, 1155 / 15));
    for (QLabel* picture : {t->imgPNPOn, t->imgPNPOff, t->imgNPNOn, t->imgNPNOff})
        EXPECT_EQ(picture->geometry(), QRect(0, 0, 600 / 15, 1155 / 15));
}
