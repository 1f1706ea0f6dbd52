// The hidden Help item of the diagnostic dump: its command shows the dump window modeless,
// once, over the main window.
#include "MainWindowFixture.h"
#include "maintenance/frmEmailDiag.h"
#include "ui/WindowGate.h"

#include <QPushButton>

namespace {

class DumpItem : public MainWindow {};

QList<QWidget*> dumpWindows() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmEmailDiag" && w->isVisible())
            out << w;
    return out;
}

TEST_F(DumpItem, ShowsTheDumpWindowModelessAndOnlyOnce) {
    load();
    showAndActivate();
    form->timSensorConnected->stop();
    EXPECT_FALSE(form->mnuEmailDiag->isVisible());
    // Without a sensor the tick disables the item: its command does nothing.
    form->timSensorConnected_Timer();
    EXPECT_FALSE(WindowGate::Wanted(form->mnuEmailDiag));
    form->mnuEmailDiag->trigger();
    EXPECT_TRUE(dumpWindows().isEmpty());

    gSensorSetup->SensorConnected(true);
    form->timSensorConnected_Timer();
    ASSERT_TRUE(WindowGate::Wanted(form->mnuEmailDiag));

    form->mnuEmailDiag->trigger();
    ASSERT_EQ(dumpWindows().size(), 1);
    QPointer<QWidget> dump = dumpWindows().front();
    EXPECT_FALSE(dump->isModal());
    EXPECT_EQ(dump->parentWidget(), form.data());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dump));
    form->mnuEmailDiag->trigger();
    EXPECT_EQ(dumpWindows(), QList<QWidget*>{dump.data()});

    // Cancel closes it for good.
    QTest::mouseClick(dump->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dump.isNull(); }, 20000));
}

} // namespace
