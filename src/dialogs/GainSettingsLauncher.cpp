/*
 * Adapts GainEditorLauncher to the frmGainSettings dialog, which lives only for one Edit call.
 */
#include "dialogs/GainSettingsLauncher.h"

#include "dialogs/frmGainSettings.h"

std::optional<GainValues> GainSettingsLauncher::Edit(QWidget* owner, const GainValues& values,
                                                     bool farRangeBoost, bool usingRefTarget) {
    frmGainSettings editor(owner);
    // Init takes the reference-target flag before the boost, the reverse of Edit's order.
    editor.Init(values.StartingGain, values.EndingGain, values.BaseStep, values.Increment,
                values.Ringdown, values.LimitMaxGain, usingRefTarget, farRangeBoost);
    editor.exec();
    // The return code of exec is ignored; an empty Result means Cancel.
    const auto& r = editor.Result();
    if (!r)
        return std::nullopt;
    return GainValues{r->StartingGain, r->EndingGain, r->BaseStep,
                      r->Increment,    r->Ringdown,   r->LimitMaxGain};
}
