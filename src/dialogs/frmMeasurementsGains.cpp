// The Measure dialog's gain presets and the gain-profile editor behind "Advanced...".
#include "dialogs/frmMeasurements.h"

#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/modEnums.h"
#include "sensor/modGainTable.h"
#include "services/GlobalObjects.h"
#include "transport/wdcalc.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"

#include <QPushButton>

// Finds which row of the model's gain table matches the held gains. It compares starting gain,
// ending gain limit, base step and increment directly, and compares the ring-down delay against
// wdcalc::LoWord of the held Ringdown. It returns the first matching row index p, from 0 to
// GainPresetsPerModel - 1. A model outside gGainTable, or no matching row, gives Custom.
short frmMeasurements::FindGainPreset(short model, const GainValues& gains) {
    // The model index comes from a register, so it is range-checked before it is used to index
    // gGainTable.
    if (model < 0 || static_cast<size_t>(model) >= gGainTable.size())
        return GainPresetOption::Custom;
    for (short p = 0; p < GainPresetsPerModel; ++p) {
        const GainTableEntry& e = gGainTable[static_cast<size_t>(model)][static_cast<size_t>(p)];
        // Transmit pulses and limit max gain take no part.
        if (e.StartingGain == gains.StartingGain && e.EndingGainLimit == gains.EndingGain &&
            e.RingDownDelay == wdcalc::LoWord(gains.Ringdown) && e.BaseStep == gains.BaseStep &&
            e.StepIncrement == gains.Increment)
            return p;
    }
    return GainPresetOption::Custom;
}

void frmMeasurements::ShowGainPreset() {
    // Parameter 99 is the model index. The combo shows the matching preset, or Custom.
    const short preset = FindGainPreset(static_cast<short>(gWorkspaceSetup->Parameter(99)), held_);
    cboGainPreset->setListIndex(preset);
    // Recording the shown preset lets cboGainPreset_SelectionChange tell a fresh move to Custom
    // apart from Custom already being shown.
    previousGainPreset_ = preset;
}

// Copies one table row into held_ and puts its transmit pulses into the box. LimitMaxGain is left
// as it was. An index with no row (such as Custom) or an unknown model changes nothing.
void frmMeasurements::ApplyGainPreset(short preset) {
    const short model = static_cast<short>(gWorkspaceSetup->Parameter(99));
    if (preset < 0 || preset >= GainPresetsPerModel || model < 0 ||
        static_cast<size_t>(model) >= gGainTable.size())
        return; // "Custom" has no row
    const GainTableEntry& e = gGainTable[static_cast<size_t>(model)][static_cast<size_t>(preset)];
    held_.StartingGain = e.StartingGain;
    held_.EndingGain = e.EndingGainLimit;
    held_.Ringdown = static_cast<uint16_t>(e.RingDownDelay); // the register's unsigned word
    held_.BaseStep = e.BaseStep;
    held_.Increment = e.StepIncrement;
    // Transmit pulses go to the box, not to held_. The box is range-checked and written as
    // parameter 30 on OK.
    numTransmitPulses->setText(QString::number(e.TransmitPulses));
}

// Stores the editor's six values in held_, then re-matches them against the table. Gains that
// equal a table row therefore show that preset rather than Custom.
void frmMeasurements::ReturnFromCustomGains(short& StartingGain, short& EndingGain, short& BaseStep,
                                            short& Increment, int32_t& Ringdown,
                                            short& LimitMaxGain) {
    held_.StartingGain = StartingGain;
    held_.EndingGain = EndingGain;
    held_.BaseStep = BaseStep;
    held_.Increment = Increment;
    held_.Ringdown = Ringdown;
    held_.LimitMaxGain = LimitMaxGain;
    ShowGainPreset();
}

// Moving to Custom from another preset opens the editor. Any other choice is passed to
// ApplyGainPreset, which ignores indexes outside the table rows.
void frmMeasurements::cboGainPreset_SelectionChange() {
    const short chosen = static_cast<short>(cboGainPreset->ListIndex());
    if (chosen == GainPresetOption::Custom && previousGainPreset_ != GainPresetOption::Custom) {
        // This is set before the editor opens. cmdGains_Click then ends in ShowGainPreset, which
        // replaces it with whatever preset the held gains match.
        previousGainPreset_ = GainPresetOption::Custom;
        cmdGains_Click();
        return;
    }
    ApplyGainPreset(chosen);
    previousGainPreset_ = chosen;
}

// Opens the advanced gain editor on held_. It does nothing when no editor is installed. When
// parameter 115 of the sensor setup is nonzero, it only warns.
void frmMeasurements::cmdGains_Click() {
    GainEditorLauncher* editor = GainEditorLauncher::Installed();
    if (!editor)
        return;
    if (gSensorSetup->Parameter(115) != 0) {
        Module1::ShowWarning(
            BoxError, QStringLiteral("Gain Settings"),
            QStringLiteral(
                "Advanced Gain Settings not available with sensor setup for non-linear output."));
        return;
    }
    // Far-range boost counts as on at list index 1. Both flags are passed to the editor.
    const bool farRangeBoost = cboFarRangeBoost->ListIndex() == 1;
    const bool usingRefTarget =
        cboTemperatureCompensation->ListIndex() == TemperatureCompensationOption::ReferenceTarget;
    // An empty result (the editor was cancelled) leaves held_ unchanged.
    if (auto values = editor->Edit(this, held_, farRangeBoost, usingRefTarget))
        ReturnFromCustomGains(values->StartingGain, values->EndingGain, values->BaseStep,
                              values->Increment, values->Ringdown, values->LimitMaxGain);
    // This runs on every path past the checks. A cancelled Custom choice therefore falls back to
    // the preset that the unchanged gains match.
    ShowGainPreset();
}
