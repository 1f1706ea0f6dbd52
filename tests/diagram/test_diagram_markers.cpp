// Markers: placement by position codes, visibility, headers, and the click sources.
#include "diagram/DiagramPictures.h"
#include "diagram/MarkerPlacement.h"
#include "diagram/PictureBox.h"
#include "diagram/clsLabelAndMarker2.h"
#include "diagram/clsMarker2.h"
#include "ui/MyLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using DiagramPictures::Pointing;

// The marker holds the glyph and the label from the start; a header is attached only by the tests
// that need one. All three controls are children of window, which deletes them.
class Markers : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(900, 300);
        glyph = new PictureBox(&window);
        glyph->setPicture(DiagramPictures::Pennant(Pointing::Down)); // 195 x 300 twips
        label = new MyLabel(&window);
        header = new MyLabel(&window);
        marker.setMark(glyph);
        marker.setLabel(label);
    }
    // Removes the measuring function a test installed, so fixed sizes do not leak into later
    // tests.
    void TearDown() override { MarkerPlacement::SetMeasure(nullptr); }

    // Every caption measures as the given size (twips).
    static void fixedSizes(QSizeF labelSize, QSizeF headerSize, const MyLabel* headerLabel) {
        // Replaces caption measurement: the given header label measures as headerSize, and every
        // other label as labelSize.
        MarkerPlacement::SetMeasure([=](const MyLabel& l, const QString&) {
            return &l == headerLabel ? headerSize : labelSize;
        });
    }

    QWidget window;
    PictureBox* glyph = nullptr;
    MyLabel* label = nullptr;
    MyLabel* header = nullptr;
    clsMarker2 marker;
};

} // namespace

// Glyph left is 5000 − 97 = 4903 and top is 1000 − 150 = 850. Codes 0 and 1 centre the text above
// or below the glyph. Codes 2 and 3 keep a 2-twip gap to the left or right and centre it
// vertically. Codes 4 and 5 sit 15 right of the glyph, at 4903 + 195 + 15 = 5113, aligned to its
// top or bottom (1150 − 195 = 955). Codes 6 and 7 do the same on the left.
TEST_F(Markers, GlyphCentredAndTextsPlacedByTheirCodes) {
    marker.setHeader(header);
    fixedSizes(QSizeF(500, 195), QSizeF(800, 195), header);
    marker.setCenterX(5000);
    marker.setCenterY(1000);
    // Glyph 195 x 300 at (5000, 1000): left 4903, top 850.
    const struct {
        int code;
        float labelLeft, labelTop, headerLeft, headerTop;
    } cases[] = {
        {0, 4903 + 97 - 250, 850 - 195, 4903 + 97 - 400, 850 - 195},
        {1, 4903 + 97 - 250, 1150, 4903 + 97 - 400, 1150},
        {2, 4903 - 500 - 2, 850 + 150 - 97, 4903 - 800 - 2, 850 + 150 - 97},
        {3, 4903 + 195 + 2, 850 + 150 - 97, 4903 + 195 + 2, 850 + 150 - 97},
        {4, 5113, 850, 5113, 850},
        {5, 5113, 955, 5113, 955},
        {6, 4903 - 500 - 15, 850, 4063, 850}, // a header keeps 40 twips, a label 15
        {7, 4903 - 500 - 15, 955, 4063, 955},
    };
    for (const auto& c : cases) {
        marker.setLabelPosition(c.code);
        marker.setHeaderPosition(c.code);
        // The second argument is the show-headers setting; the tests below show that with false,
        // placement hides the header.
        MarkerPlacement::PlaceMarker(marker, true);
        EXPECT_FLOAT_EQ(glyph->Left(), 4903);
        EXPECT_FLOAT_EQ(glyph->Top(), 850);
        EXPECT_FLOAT_EQ(label->MyLeft(), c.labelLeft) << "code " << c.code;
        EXPECT_FLOAT_EQ(label->MyTop(), c.labelTop) << "code " << c.code;
        EXPECT_FLOAT_EQ(label->MyWidth(), 500);
        EXPECT_FLOAT_EQ(label->MyHeight(), 195);
        EXPECT_FLOAT_EQ(header->MyLeft(), c.headerLeft) << "code " << c.code;
        EXPECT_FLOAT_EQ(header->MyTop(), c.headerTop) << "code " << c.code;
    }

    // A code outside the table sizes the text but leaves its place.
    marker.setLabelPosition(8);
    marker.setHeaderPosition(-1);
    fixedSizes(QSizeF(600, 390), QSizeF(300, 195), header);
    MarkerPlacement::PlaceMarker(marker, true);
    EXPECT_FLOAT_EQ(label->MyLeft(), 4903 - 500 - 15);
    EXPECT_FLOAT_EQ(label->MyWidth(), 600);
    EXPECT_FLOAT_EQ(label->MyHeight(), 390);
    EXPECT_FLOAT_EQ(header->MyLeft(), 4063);
    EXPECT_FLOAT_EQ(header->MyWidth(), 300);
}

// A left-pointing pennant is 300 by 195, so the glyph sits at 5000 − 150 = 4850 and 1000 − 97 =
// 903; code 3 puts the label at 4850 + 300 + 2 = 5152, centred to the same top of 903.
TEST_F(Markers, HorizontalGlyphWithItsLabelOnTheRight) {
    glyph->setPicture(DiagramPictures::Pennant(Pointing::Left)); // 300 x 195 twips
    fixedSizes(QSizeF(500, 195), QSizeF(), nullptr);
    marker.setCenterX(5000);
    marker.setCenterY(1000);
    marker.setLabelPosition(3);
    marker.setHeaderPosition(6); // no header: ignored
    MarkerPlacement::PlaceMarker(marker, true);
    EXPECT_FLOAT_EQ(glyph->Left(), 4850);
    EXPECT_FLOAT_EQ(glyph->Top(), 903);
    EXPECT_FLOAT_EQ(label->MyLeft(), 5152);
    EXPECT_FLOAT_EQ(label->MyTop(), 903);
    EXPECT_FLOAT_EQ(header->MyLeft(), 0); // not the marker's: untouched
}

// No measuring function is installed here, so the real font metrics are used; one pixel counts as
// 15 twips.
TEST_F(Markers, TwoLineCaptionMeasuresAllLinesAndTheWidestLine) {
    label->setCaption(QStringLiteral("10.00 VDC\r\n20.00 mA"));
    marker.setLabelPosition(3);
    MarkerPlacement::PlaceMarker(marker, true);
    const QFontMetrics fm(label->label()->font());
    const int lineWidth = std::max(fm.boundingRect(QStringLiteral("10.00 VDC")).width(),
                                   fm.boundingRect(QStringLiteral("20.00 mA")).width());
    EXPECT_GE(label->MyHeight(), 2 * fm.height() * 15);
    EXPECT_LT(label->MyHeight(), 3 * fm.height() * 15);
    EXPECT_NEAR(label->MyWidth(), lineWidth * 15, 15);
    // The label shows both lines whole at that size.
    EXPECT_LE(label->label()->sizeHint().width(), label->width());
    EXPECT_LE(label->label()->heightForWidth(label->width()), label->height());
}

TEST_F(Markers, VisibleAndHeadersWithAndWithoutThePreference) {
    // Without a header, Visible touches glyph and label only.
    header->show();
    marker.setVisible(false);
    EXPECT_FALSE(marker.Visible());
    EXPECT_TRUE(glyph->isHidden());
    EXPECT_FALSE(label->MyVisible());
    EXPECT_TRUE(header->MyVisible());

    // Once attached, the header follows setVisible, but placement with headers off hides it again.
    marker.setHeader(header);
    EXPECT_TRUE(marker.HasHeader());
    marker.setVisible(true);
    EXPECT_TRUE(header->MyVisible());
    MarkerPlacement::PlaceMarker(marker, false); // headers off: hidden after placement
    EXPECT_FALSE(header->MyVisible());
    EXPECT_TRUE(label->MyVisible());
    marker.setVisible(true); // shows it again until the next placement
    EXPECT_TRUE(header->MyVisible());
    MarkerPlacement::PlaceMarker(marker, true); // never shows a hidden header
    // Once hidden, the header stays hidden after placement even with headers on.
    header->setMyVisible(false);
    MarkerPlacement::PlaceMarker(marker, true);
    EXPECT_FALSE(header->MyVisible());
    // Visible reads what was set, whatever happened to the controls.
    glyph->hide();
    EXPECT_TRUE(marker.Visible());
}

// Clicks on the label, the header and the glyph all raise Fire; the flags tell which one was
// clicked, and Y holds the click's y in twips.
TEST_F(Markers, ClickSourcesTellWhereAClickCameFrom) {
    window.show();
    label->setCaption(QStringLiteral("12.00 Inches"));
    label->setMyLeft(3000);
    label->setMyWidth(1500);
    label->setMyHeight(300);
    header->setCaption(QStringLiteral("Setpoint"));
    header->setMyLeft(6000);
    header->setMyWidth(1500);
    header->setMyHeight(300);
    glyph->move(10, 5);

    clsLabelAndMarker2 bare;
    bare.Init(label, glyph);
    EXPECT_FALSE(bare.HasHeader());

    clsLabelAndMarker2 source;
    source.Init(label, glyph, header);
    EXPECT_TRUE(source.HasHeader());
    EXPECT_FALSE(source.FromLabel());
    EXPECT_FALSE(source.FromHeader());
    // Before any click neither flag is set and Y is 0.
    EXPECT_EQ(source.Y(), 0);
    QSignalSpy fire(&source, &clsLabelAndMarker2::Fire);
    QSignalSpy right(&source, &clsLabelAndMarker2::FireRight);

    QTest::mouseClick(label->label(), Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(fire.count(), 1);
    EXPECT_TRUE(source.FromLabel());
    EXPECT_FALSE(source.FromHeader());
    EXPECT_FLOAT_EQ(source.Y(), 7 * 15);

    QTest::mouseClick(header->label(), Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_EQ(fire.count(), 2);
    EXPECT_FALSE(source.FromLabel());
    EXPECT_TRUE(source.FromHeader());
    EXPECT_FLOAT_EQ(source.Y(), 3 * 15);

    // A click on the glyph clears both flags.
    QTest::mouseClick(glyph, Qt::LeftButton, {}, QPoint(4, 9));
    EXPECT_EQ(fire.count(), 3);
    EXPECT_FALSE(source.FromLabel());
    EXPECT_FALSE(source.FromHeader());
    EXPECT_FLOAT_EQ(source.Y(), 9 * 15);

    // A right click raises FireRight alone and keeps Y and where the last click came from.
    QTest::mouseClick(label->label(), Qt::RightButton, {}, QPoint(5, 11));
    QTest::mouseClick(glyph, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(right.count(), 2);
    EXPECT_EQ(fire.count(), 3);
    EXPECT_FLOAT_EQ(source.Y(), 9 * 15);
    EXPECT_FALSE(source.FromLabel());
    // The source without a header never reports one.
    EXPECT_FALSE(bare.FromHeader());
}
