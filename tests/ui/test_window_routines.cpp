// The window-related shared routines.
#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "ui/Module1Windows.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// Lets googletest print QString values as quoted text when an EXPECT_EQ on them fails.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Names match whatever their case, but only for widgets that are registered and currently shown;
// the near-miss "frmStatistic" fails, so matching is on the whole name.
TEST(WindowRoutines, IsFormVisibleByNameInAnyCase) {
    QWidget w;
    w.setObjectName("frmStatistics");
    // The widget exists but is not in WindowRegistry yet, so it does not count.
    EXPECT_FALSE(Module1::IsFormVisible("frmStatistics")); // not loaded
    WindowRegistry::add(&w);
    EXPECT_FALSE(Module1::IsFormVisible("FRMSTATISTICS")); // loaded, hidden
    w.show();
    EXPECT_TRUE(Module1::IsFormVisible("FRMSTATISTICS"));
    EXPECT_TRUE(Module1::IsFormVisible("frmstatistics"));
    EXPECT_FALSE(Module1::IsFormVisible("frmStatistic"));
    w.hide();
    EXPECT_FALSE(Module1::IsFormVisible("frmStatistics"));
}

// A filter string is pairs of "Description (pattern)" and "pattern" joined by "|";
// DialogNameFilters keeps only the description halves.
TEST(WindowRoutines, DialogFilters) {
    QString f = Module1::AddDialogFilter("", "Master Group Files", "*.grp");
    EXPECT_EQ(f, "Master Group Files (*.grp)|*.grp");
    f = Module1::AddDialogFilter(f, "All Files", "*.*");
    EXPECT_EQ(f, "Master Group Files (*.grp)|*.grp|All Files (*.*)|*.*");
    EXPECT_EQ(Module1::DialogNameFilters(f),
              (QStringList{"Master Group Files (*.grp)", "All Files (*.*)"}));

    QFileDialog dialog;
    Module1::AddDialogFilter(&dialog, "Configuration Files", "*.cfg");
    // On a QFileDialog the ";" between patterns becomes a space: "*.bin;*.txt" shows as "(*.bin
    // *.txt)".
    Module1::AddDialogFilter(&dialog, "Register Lists", "*.bin;*.txt");
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"Configuration Files (*.cfg)", "Register Lists (*.bin *.txt)"}));
}

TEST(WindowRoutines, CenterFormCentresAndColours) {
    // The colour is global, so it is put back at the end; EXPECT failures do not stop the test, so
    // the restore still runs.
    const long saved = gFormBackColor;
    // The lowest byte is read as red and the third as blue, so 0x00FF0000 gives r=0, g=0, b=255,
    // as checked below.
    gFormBackColor = 0x00FF0000; // blue
    QWidget w;
    w.resize(300, 200);
    Module1::CenterForm(&w);
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const QSize f = w.frameGeometry().size();
    // The frame size includes decorations. For a 1920x1080 screen and a 300x200 frame, the
    // top-left is (810, 440).
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(s.left() + (s.width() - f.width()) / 2,
                                                  s.top() + (s.height() - f.height()) / 2));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0, 0, 255));
    gFormBackColor = saved;
}

// A form centred before its layout has sized it is centred again, at its final size, when it is
// first shown; one placed elsewhere in between keeps its place.
TEST(WindowRoutines, CenterFormBeforeTheLayoutCentresAtTheFirstShowing) {
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    auto centred = [&](QWidget& w) {
        const QSize f = w.frameGeometry().size();
        return QPoint(s.left() + (s.width() - f.width()) / 2,
                      s.top() + (s.height() - f.height()) / 2);
    };
    for (bool movedInBetween : {false, true}) {
        QDialog form;
        auto* layout = new QVBoxLayout(&form);
        auto* big = new QWidget;
        big->setFixedSize(500, 400);
        layout->addWidget(big);
        // The layout has not sized the dialog yet, so it is still smaller than its final size
        // here.
        Module1::CenterForm(&form);
        if (movedInBetween)
            form.move(7, 9);
        form.show();
        // Placement happens at the first showing, so geometry is checked only once the window is
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_GE(form.width(), 500);
        if (movedInBetween) {
            EXPECT_EQ(form.pos(), QPoint(7, 9));
        } else {
            EXPECT_EQ(form.frameGeometry().topLeft(), centred(form));
        }
    }
}

TEST(WindowRoutines, CopyControlRectAndPosition) {
    QWidget parent;
    QWidget a(&parent), b(&parent);
    a.setGeometry(10, 20, 30, 40);
    b.setGeometry(1, 2, 3, 4);
    // CopyControlPosition takes the target first and moves b to a's top-left while keeping b's
    // size.
    Module1::CopyControlPosition(&b, &a);
    EXPECT_EQ(b.geometry(), QRect(10, 20, 3, 4));
    // CopyControlRect takes the source first, the reverse order from CopyControlPosition.
    Module1::CopyControlRect(&a, &b);
    EXPECT_EQ(b.geometry(), QRect(10, 20, 30, 40));
}

TEST(WindowRoutines, ClientToScreenTwips) {
    QWidget w;
    w.setGeometry(100, 50, 200, 100);
    w.show();
    // At 15 twips per pixel, 150 and 300 twips are 10 and 20 pixels; the result is the global
    // point, again in twips.
    float x = 150, y = 300; // 10 and 20 pixels
    Module1::ClientToScreenTwips(&w, x, y);
    const QPoint g = w.mapToGlobal(QPoint(10, 20));
    EXPECT_FLOAT_EQ(x, g.x() * 15.0f);
    EXPECT_FLOAT_EQ(y, g.y() * 15.0f);
}

} // namespace
