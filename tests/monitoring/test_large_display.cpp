// The large display: the switch states, the distance format of every unit, what each tick
// shows, the stored place, size and mode, and the font fitted to the window's width.
#include "MonitoringFixture.h"
#include "monitoring/frmLargeDisplay.h"
#include "platform/Geometry.h"
#include "ui/Fonts.h"

#include <QAction>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Opens the display through the fixture and keeps it in display, which the helpers read; its timer
// never fires by itself, so each tick is a direct call to the handler.
class LargeDisplay : public MonitoringTest {
protected:
    frmLargeDisplay* openDisplay() {
        display = open<frmLargeDisplay>();
        return display;
    }
    // The live block is written before the handler runs, so one call stands for one poll followed
    // by one timer interval.
    void tick(const LiveValues& v) {
        live(v);
        display->Timer1_Timer();
    }
    QString text() const { return display->Label1->text(); }
    QColor textColor() const { return display->Label1->palette().color(QPalette::WindowText); }

    frmLargeDisplay* display = nullptr;
};

// Each case gives the two outputs' settings, the output status word and the expected text. Outputs
// set to 0 or 1 read NA whatever the status holds, while 2 and 3 read ON or OFF from the status,
// as status 0x60 with outputs 1 and 2 gives "1=NA 2=OFF".
TEST(LargeDisplaySwitches, StatesFromTheStatusBitsOfOutputsConfiguredAsSwitches) {
    const struct {
        int out1, out2;
        int status;
        const char* text;
    } cases[] = {
        {2, 2, 0x00, "1=OFF 2=OFF"}, {2, 3, 0x20, "1=ON 2=OFF"}, {3, 2, 0x40, "1=ON 2=OFF"},
        {3, 3, 0x18, "1=OFF 2=ON"},  {2, 2, 0x08, "1=OFF 2=ON"}, {2, 3, 0x78, "1=ON 2=ON"},
        {1, 2, 0x60, "1=NA 2=OFF"},  {0, 3, 0x10, "1=NA 2=ON"},  {2, 0, 0x18, "1=OFF 2=NA"},
        {3, 1, 0x60, "1=ON 2=NA"},   {0, 1, 0x78, "1=NA 2=NA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmLargeDisplay::FormatSwitchStates(c.status, c.out1, c.out2), c.text)
            << c.out1 << " " << c.out2 << " " << c.status;
}

TEST_F(LargeDisplay, TheDistanceFormatOfEveryUnitsMask) {
    // The masks of units 0 to 6 in order, units 1 and 5 both being "$2.4". The format keeps the
    // mask's decimals, and the sample fills the whole and decimal digits with zeros and adds a
    // blank, so "$3.2" gives "0.00" and "000.00 ".
    const std::pair<const char*, frmLargeDisplay::DistanceFormat> expected[] = {
        {"$3.2", {"0.00", "000.00 "}},    {"$2.3", {"0.000", "00.000 "}},
        {"$2.4", {"0.0000", "00.0000 "}}, {"$5.1", {"0.0", "00000.0 "}},
        {"$4.2", {"0.00", "0000.00 "}},   {"$2.4", {"0.0000", "00.0000 "}},
        {"$5", {"0", "00000 "}}, // Counts: no decimals
    };
    for (short unit = 0; unit < 7; ++unit) {
        const QString mask = gUnits->DistanceEditMask(unit);
        EXPECT_EQ(mask, expected[unit].first) << unit;
        EXPECT_EQ(frmLargeDisplay::DistanceFormatOf(mask), expected[unit].second) << unit;
    }
    // Five whole digits with one to four decimals: "$5.3" must give "0.000" and "00000.000 ".
    for (int decimals = 1; decimals <= 4; ++decimals) {
        const auto f = frmLargeDisplay::DistanceFormatOf(QStringLiteral("$5.%1").arg(decimals));
        EXPECT_EQ(f.format, "0." + QString(decimals, '0'));
        EXPECT_EQ(f.sample, "00000." + QString(decimals, '0') + " ");
    }
    // In counts the sample is "00000 " with the unit text after it, and the first text on opening
    // already shows 1500 with a blank where the unit goes.
    setUnit(DistanceUnitChoice::Counts);
    live(1500, 1);
    openDisplay();
    EXPECT_EQ(display->SampleText(), "00000 #");
    EXPECT_EQ(text(), "1500 ");
}

TEST_F(LargeDisplay, ANewDistanceOnlyAtANewCycleCountAndNoTargetInRed) {
    // The fields are distance, raw, cycle, voltage, current and output status: 1500 counts at
    // cycle 0, with 2050 on both analog words.
    live(LiveValues{1500, 1500, 0, 2050, 2050, 0x60});
    setSensor(91, 2);
    setSensor(90, 1);
    openDisplay();
    EXPECT_EQ(text(), "5.08 "); // right after the mode is shown: a blank, no unit
    // Each row picks a mode, ticks once and checks text and colour. A distance is shown only when
    // the cycle count moves; a raw value of 0 is no target, paints the text red in every mode and
    // keeps the last distance. A red tick does not use up its count, so the next tick at count 2
    // shows 5.75in. Voltage 4100 reads 10.00V, and current 2050 is half of 4100 = 20 mA, so
    // 10.00mA.
    const struct {
        LiveValues live;
        const char* mode;
        const char* text;
        bool red;
    } ticks[] = {
        {{1500, 1500, 0}, "Distance", "5.08 ", false}, // cycle count 0 is not new at first
        {{1600, 1600, 1}, "Distance", "5.41in", false},
        {{1700, 1700, 1}, "Distance", "5.41in", false},
        {{1700, 0, 2}, "Distance", "5.41in", true},     // no target: kept, in red
        {{1700, 1700, 2}, "Distance", "5.75in", false}, // the count moved while red
        {{0, 0, 3, 4100, 0}, "Voltage", "10.00V", true},
        {{0, 0, 4, 0, 2050}, "Current", "10.00mA", true},
        {{0, 0, 5, 0, 0, 0x20}, "Switches", "1=ON 2=NA", true},
        {{1800, 1800, 6, 0, 0, 0}, "Switches", "1=OFF 2=NA", false},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.text);
        const QString mode = QString::fromLatin1(t.mode);
        QAction* item = mode == "Voltage"    ? display->mnuVoltage
                        : mode == "Current"  ? display->mnuCurrent
                        : mode == "Switches" ? display->mnuSwitches
                                             : display->mnuDistance;
        // Only an unchecked item is triggered, so each row changes the mode at most once.
        if (!item->isChecked())
            item->trigger();
        tick(t.live);
        EXPECT_EQ(text(), t.text);
        EXPECT_EQ(textColor(), t.red ? QColor(255, 0, 0) : QColor(Qt::black));
        EXPECT_TRUE(item->isChecked());
        // After every tick the stored mode preference equals the shown mode, so a menu choice is
        // saved at once.
        EXPECT_EQ(gPreferences->IntParameter(Pref::LargeDisplayMode), display->Mode());
    }
    // Switching to Voltage redraws without waiting for a tick; the last live voltage was 0.
    display->mnuVoltage->trigger();
    EXPECT_EQ(text(), "0.00"); // at once, without the unit
}

// Each case stores mode, top, left, height and width in twips and states what opening shows. Modes
// 7 and -1 fall back to Distance, and the preference is rewritten to the shown mode.
TEST_F(LargeDisplay, StoredModeAndPlace) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct {
        int mode;
        double top, left, height, width;
        short shownMode;
        bool placed;
    } cases[] = {
        {7, 1500, 3000, 3000, 6000, frmLargeDisplay::ModeDistance, true},
        {2, 1500, 3000, 3000, 6000, frmLargeDisplay::ModeCurrent, true},
        {3, 0, 3000, 3000, 6000, frmLargeDisplay::ModeSwitches, false},
        {-1, 1500, 0, 3000, 6000, frmLargeDisplay::ModeDistance, false},
        {1, 1500, 3000, 0, 6000, frmLargeDisplay::ModeVoltage, false},
        {0, 1500, 3000, 3000, 0, frmLargeDisplay::ModeDistance, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gPreferences->IntParameter(Pref::LargeDisplayMode, c.mode);
        gPreferences->DoubParameter(Pref::LargeDisplayTop, c.top);
        gPreferences->DoubParameter(Pref::LargeDisplayLeft, c.left);
        gPreferences->DoubParameter(Pref::LargeDisplayHeight, c.height);
        gPreferences->DoubParameter(Pref::LargeDisplayWidth, c.width);
        openDisplay();
        EXPECT_EQ(display->Mode(), c.shownMode);
        EXPECT_EQ(gPreferences->IntParameter(Pref::LargeDisplayMode), c.shownMode);
        // A place is taken only when all four stored values are non-zero: 3000 and 1500 twips at
        // 15 per pixel give (200, 100), 6000 by 3000 give 400 by 200. Any zero leaves the designed
        // size, centred across the screen within 4 pixels.
        if (c.placed) {
            EXPECT_EQ(display->pos(), QPoint(200, 100));
            EXPECT_EQ(display->size(), QSize(400, 200));
        } else {
            EXPECT_EQ(display->size(), QSize(614, 174)); // as designed: 9210 x 2610 twips
            EXPECT_NEAR(display->frameGeometry().center().x(), screen.center().x(), 4);
        }
        // A fresh window per case; the fixture's list holds a QPointer, which turns null here, so
        // TearDown's delete does nothing.
        delete display;
    }
}

TEST_F(LargeDisplay, ReinitializeGoesBackToTheStoredPlaceAndMode) {
    openDisplay();
    // Close stores place, size and mode, so the reopened window starts in Switches.
    display->mnuSwitches->trigger();
    display->move(50, 60);
    display->resize(500, 150);
    display->cmdClose->click(); // stores place and size
    settle();
    openDisplay();
    EXPECT_EQ(display->Mode(), frmLargeDisplay::ModeSwitches);
    // Triggering Current also writes Current to the preference, which is why the preference is set
    // back to Switches before Reinitialize.
    display->mnuCurrent->trigger();
    display->move(300, 300);
    display->resize(700, 300);
    gPreferences->IntParameter(Pref::LargeDisplayMode, frmLargeDisplay::ModeSwitches);
    // Reinitialize reads place, size and mode from the preferences, so the move to (300, 300), the
    // new size and the Current mode are all undone.
    display->Reinitialize();
    EXPECT_EQ(display->pos(), QPoint(50, 60));
    EXPECT_EQ(display->size(), QSize(500, 150));
    EXPECT_EQ(display->Mode(), frmLargeDisplay::ModeSwitches);
    EXPECT_TRUE(display->mnuSwitches->isChecked() && !display->mnuCurrent->isChecked());
}

TEST_F(LargeDisplay, TheFontGrowsWithTheWidthUpTo400Points) {
    openDisplay();
    // A measure of our own: a character is as wide as the font's pixel size.
    display->setTextMeasurer([](const QFont& font, const QString& text) {
        return QSize(font.pixelSize() * int(text.size()), font.pixelSize());
    });
    ASSERT_EQ(display->SampleText(), "000.00 in"); // 9 characters
    // Sizes go 400, 392, ... 8 points (pixels at 96 DPI: 4/3 of the points).
    const struct {
        int width;
        int pixels; // 0: the font stays as it was
    } widths[] = {
        {1000, 107},  // 80 pt: 9 x 107 = 963 fits; 88 pt (117 px) would not
        {2000, 213},  // 160 pt
        {5000, 533},  // 400 pt: the largest
        {10000, 533}, // no larger
        {70, 0},      // not even 8 points (11 px) fits
    };
    // Holds the previous size for the 70-pixel case, where nothing fits and the font keeps the 533
    // pixels of the 10000 width.
    int last = 0;
    for (const auto& w : widths) {
        display->resize(w.width, 200);
        const int pixels = display->Label1->font().pixelSize();
        EXPECT_EQ(pixels, w.pixels ? w.pixels : last) << w.width;
        // At every width the label is as tall as the fitted font and as wide as the window frame.
        EXPECT_EQ(display->Label1->height(), pixels) << w.width;
        EXPECT_EQ(display->Label1->width(), display->frameGeometry().width());
        last = pixels;
    }
    // Close sits in the bottom right corner, 30 twips in.
    EXPECT_EQ(display->cmdClose->geometry().right(), 70 - 2 - 1);
    // 30 twips are 2 pixels, and QRect's right and bottom are the last pixel inside, so the button
    // ends at 67 across and 197 down.
    EXPECT_EQ(display->cmdClose->geometry().bottom(), 200 - 2 - 1);
}

} // namespace
