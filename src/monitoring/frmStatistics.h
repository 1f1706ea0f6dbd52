#pragma once
// "Measurement Statistics": running statistics of the connected sensor's filtered distance,
// polled from the Sensor set-up every millisecond (it never talks to the sensor). A change of
// the cycle count is a new reading; every poll without a target counts as an error. Modes:
// "Continuous", "Limited" (stops at a number of readings) and "Linked to Chart" (the strip
// chart resets and pauses it through RemoteReset and RemotePause).
#include "monitoring/MonitoringWindow.h"
#include "monitoring/StatisticsSampler.h"

class HiResTimer;
class MaskedEdit;
class MyLabel;
class QLabel;
class QPushButton;
class QRadioButton;

class frmStatistics : public MonitoringWindow {
    Q_OBJECT
public:
    enum Mode { Continuous = 0, Limited = 1, LinkedToChart = 2 };

    explicit frmStatistics(QWidget* parent = nullptr);
    ~frmStatistics() override;

    // From the strip chart: act only in "Linked to Chart".
    void RemoteReset();
    void RemotePause(bool pause);
    // Pauses or resumes in any mode.
    void SetPause(bool pause);
    // Back to the stored position, or centred when none is stored.
    void Reinitialize() override;

    int SelectedMode() const { return mode_; }
    const StatisticsSampler& Sampler() const { return sampler_; }

    // Event handlers.
    void cmdPause_Click();
    void cmdResetStats_Click();
    void optMode_Click(int index);
    void cmdClose_Click();
    void numSamples_KeyPress(int& KeyAscii);
    void numSamples_LostFocus();
    // The sampling step (the elapsed time is not used).
    void Timer_Tick(int Milliseconds);

    // Read-outs.
    MyLabel* lblDistance = nullptr;
    MyLabel* lblSamples = nullptr;
    MyLabel* lblErrors = nullptr;
    MyLabel* lblAvg = nullptr;
    MyLabel* lblStdDev = nullptr;
    MyLabel* lblVar = nullptr;
    MyLabel* lblMin = nullptr;
    MyLabel* lblMinDev = nullptr;
    MyLabel* lblMinDevPer = nullptr;
    MyLabel* lblMax = nullptr;
    MyLabel* lblMaxDev = nullptr;
    MyLabel* lblMaxDevPer = nullptr;
    MyLabel* lblRange = nullptr;
    QLabel* lblDistanceUnits[4] = {};
    QLabel* lblError = nullptr;
    QWidget* picDistribution = nullptr;
    QWidget* LineCurrentDistance = nullptr;
    // Mode, sample limit and buttons.
    QRadioButton* optMode[3] = {};
    MaskedEdit* numSamples = nullptr;
    QPushButton* cmdPause = nullptr;
    QPushButton* cmdResetStats = nullptr;
    QPushButton* cmdClose = nullptr;
    HiResTimer* timStatistics = nullptr;

protected:
    void Form_Unload() override;

private:
    void buildControls();
    void Form_Load();
    void ResetStatistics();
    void ClearAccumulators();
    void ShowUnitCaptions();
    void ShowReadings(double distance);
    void PlaceMarker(double distance);
    void StoreSampleLimit();

    StatisticsSampler sampler_;
    int mode_ = -1;
};
