// Every window of the program, opened by name as the program opens it, shows its captions and
// texts whole. A window added to the table of windows is checked here without a test of its own.
#include "mainwindow/MainWindowFixture.h"
#include "platform/Clock.h"
#include "support/LayoutCheck.h"
#include "ui/WindowTable.h"

namespace {

class EveryWindow : public MainWindow {};

TEST_F(EveryWindow, ShowsEveryCaptionAndTextWhole) {
    // Windows that pause at their first showing (the web update's status lines) do so on
    // virtual time.
    Clock::Manual clock;
    Wait::VirtualTime virtualTime(clock);
    // The main window first, loaded as the start procedure loads it: its load creates the global
    // objects and reads the preferences the other windows use.
    const QString mainName = QStringLiteral("frmMainNew");
    ASSERT_TRUE(WindowTable::contains(mainName));
    form = qobject_cast<frmMainNew*>(WindowTable::create(mainName));
    ASSERT_TRUE(form);
    gMainForm = form;
    form->Form_Load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_TRUE(LayoutCheck::textsWhole(form));

    for (const QString& name : WindowTable::names()) {
        if (name == mainName)
            continue;
        SCOPED_TRACE(name.toStdString());
        QPointer<QWidget> window = WindowTable::create(name, form);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isWindow());
        window->show();
        // A window may close itself at its first showing (the calibration wizard, which finds
        // no sensor here); its own tests check its texts.
        const bool settled = QTest::qWaitFor([&] {
            return !window || !window->isVisible() ||
                   (window->windowHandle() && window->windowHandle()->isExposed());
        });
        EXPECT_TRUE(settled);
        if (window && window->isVisible()) {
            EXPECT_TRUE(LayoutCheck::textsWhole(window));
        }
        if (window)
            window->hide();
        delete window.data();
    }
}

} // namespace
