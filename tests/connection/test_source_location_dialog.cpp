// The "Source Location" dialog wears the program's form colour (the preference), its surface
// and its check box alike, as every other window does.
#include "GroupControlFixture.h"
#include "connection/frmSensorSource.h"
#include "services/GlobalObjects.h"
#include "ui/Colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>

namespace {

using SourceLocationDialog = GroupControlFixture;

TEST_F(SourceLocationDialog, TheSurfaceAndTheCheckBoxTakeTheFormColour) {
    const QColor form = Colors::fromColorRef(gFormBackColor);
    ASSERT_NE(form, QApplication::palette().color(QPalette::Window)); // the preference shows
    ASSERT_NE(form, QApplication::palette().color(QPalette::Button));
    frmSensorSource dialog;
    dialog.SetInfo(2, {3, 7}, 1, {7}, kSimPort, 115200);
    dialog.show();
    auto* check = dialog.findChild<QCheckBox*>("chkUseCurrentWorkspace");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(dialog.palette().color(QPalette::Window), form);

    // As drawn: a corner of the surface, and the check box's right end beyond its text.
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, image.height() - 2), form);
    const QRect box = check->geometry();
    ASSERT_LT(check->fontMetrics().horizontalAdvance(check->text()) + 24, box.width());
    EXPECT_EQ(image.pixelColor(box.right() - 1, box.center().y()), form);
}

} // namespace
