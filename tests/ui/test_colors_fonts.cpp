/*
 * Tests the colour, geometry and font helpers. Colour references pack red in the low byte, then
 * green, then blue. A flagged code stands for a palette role instead of a fixed colour. Twips,
 * points and pixels convert at fixed ratios. Design font names map to installed faces at a pixel
 * size.
 */
#include "platform/Geometry.h"
#include "ui/Colors.h"
#include "ui/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

// The ColorRef to QColor conversion must work both ways. Worked example: 14215660 is 0xD8E9EC, so
// red 0xEC, green 0xE9, blue 0xD8. None of these plain values may carry the system-colour flag.
TEST(Colors, ColorRefIsBlueGreenRed) {
    const struct {
        int64_t ref;
        QColor color;
    } table[] = {
        {255, QColor(255, 0, 0)},
        {32768, QColor(0, 128, 0)},
        {16711680, QColor(0, 0, 255)},
        {14215660, QColor(0xEC, 0xE9, 0xD8)},
        {8421631, QColor(0xFF, 0x80, 0x80)},
        {0, QColor(0, 0, 0)},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Colors::fromColorRef(row.ref), row.color) << row.ref;
        EXPECT_EQ(Colors::toColorRef(row.color), row.ref) << row.ref;
        EXPECT_FALSE(Colors::isSystemColor(row.ref));
    }
}

// A system colour code is resolved against the current application palette each time, so the
// expected colours are read from QGuiApplication::palette().
TEST(Colors, SystemColorsFollowThePalette) {
    const QPalette pal = QGuiApplication::palette();
    const int64_t buttonFace = Colors::systemColorCode(Colors::ButtonFace);
    EXPECT_TRUE(Colors::isSystemColor(buttonFace));
    // The flag must still be recognised after the code is narrowed to 32 bits and becomes
    // negative.
    EXPECT_TRUE(Colors::isSystemColor(int32_t(buttonFace))); // as kept in a signed field
    EXPECT_EQ(Colors::fromColorRef(buttonFace), pal.color(QPalette::Button));
    EXPECT_EQ(Colors::fromColorRef(int32_t(buttonFace)), pal.color(QPalette::Button));
    EXPECT_EQ(Colors::fromColorRef(Colors::systemColorCode(Colors::WindowBackground)),
              pal.color(QPalette::Base));
    EXPECT_EQ(Colors::fromColorRef(Colors::systemColorCode(Colors::InfoBackground)),
              pal.color(QPalette::ToolTipBase));
    // Any flagged code without a role of its own falls back to the Window colour, as here with
    // 200.
    EXPECT_EQ(Colors::fromColorRef(Colors::kSystemColorFlag | 200), pal.color(QPalette::Window));
}

// 15 twips make a pixel: 7500 / 15 = 500 and 6555 / 15 = 437. A point is 4/3 pixel: 8.25 gives 11
// and 12 gives 16.
TEST(Geometry, TwipsPixelsAndFonts) {
    EXPECT_EQ(Geometry::twipsToPixels(7500), 500);
    EXPECT_EQ(Geometry::twipsToPixels(6555), 437);
    // 22.5 twips is 1.5 pixels, which rounds to the even 2 rather than up.
    EXPECT_EQ(Geometry::twipsToPixels(22.5), 2); // a half goes to the even pixel
    EXPECT_DOUBLE_EQ(Geometry::pixelsToTwips(11), 165);
    EXPECT_EQ(Geometry::pointsToPixels(8.25), 11);
    EXPECT_EQ(Geometry::pointsToPixels(12), 16);

    const QFont dialog = Fonts::mapFont("MS Sans Serif", 8.25);
    EXPECT_EQ(dialog.pixelSize(), 11);
    const QFont fixed = Fonts::mapFont("Courier New", 9.75, true);
    EXPECT_EQ(fixed.pixelSize(), 13);
    EXPECT_TRUE(fixed.bold());
    EXPECT_EQ(fixed.family(), Fonts::fixedFont().family());
}

// The design's faces become the Liberation faces of their metrics (installed with the program's
// packages), at the design's pixel size; the application draws with the dialog face.
TEST(Fonts, DesignFacesMapToFacesOfTheirMetrics) {
    // Each row gives a design name and size, the face QFontInfo must resolve to, and the pixel
    // size, which is the points converted as above.
    const struct {
        const char* design;
        double points;
        const char* face;
        int pixels;
    } table[] = {
        {"MS Sans Serif", 8.25, "Liberation Sans", 11},
        {"ms sans serif ", 12, "Liberation Sans", 16},
        {"", 8.25, "Liberation Sans", 11},
        {"Tahoma", 9.75, "Liberation Sans", 13},
        {"Courier New", 9, "Liberation Mono", 12},
        {"Lucida Console", 8.25, "Liberation Mono", 11},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.design);
        const QFont font = Fonts::mapFont(row.design, row.points);
        EXPECT_EQ(QFontInfo(font).family(), row.face);
        EXPECT_EQ(font.pixelSize(), row.pixels);
    }
    // The application default font and the QLabel font must already be the dialog face at 11
    // pixels.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "Liberation Sans");
    EXPECT_EQ(QApplication::font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(QApplication::font("QLabel")).family(), "Liberation Sans");
}
