// The transfer animation driven tick by tick, and one run on its own clock.
#include "diagram/XferProgress.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// row compares with exact equality, so any other shade shows as '?'.
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

// The dots' colours as a row of letters: w white, b blue, g green.
QString row(const XferProgress& x) {
    QString out;
    for (int i = 0; i < XferProgress::DotCount; ++i) {
        const QColor c = x.shpBar(i)->FillColor();
        out += c == kWhite ? 'w' : c == kBlue ? 'b' : c == kGreen ? 'g' : '?';
    }
    return out;
}

// The "space" property names the picture a label shows, for example "iconSensor".
QString space(const QLabel* icon) {
    return icon->property("space").toString();
}

// Ticks until Done; the number of ticks it took (or -1 after 100).
int runToDone(XferProgress& x, QSignalSpy& done) {
    // Done's count is taken first so that earlier emissions in the same spy are not counted.
    // Timer1_Timer is called directly, with no real clock. The tick count is returned when the
    // count rises.
    const qsizetype before = done.count();
    for (int ticks = 1; ticks <= 100; ++ticks) {
        x.Timer1_Timer();
        if (done.count() > before)
            return ticks;
    }
    return -1;
}

} // namespace

// Only the first letter counts, in any case: "w" is the Workspace and "s" the Sensor. The
// Workspace sits right of the Sensor and left of nothing, and the File sits left of the Workspace.
// Direction -1 means the moving picture travels right to left.
TEST(XferProgress, PairsChooseSidesPicturesAndDirectionWhateverTheCase) {
    const struct {
        const char *source, *destination;
        const char *left, *right, *moving;
        int direction;
    } pairs[] = {
        {"sensor", "WORKSPACE", "iconWorkspace", "iconSensor", "iconSensor", -1},
        {"Workspace", "file", "iconFile", "iconWorkspace", "iconWorkspace", -1},
        {"w", "s", "iconWorkspace", "iconSensor", "iconWorkspace", 1},
        {"File", "Workspace", "iconFile", "iconWorkspace", "iconFile", 1},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.source << " -> " << p.destination);
        XferProgress x;
        QSignalSpy done(&x, &XferProgress::Done);
        x.Start(QString::fromLatin1(p.source), QString::fromLatin1(p.destination), 1);
        EXPECT_EQ(done.count(), 0);
        EXPECT_TRUE(x.Timer1->isActive());
        // At speed 1 a tick is 50 ms. The moving picture stays hidden until the first tick.
        EXPECT_EQ(x.Timer1->interval(), 50);
        EXPECT_EQ(space(x.iconLeft), QString::fromLatin1(p.left));
        EXPECT_EQ(space(x.iconRight), QString::fromLatin1(p.right));
        EXPECT_EQ(space(x.iconMove), QString::fromLatin1(p.moving));
        EXPECT_EQ(x.direction(), p.direction);
        EXPECT_TRUE(x.iconMove->isHidden());

        // The sweep: tick k has passed k + 1 dots from the source's side, the moving picture at
        // the last of them.
        for (int k = 0; k < 20; ++k) {
            x.Timer1_Timer();
            // Direction 1 fills from dot 0 upward and -1 from dot 19 downward. With -1 at k = 2,
            // dots 19, 18 and 17 are blue and the picture stands at dot 17.
            const int dot = p.direction == 1 ? k : 19 - k;
            QString expected(20, 'w');
            for (int i = 0; i <= k; ++i)
                expected[p.direction == 1 ? i : 19 - i] = 'b';
            ASSERT_EQ(row(x), expected) << "tick " << k;
            ASSERT_EQ(x.iconMove->x(), x.shpBar(dot)->x());
            ASSERT_FALSE(x.iconMove->isHidden());
        }
        // This 21st tick turns all 20 dots green and hides the moving picture.
        x.Timer1_Timer();
        EXPECT_EQ(row(x), QString(20, 'g'));
        EXPECT_TRUE(x.iconMove->isHidden());
    }
}

// For these pairs Done is emitted within Start itself. The row stays white and Timer1 never
// starts.
TEST(XferProgress, PairsNotAnimatedRaiseDoneInsideStart) {
    const struct {
        const char *source, *destination;
    } refused[] = {{"Sensor", "File"}, {"File", "Sensor"}, {"Xfer", "Workspace"}, {"", "S"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(testing::Message() << r.source << " -> " << r.destination);
        XferProgress x;
        QSignalSpy done(&x, &XferProgress::Done);
        x.Start(QString::fromLatin1(r.source), QString::fromLatin1(r.destination), 1);
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(row(x), QString(20, 'w'));
        EXPECT_TRUE(x.iconMove->isHidden());
        EXPECT_FALSE(x.Timer1->isActive());
    }
}

TEST(XferProgress, EveryRunTakes29TicksAndStartsAtTheFirstDotOfItsSweep) {
    XferProgress x;
    QSignalSpy done(&x, &XferProgress::Done);
    x.Start(QStringLiteral("Sensor"), QStringLiteral("Workspace"), 1);
    // 29 ticks are 20 sweep ticks, 1 green tick and 8 more before Done. After Done, Timer1 stops
    // and the count returns to 0.
    EXPECT_EQ(runToDone(x, done), 29);
    EXPECT_FALSE(x.Timer1->isActive());
    EXPECT_EQ(x.tickCount(), 0);
    EXPECT_EQ(row(x), QString(20, 'g')) << "the green row stays after Done";

    // File to Workspace afterwards: from the left, with the File picture moving.
    x.Start(QStringLiteral("File"), QStringLiteral("Workspace"), 1);
    // A new Start clears the green row back to white.
    EXPECT_EQ(row(x), QString(20, 'w'));
    x.Timer1_Timer();
    EXPECT_EQ(row(x), QStringLiteral("b") + QString(19, 'w'));
    EXPECT_EQ(space(x.iconMove), QStringLiteral("iconFile"));
    EXPECT_EQ(runToDone(x, done), 28) << "29 with the first tick above";
    EXPECT_EQ(done.count(), 2);
}

TEST(XferProgress, StartDuringARunLetsTheCountRunOn) {
    XferProgress x;
    QSignalSpy done(&x, &XferProgress::Done);
    x.Start(QStringLiteral("Workspace"), QStringLiteral("Sensor"), 1);
    for (int i = 0; i < 5; ++i)
        x.Timer1_Timer();
    x.Start(QStringLiteral("Sensor"), QStringLiteral("Workspace"), 2);
    // The count of 5 carries over from the first run instead of returning to 0. Done therefore
    // comes after 29 - 5 = 24 more ticks.
    EXPECT_EQ(x.tickCount(), 5);
    EXPECT_EQ(x.Timer1->interval(), 100) << "speed 2: 100 ms a tick";
    EXPECT_EQ(runToDone(x, done), 24);
}

TEST(XferProgress, RunsOnItsOwnClockAndKeepsItsSize) {
    QWidget window;
    auto* x = new XferProgress(&window);
    x->resize(100, 100);
    // 15135 × 855 twips is 1009 × 57 pixels, kept after resize.
    EXPECT_EQ(x->size(), QSize(15135 / 15, 855 / 15));

    QSignalSpy ticks(x->Timer1, &QTimer::timeout);
    QSignalSpy done(x, &XferProgress::Done);
    x->Start(QStringLiteral("W"), QStringLiteral("F"), 1);
    // 29 ticks of 50 ms take about 1.45 s, well within the 30 s wait. Exactly 29 timeouts are
    // expected before Done.
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(ticks.count(), 29);
    EXPECT_FALSE(x->Timer1->isActive());
}
