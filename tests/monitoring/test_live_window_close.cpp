// Every way a live window closes: its Close button, its toggle switched off, a close offered by
// the window manager, and the main window's unload of its live windows with a tick still due.
// None crashes, the toggle ends off where the window asked for it, and the window stores its
// place on the way out.
#include "MonitoringFixture.h"
#include "mainwindow/frmMainNew.h"
#include "monitoring/frmLargeDisplay.h"
#include "monitoring/frmStatistics.h"
#include "monitoring/frmStripChart.h"

#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpontaneKeyEvent>

namespace {

// The four ways a live window can close, each run against each of the three windows.
enum class Path { CloseButton, ToggleOff, WindowManager, MainWindowUnload };

struct LiveWindowCase {
    const char* name;
    const char* toggle;
    short topPref, leftPref;
};

const LiveWindowCase kWindows[] = {
    {"frmStatistics", "tbrStatistics", Pref::StatisticsTop, Pref::StatisticsLeft},
    {"frmStripChart", "tbrStripChart", Pref::StripChartTop, Pref::StripChartLeft},
    {"frmLargeDisplay", "tbrLargeDisplay", Pref::LargeDisplayTop, Pref::LargeDisplayLeft},
};

class LiveWindowClose : public MonitoringTest {
protected:
    // Any name other than the first two opens the large display; every window goes into the
    // fixture's list, so TearDown deletes any left alive.
    MonitoringWindow* openByName(const QString& name) {
        QWidget* w = nullptr;
        if (name == "frmStatistics")
            w = open<frmStatistics>();
        else if (name == "frmStripChart")
            w = open<frmStripChart>();
        else
            w = open<frmLargeDisplay>();
        return static_cast<MonitoringWindow*>(w);
    }
    // A tick posted to the window, as a timer due at the moment of the close would deliver it.
    static void postTick(MonitoringWindow* w) {
        // Queued, the tick does not run here but at the next pass over posted events, in settle()
        // after the close, so the handler meets an unloaded window.
        QMetaObject::invokeMethod(
            w,
            [w] {
                if (auto* s = qobject_cast<frmStatistics*>(w))
                    s->Timer_Tick(1);
                else if (auto* c = qobject_cast<frmStripChart*>(w))
                    c->Timer_Tick(25);
                else if (auto* l = qobject_cast<frmLargeDisplay*>(w))
                    l->Timer1_Timer();
            },
            Qt::QueuedConnection);
    }
};

TEST_F(LiveWindowClose, EveryPathUnloadsOnceAndKeepsTheToggleInStep) {
    frmMainNew mainWindowForm; // only its unload of the live windows is used
    gMainForm = &mainWindow;
    const Path paths[] = {Path::CloseButton, Path::ToggleOff, Path::WindowManager,
                          Path::MainWindowUnload};
    for (const LiveWindowCase& c : kWindows) {
        for (Path path : paths) {
            SCOPED_TRACE(std::string(c.name) + " path " + std::to_string(int(path)));
            // Switching the toggle on is itself a recorded call, so the record is cleared after it
            // and only the close path's calls remain.
            mainWindow.calls.clear();
            mainWindow.toggles[c.toggle]->setState(true);
            mainWindow.calls.clear();
            // A zero stored place makes the later check prove that this close wrote the place.
            gPreferences->DoubParameter(c.topPref, 0);
            gPreferences->DoubParameter(c.leftPref, 0);
            live(1000, 1);
            QPointer<MonitoringWindow> w = openByName(c.name);
            // Stored at 15 twips per pixel this gives left 2250 and top 1800.
            w->move(150, 120);
            postTick(w);

            switch (path) {
            case Path::CloseButton:
                w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
                break;
            case Path::ToggleOff:
                mainWindow.toggles[c.toggle]->setState(false);
                break;
            case Path::WindowManager: {
                QCloseEvent e;
                // Marked spontaneous so the event counts as coming from the window system, not
                // from a call to close().
                QSpontaneKeyEvent::setSpontaneous(&e);
                qApp->notify(w, &e); // as delivered from the window system
                break;
            }
            case Path::MainWindowUnload:
                mainWindowForm.UnloadLiveWindows();
                break;
            }
            // Every path hides and unloads the window and removes it from the registry, yet the
            // object lives on until the deferred delete in settle().
            ASSERT_FALSE(w.isNull()); // deleted later, never inside the handler
            EXPECT_TRUE(w->IsUnloaded());
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(WindowRegistry::find(QString::fromLatin1(c.name)), nullptr);
            settle();
            EXPECT_TRUE(w.isNull());

            const std::vector<bool> offOnce = {false};
            // The three window-side paths switch the toggle off exactly once; the main window's
            // unload leaves it alone, so no call is recorded and it stays on.
            EXPECT_EQ(mainWindow.calls[c.toggle],
                      path == Path::MainWindowUnload ? std::vector<bool>{} : offOnce);
            EXPECT_EQ(mainWindow.toggles[c.toggle]->State(), path == Path::MainWindowUnload);
            EXPECT_EQ(gPreferences->DoubParameter(c.topPref), 120 * 15);
            EXPECT_EQ(gPreferences->DoubParameter(c.leftPref), 150 * 15);
        }
    }
}

// Each window opens at its stored place, 3000 and 1500 twips giving (200, 100), and is put back
// there by ReinitializeLiveWindows after being moved.
TEST_F(LiveWindowClose, TheMainWindowPutsOpenWindowsBackInTheirStoredPlaces) {
    frmMainNew mainWindowForm;
    gMainForm = &mainWindow;
    std::vector<MonitoringWindow*> open;
    // The large display is placed only with a stored size.
    gPreferences->DoubParameter(Pref::LargeDisplayWidth, 6000);
    gPreferences->DoubParameter(Pref::LargeDisplayHeight, 3000);
    for (const LiveWindowCase& c : kWindows) {
        gPreferences->DoubParameter(c.topPref, 1500);
        gPreferences->DoubParameter(c.leftPref, 3000);
        open.push_back(openByName(c.name));
        EXPECT_EQ(open.back()->pos(), QPoint(200, 100)) << c.name;
        open.back()->move(10, 20);
    }
    mainWindowForm.ReinitializeLiveWindows();
    for (MonitoringWindow* w : open)
        EXPECT_EQ(w->pos(), QPoint(200, 100)) << w->objectName().toStdString();
}

// With no main window there is no toggle to switch off, yet Close still unloads and the window is
// deleted.
TEST_F(LiveWindowClose, TheCloseButtonStillUnloadsWithoutAMainWindow) {
    gMainForm = nullptr;
    QPointer<MonitoringWindow> w = openByName("frmStatistics");
    w->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_TRUE(w->IsUnloaded());
    settle();
    EXPECT_TRUE(w.isNull());
}

// The settings are checked only after all three windows closed, so they must be written on unload.
TEST_F(LiveWindowClose, UnloadingStoresEachWindowsSettings) {
    auto* stats = open<frmStatistics>();
    stats->optMode[frmStatistics::Limited]->click();
    stats->numSamples->setText("40");
    // The sample count is taken from the text when focus leaves, so the handler is called directly
    // after the text is set.
    stats->numSamples_LostFocus();
    auto* chart = open<frmStripChart>();
    setUnit(DistanceUnitChoice::Counts);
    chart->optMode[1]->click();
    chart->optVertical[1]->click();
    chart->Steps().setStoredMinimum(3000);
    chart->Steps().setStoredMaximum(9000);
    chart->chkStatistics->click();
    chart->cboSpeed->combo()->setCurrentIndex(3);
    auto* display = open<frmLargeDisplay>();
    display->resize(500, 150);
    stats->cmdClose->click();
    chart->cmdClose->click();
    display->cmdClose->click();
    settle();
    EXPECT_EQ(gPreferences->IntParameter(Pref::StatisticsMode), frmStatistics::Limited);
    EXPECT_EQ(gPreferences->LongParameter(Pref::StatisticsSamples), 40);
    EXPECT_EQ(gPreferences->IntParameter(Pref::StripChartMode), 1);
    EXPECT_EQ(gPreferences->IntParameter(Pref::StripChartRangeMode), 1);
    EXPECT_EQ(gPreferences->IntParameter(Pref::StripChartSpeed), 3);
    EXPECT_EQ(gPreferences->DoubParameter(Pref::StripChartRangeMin), 3000);
    EXPECT_EQ(gPreferences->DoubParameter(Pref::StripChartRangeMax), 9000);
    EXPECT_TRUE(gPreferences->BoolParameter(Pref::StripChartStatistics));
    EXPECT_FALSE(gPreferences->BoolParameter(Pref::StripChartNoUnfiltered));
    // The display's 500 by 150 pixels are stored as 7500 by 2250 twips.
    EXPECT_EQ(gPreferences->DoubParameter(Pref::LargeDisplayWidth), 500 * 15);
    EXPECT_EQ(gPreferences->DoubParameter(Pref::LargeDisplayHeight), 150 * 15);
}

} // namespace
