// The gain editor's companions: the step table behind a double-click on the graph, the profile
// chooser behind "Set To Standard Profile", and the launcher the Measure dialog opens the editor
// with.
#include "GainEditorFixture.h"
#include "dialogs/GainEditorLauncher.h"
#include "dialogs/GainGraphPicture.h"
#include "dialogs/frmGainTable.h"
#include "dialogs/frmSelectPreset.h"
#include "platform/Numbers.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using M = GainProfileModel;

// Counts circle ops of any colour.
int circlesOf(const GainGraphPicture& g) {
    int n = 0;
    for (const auto& op : g.Ops())
        n += op.kind == GainGraphPicture::Op::Circle ? 1 : 0;
    return n;
}

} // namespace

TEST_F(GainEditorTest, StepTableListsTheCurvesPointsWhileTheGraphShowsThemCircled) {
    const struct {
        short model;
        bool boost;
        short unit;
        GainProfileValues values;
        int rows;
        int firstGain;
        QString distanceHeader;
    } cases[] = {
        {23, false, 5, {5, 5, 100, 10, 100, 0}, 10, 18, "Distance(Meters)"}, // 60 dB
        {24, true, 1, {0, 0, 100, 10, 100, 0}, 23, 3, "Distance(Feet)"},     // 69 dB
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        setModel(c.model, c.unit);
        // The third argument turns on the far range boost.
        frmGainSettings& e = open(c.values, false, c.boost);
        const QString lblRingDown = e.lblRingDown->text();
        int circlesWhileOpen = -1;
        const auto run = ModalDriver::whenShown("frmGainTable", [&](QWidget* w) {
            auto* table = static_cast<frmGainTable*>(w);
            // Circles are counted while the modal table is still open.
            circlesWhileOpen = circlesOf(*e.PicGraph);
            EXPECT_EQ(table->windowTitle(), "Gain Table");
            // One header row comes before the data rows.
            ASSERT_EQ(table->Rows(), c.rows + 1);
            ASSERT_EQ(table->Cols(), 3);
            EXPECT_EQ(table->TextMatrix(0, 0), "Step");
            EXPECT_EQ(table->TextMatrix(0, 1), c.distanceHeader);
            EXPECT_EQ(table->TextMatrix(0, 2), "Gain(dB)");
            for (int row = 1; row <= c.rows; ++row) {
                EXPECT_EQ(table->TextMatrix(row, 0), QString::number(row));
                EXPECT_EQ(table->TextMatrix(row, 2), QString::number(c.firstGain + 3 * (row - 1)));
            }
            EXPECT_TRUE(LayoutCheck::textsWhole(table));
            table->close(); // a close request is "Close"
        });
        // The double-click signal opens the table modally and returns after the table closes.
        Q_EMIT e.PicGraph->DblClick();
        EXPECT_TRUE(run->ran);
        EXPECT_FALSE(run->timedOut);
        // Circles at every point, and at the end of the flat part when it is drawn.
        const int n = e.Model().PointCount();
        EXPECT_EQ(circlesWhileOpen, n + (e.Model().ContinuesToMaxRange() ? 1 : 0));
        // Closing the table removes the circles and leaves the ring-down label as it was.
        EXPECT_EQ(circlesOf(*e.PicGraph), 0);
        EXPECT_EQ(e.lblRingDown->text(), lblRingDown);
        EXPECT_TRUE(e.isVisible());
    }
}

TEST_F(GainEditorTest, StepTableDistancesInTheUnitsFormat) {
    setModel(24, 0); // inches: two decimals
    frmGainSettings& e = open({0, 5, 100, 10, 200, 0});
    QStringList distances;
    ModalDriver::whenShown("frmGainTable", [&](QWidget* w) {
        auto* table = static_cast<frmGainTable*>(w);
        for (int row = 1; row < table->Rows(); ++row)
            distances << table->TextMatrix(row, 1);
        ModalDriver::click(w, "cmdClose");
    });
    Q_EMIT e.PicGraph->DblClick();
    const double cf = gWorkspaceSetup->ConversionFactor();
    // 16 rows: (48 - 3) / 3 + 1.
    ASSERT_EQ(distances.size(), 16); // 63 dB, ending index 5: 3 to 48 dB
    // Row 1 at the ring-down, row 2 one base step on, row 3 a step and an increment further.
    EXPECT_EQ(distances[0], Numbers::fixedText(200 * cf, 2));
    EXPECT_EQ(distances[1], Numbers::fixedText(300 * cf, 2));
    // Worked example: 200 at the ring-down, then 200 + 100 = 300, then 300 + 100 + 10 = 410, each
    // scaled by the conversion factor and shown with two decimals.
    EXPECT_EQ(distances[2], Numbers::fixedText(410 * cf, 2));
}

TEST_F(GainEditorTest, ChooserLoadsTheChosenProfileAndNothingOtherwise) {
    setModel(7);
    // These entry values match no standard profile, so the caption stays "Custom" whenever nothing
    // is loaded.
    const GainProfileValues entry{5, 5, 4000, 17, 30000, 1};

    // OK without a choice, Cancel, and the title bar's close: nothing changes.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        frmGainSettings& e = open(entry);
        const auto run = ModalDriver::whenShown("frmSelectPreset", [&](QWidget* w) {
            auto* chooser = static_cast<frmSelectPreset*>(w);
            EXPECT_EQ(chooser->windowTitle(), "Select Gain Profile");
            // No option is checked when the chooser opens.
            for (QRadioButton* option : chooser->optPreset)
                EXPECT_FALSE(option->isChecked());
            if (way == 0)
                chooser->cmdOK->click();
            else if (way == 1) {
                chooser->optPreset[2]->click();
                chooser->cmdCancel->click();
            } else {
                chooser->optPreset[2]->click();
                chooser->close();
            }
        });
        e.cmdLoadPreset->click();
        EXPECT_TRUE(run->ran);
        EXPECT_EQ(e.CurrentValues(), entry);
        e.timSetCaption_Timer();
        EXPECT_EQ(e.windowTitle(), "Gain Settings - Custom");
    }

    for (int p = 0; p < 6; ++p) {
        SCOPED_TRACE(p);
        frmGainSettings& e = open(entry);
        ModalDriver::whenShown("frmSelectPreset", [&](QWidget* w) {
            auto* chooser = static_cast<frmSelectPreset*>(w);
            // Another option is clicked first, so profile p is chosen by the last click; exactly
            // one option may stay checked.
            chooser->optPreset[size_t((p + 1) % 6)]->click(); // a first choice, then another
            chooser->optPreset[size_t(p)]->click();
            EXPECT_EQ(std::count_if(chooser->optPreset.begin(), chooser->optPreset.end(),
                                    [](QRadioButton* o) { return o->isChecked(); }),
                      1);
            chooser->cmdOK->click();
        });
        e.cmdLoadPreset->click();
        // Limit Max Gain keeps the entry's 1 when a profile is loaded.
        const GainProfileValues expected = preset(p, 1);
        EXPECT_EQ(e.CurrentValues(), expected);
        EXPECT_EQ(e.hscBaseStep->value(), M::ValueToSlider(M::BaseStepSlider, expected.BaseStep));
        EXPECT_EQ(e.hscStepIncrement->value(),
                  M::ValueToSlider(M::StepIncrementSlider, expected.Increment));
        EXPECT_EQ(e.hscRingDown->value(), M::ValueToSlider(M::RingDownSlider, expected.Ringdown));
        e.timSetCaption_Timer();
        // The caption is the one the model gives for the profile it recognises in these values for
        // model 7.
        EXPECT_EQ(e.windowTitle(), M::PresetCaption(M::RecognizePreset(7, expected)));
    }
}

TEST_F(GainEditorTest, LauncherOpensTheEditorAndHandsBackWhatOkReturned) {
    GainEditorLauncher* launcher = GainEditorLauncher::Installed();
    ASSERT_TRUE(launcher);
    setModel(24);
    const GainValues values{1, 2, 300, 40, 1500, 0};

    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        const auto run = ModalDriver::whenShown("frmGainSettings", [&](QWidget* w) {
            auto* e = static_cast<frmGainSettings*>(w);
            // Far range boost on: 69 dB at the top; reference target: no standard profiles.
            EXPECT_EQ(e->cboEndingGainLimit->List(0), "69 dB");
            EXPECT_FALSE(e->cmdLoadPreset->isVisible());
            EXPECT_EQ(e->CurrentValues(), (GainProfileValues{1, 2, 300, 40, 1500, 0}));
            e->hscStepIncrement->setValue(100);
            (ok ? e->cmdOK : e->cmdCancel)->click();
        });
        // The two trues turn on the far range boost and the reference target, as the editor's 69
        // dB top entry and hidden profile button show. OK returns the values with the increment
        // changed to 64 by slider 100; Cancel returns nothing.
        const auto result = launcher->Edit(nullptr, values, true, true);
        EXPECT_TRUE(run->ran);
        EXPECT_FALSE(run->timedOut);
        if (ok) {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, (GainValues{1, 2, 300, 64, 1500, 0}));
        } else {
            EXPECT_FALSE(result);
        }
    }
}
