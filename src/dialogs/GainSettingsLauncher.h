#pragma once
// The Measure dialog's way to the gain editor: loads "Gain Settings", initialises it with the
// dialog's six values, shows it modally and hands back what OK returned.
#include "dialogs/GainEditorLauncher.h"

class GainSettingsLauncher : public GainEditorLauncher {
public:
    std::optional<GainValues> Edit(QWidget* owner, const GainValues& values, bool farRangeBoost,
                                   bool usingRefTarget) override;
};
