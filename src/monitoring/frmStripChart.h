#pragma once
// "Distance Chart": the connected sensor's filtered and raw distance against time, with the
// minimum, mean and maximum of the readings on request, polled from the Sensor set-up every
// 25 ms (it never talks to the sensor). Chart modes "StripChart", "Oscilloscope" and
// "Single Pass"; vertical scalings "Sensor", "Manual" (edited limits, zoom and centre) and
// "Automatic"; four speeds; pause and reset. While the statistics window is shown, every
// restart, pause and resume is passed on to it. The step itself is StripChartSteps.
#include "monitoring/ChartControl.h"
#include "monitoring/MonitoringWindow.h"
#include "monitoring/StripChartSteps.h"

#include <memory>

class ChoiceList;
class ColorBox;
class HiResTimer;
class ImageControl;
class PictureButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class StripChart;

class frmStripChart : public MonitoringWindow {
    Q_OBJECT
public:
    explicit frmStripChart(QWidget* parent = nullptr);
    ~frmStripChart() override;

    // Paused, or a single pass has finished.
    bool IsPaused() const;
    void Reinitialize() override;
    // The legend of the traces from the last step.
    void SetDisplayedData();

    // Restart in chart mode 0 to 2, or -1 for the current one; the timer is stopped meanwhile.
    void RestartChart(int mode);
    void SetVerticalRange(double minimum, double maximum);
    void ApplyChartSpeed();
    void SetTraceColorsNormal() { steps_->SetTraceColorsNormal(); }
    void SetTraceColorsNoTarget() { steps_->SetTraceColorsNoTarget(); }
    void SetTraceColorsComplete() { steps_->SetTraceColorsComplete(); }
    void SetTraceStyles() { steps_->SetTraceStyles(); }

    StripChartSteps& Steps() { return *steps_; }
    int SelectedMode() const { return mode_; }

    // Event handlers.
    void optMode_Click(int index);
    void optVertical_Click(int index);
    void cmdReset_Click();
    void cmdPause_Click();
    void chkNoUnfiltered_Click();
    void chkStatistics_Click();
    void cboSpeed_SelectionChange();
    void picMaxRange_Click();
    void picMinRange_Click();
    void SftButtonZoomPlus_Click();
    void SftButtonZoomMinus_Click();
    void SftButtonCenterData_Click();
    void cmdClose_Click();
    void Timer_Tick(int Milliseconds);

    StripChart* Strip1 = nullptr;
    ImageControl* picMaxRange = nullptr;
    ImageControl* picMinRange = nullptr;
    PictureButton* SftButtonZoomPlus = nullptr;
    PictureButton* SftButtonCenterData = nullptr;
    PictureButton* SftButtonZoomMinus = nullptr;
    QRadioButton* optMode[3] = {};
    QRadioButton* optVertical[3] = {};
    QLabel* lblVrange = nullptr;
    ChoiceList* cboSpeed = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdPause = nullptr;
    ColorBox* picFilteredData = nullptr;
    QLabel* lblFilteredData = nullptr;
    QLabel* lblNoUnfiltered = nullptr;
    QCheckBox* chkNoUnfiltered = nullptr;
    ColorBox* picUnfilteredData = nullptr;
    QLabel* lblUnfilteredData = nullptr;
    QCheckBox* chkStatistics = nullptr;
    QLabel* lblDataQuality = nullptr;
    QPushButton* cmdClose = nullptr;
    HiResTimer* timChart = nullptr;

protected:
    void Form_Unload() override;

private:
    void buildControls();
    void Form_Load();
    void ShowVerticalButtons();
    void ShowVerticalRangeText();
    // Restart with the paused state cleared, and the same to a shown statistics window.
    void RestartAndResume(int mode);
    void EditLimit(short parameter, ImageControl* picture);
    void setPaused(bool paused);

    std::unique_ptr<ChartControl> control_;
    std::unique_ptr<StripChartSteps> steps_;
    int mode_ = 0;
};
