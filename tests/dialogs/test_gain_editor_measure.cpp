// The gain editor opened from the Measure dialog: its values come back into the dialog, which
// writes them only on its own OK; the dialog's shown far-range boost reaches the editor.
#include "GainEditorFixture.h"
#include "dialogs/frmMeasurements.h"
#include "dialogs/frmSelectPreset.h"
#include "support/ModalDriver.h"
#include "ui/ChoiceList.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Opens the Measure dialog without blocking, so that the editor and the chooser it opens modally
// can be driven from ModalDriver callbacks.
class GainEditorFromMeasure : public GainEditorTest {
protected:
    frmMeasurements& openMeasure() {
        gWorkspaceSetup->EncodeRawData();
        measure = std::make_unique<frmMeasurements>();
        measure->show();
        measure->activateWindow();
        // The dialog must be the active window before a test clicks it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(measure.get()));
        return *measure;
    }
    static void setGains(const GainProfileValues& v) {
        // Writes the six values to parameters 63 to 67 and 3; each write must return Ok, otherwise
        // the test stops.
        const std::pair<short, double> values[] = {{63, v.StartingGain}, {64, v.EndingGain},
                                                   {65, v.Ringdown},     {66, v.BaseStep},
                                                   {67, v.Increment},    {3, v.LimitMaxGain}};
        for (const auto& [p, value] : values)
            ASSERT_EQ(gWorkspaceSetup->Parameter(p, value), ParameterStatus::Ok) << p;
    }
    // The register image of an encoded copy of the sensor. Comparing images before and after shows
    // whether anything was written, without encoding the sensor itself.
    static std::array<int16_t, clsSensor::RegisterCount> image() {
        clsSensor copy = *gWorkspaceSetup;
        copy.EncodeRawData();
        return copy.RegisterImage;
    }

    std::unique_ptr<frmMeasurements> measure;
};

} // namespace

TEST_F(GainEditorFromMeasure, AdvancedReturnsAStandardProfileThatTheCancelledDialogDoesNotWrite) {
    setModel(24);
    setGains({1, 1, 500, 20, 2000, 1}); // no standard profile
    const auto before = image();
    frmMeasurements& m = openMeasure();
    // Index 6 is what the list shows for these values, which match no standard profile.
    ASSERT_EQ(m.cboGainPreset->ListIndex(), 6);
    ASSERT_TRUE(m.cmdGains->isEnabled());

    const auto run = ModalDriver::whenShown("frmGainSettings", [&](QWidget* w) {
        auto* e = static_cast<frmGainSettings*>(w);
        EXPECT_EQ(e->CurrentValues(), (GainProfileValues{1, 1, 500, 20, 2000, 1}));
        // A nested handler: from inside the editor, the chooser picks profile 2 and presses OK,
        // and then the editor's own OK returns that profile.
        ModalDriver::whenShown("frmSelectPreset", [](QWidget* c) {
            static_cast<frmSelectPreset*>(c)->optPreset[2]->click();
            ModalDriver::click(c, "cmdOK");
        });
        e->cmdLoadPreset->click();
        e->cmdOK->click();
    });
    m.cmdGains->click();
    EXPECT_TRUE(run->ran);
    EXPECT_FALSE(run->timedOut);
    EXPECT_EQ(m.cboGainPreset->ListIndex(), 2);
    const GainProfileValues p = preset(2, 1);
    // GainValues holds base step, increment and ring-down in that order; Limit Max Gain stays 1
    // from the values set earlier.
    EXPECT_EQ(m.HeldGains(),
              (GainValues{p.StartingGain, p.EndingGain, p.BaseStep, p.Increment, p.Ringdown, 1}));

    // Cancelling the dialog leaves the register image unchanged, although it held the editor's
    // values.
    m.cmdCancel->click();
    EXPECT_EQ(image(), before);
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(GainEditorFromMeasure, CustomOpensTheEditorWithTheShownFarRangeBoost) {
    setModel(24);
    setGains(preset(0));
    ASSERT_EQ(gWorkspaceSetup->Parameter(0, 0), ParameterStatus::Ok);
    frmMeasurements& m = openMeasure();
    ASSERT_EQ(m.cboGainPreset->ListIndex(), 0);
    m.cboFarRangeBoost->setListIndex(1); // shown, not yet written

    QString topGain;
    const auto run = ModalDriver::whenShown("frmGainSettings", [&](QWidget* w) {
        auto* e = static_cast<frmGainSettings*>(w);
        topGain = e->cboEndingGainLimit->List(0);
        e->hscBaseStep->setValue(600);
        e->cmdOK->click();
    });
    // Choosing index 6 opens the editor. Since the boost shown in the dialog is passed on, the
    // editor's top gain is 69 dB instead of 63 dB.
    m.cboGainPreset->combo()->setCurrentIndex(6);
    EXPECT_TRUE(run->ran);
    EXPECT_EQ(topGain, "69 dB");
    EXPECT_EQ(m.cboGainPreset->ListIndex(), 6);
    EXPECT_EQ(m.HeldGains().BaseStep,
              GainProfileModel::SliderToValue(GainProfileModel::BaseStepSlider, 600));

    // The dialog's OK writes what the editor returned.
    m.cmdOK->click();
    // Only the dialog's OK writes the held base step to parameter 66.
    EXPECT_EQ(gWorkspaceSetup->Parameter(66), m.HeldGains().BaseStep);
}
