#pragma once
// How the Measure dialog reaches the gain-profile editor without knowing its window: the
// editor's side installs a launcher when the program starts (beside the table of windows).
// While none is installed the Measure dialog offers no editor.
#include <cstdint>
#include <optional>

class QWidget;

// The six gain values the Measure dialog holds while it is open, in the editor's order.
struct GainValues {
    short StartingGain = 0; // starting-gain list index 0..5 (parameter 63)
    short EndingGain = 0;   // ending-gain-limit list index 0..5 (64)
    short BaseStep = 0;     // base step (66)
    short Increment = 0;    // step increment (67)
    int32_t Ringdown = 0;   // ring-down delay (65)
    short LimitMaxGain = 0; // 0 "Disabled", 1 "Enabled" (3)

    friend bool operator==(const GainValues&, const GainValues&) = default;
};

class GainEditorLauncher {
public:
    virtual ~GainEditorLauncher() = default;

    // Shows the editor modally over `owner`, started from `values`; `farRangeBoost` is the
    // far-range boost the dialog shows (not the Workspace's), `usingRefTarget` true while the
    // dialog's temperature compensation is "Reference Target". The six values on OK, nullopt
    // on Cancel.
    virtual std::optional<GainValues> Edit(QWidget* owner, const GainValues& values,
                                           bool farRangeBoost, bool usingRefTarget) = 0;

    // The launcher in use, nullptr while none is installed.
    static GainEditorLauncher* Installed();
    // Installs `launcher` (not owned; nullptr removes it) and returns the one it replaces.
    static GainEditorLauncher* Install(GainEditorLauncher* launcher);
};
