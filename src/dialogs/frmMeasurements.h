#pragma once
// The modal "Measurements" dialog: how the sensor measures (activation, interval, power saving,
// temperature compensation), its sensitivity (gain profile, transmit power, far-range boost) and
// the three filters of its readings. It edits the Workspace only, on OK.
//   frmMeasurements.cpp        controls, opening, visibility, mouse gestures
//   frmMeasurementsGains.cpp   gain presets and the gain-profile editor
//   frmMeasurementsOK.cpp      the checks and the write-back of OK
#include "dialogs/GainEditorLauncher.h"
#include "dialogs/SettingsDialog.h"

class QCheckBox;
class QRadioButton;

class frmMeasurements : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmMeasurements(QWidget* parent = nullptr);

    // The coding of the two compound choices between the lists and the Workspace.
    void DecodeMeasurementActivation();
    void EncodeMeasurementActivation();
    short DecodeTemperatureCompensation();
    void EncodeTemperatureCompensation();
    // A SYNC entry is chosen (no selection counts as streaming, which is none).
    bool IsSyncActivation() const;
    // The activation entry OK works with: the list's, or 12 (streaming) while it has none.
    short ActivationEntry() const;

    void SetWhatsVisibleTemperatureCompensation();
    void SetWhatsVisibleFilters();

    // The gain-profile editor's OK: the six values become the held ones, then ShowGainPreset.
    void ReturnFromCustomGains(short& StartingGain, short& EndingGain, short& BaseStep,
                               short& Increment, int32_t& Ringdown, short& LimitMaxGain);
    // The first preset 0 .. 5 of the model whose five gain values equal `gains`, else 6.
    static short FindGainPreset(short model, const GainValues& gains);
    void ShowGainPreset();
    void ApplyGainPreset(short preset);

    // The six gain values the dialog holds (no control shows them).
    const GainValues& HeldGains() const { return held_; }

    // General
    QGroupBox* fraGeneral = nullptr;
    ChoiceList* cboMeasurementActivation = nullptr;
    MaskedEdit* numSyncLossTime = nullptr;
    QLabel* lblLOS = nullptr;
    QCheckBox* chkFastReply = nullptr;
    QCheckBox* chkMRMode = nullptr;
    ChoiceList* cboLowPower = nullptr;
    MaskedEdit* numMeasurementInterval = nullptr;
    QLabel* lblSeconds = nullptr;
    ChoiceList* cboTemperatureCompensation = nullptr;
    QLabel* picRTInfo = nullptr;
    MaskedEdit* numTempCompOffset = nullptr;
    QLabel* lblTempCompOffset = nullptr;
    QGroupBox* fraRTAveraging = nullptr;
    QRadioButton* optAveraging[2] = {};
    // Sensitivity
    QGroupBox* fraSensitivity = nullptr;
    ChoiceList* cboGainPreset = nullptr;
    QPushButton* cmdGains = nullptr;
    MaskedEdit* numTransmitPulses = nullptr;
    ChoiceList* cboFarRangeBoost = nullptr;
    QCheckBox* chkShortMode = nullptr;
    QCheckBox* chkAutoDrive = nullptr;
    // Filter Options
    QGroupBox* fraFilterOptions = nullptr;
    QLabel* picRejection = nullptr;
    ChoiceList* cboEliminationMode = nullptr;
    QGroupBox* fraXY = nullptr;
    MaskedEdit* numXYMatches = nullptr;
    MaskedEdit* numXYSamples = nullptr;
    QGroupBox* fraFarthestClosest = nullptr;
    MaskedEdit* numCFCount = nullptr;
    QLabel* picSmoothing = nullptr;
    ChoiceList* cboFilteringMode = nullptr;
    QGroupBox* fraAverageSamples = nullptr;
    MaskedEdit* numMeasurements2Average = nullptr;
    QLabel* picRestriction = nullptr;
    ChoiceList* cboOutputLimitingMode = nullptr;
    QGroupBox* fraSlewLimit = nullptr;
    QLabel* lblSlewLimitUnits = nullptr;
    MaskedEdit* numSlewLimit = nullptr;
    QGroupBox* fraSlowFast = nullptr;
    MaskedEdit* numSFMaxSlew = nullptr;
    MaskedEdit* numSFShift = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDesign();
    QWidget* BuildGeneral();
    QWidget* BuildSensitivity();
    QWidget* BuildFilterOptions();
    void Form_Load();

    void cboTemperatureCompensation_SelectionChange();
    void cboGainPreset_SelectionChange();
    void cmdGains_Click();
    void cmdOK_Click();
    bool CheckEntries();
    // The range check of a count that must be at least `minimumWhileOn` while its mode is on.
    bool CheckCount(MaskedEdit* box, short pNumber, const QString& prefix, bool modeOn,
                    double minimumWhileOn = 1);
    void WriteEntries();

    GainValues held_;
    GainValues loaded_;
    short previousGainPreset_ = 0;
    short previousTemperatureCompensation_ = 0;
};
