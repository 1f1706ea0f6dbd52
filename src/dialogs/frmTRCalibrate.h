#pragma once
// The reference target calibration wizard: works directly on the connected sensor's registers.
// Step 1 puts the sensor into a test set-up and checks that the reference target's average lies
// inside its model's window; step 2 puts the sensor's own set-up back, writes the average as
// the reference distance (register 39) and lets the user trim it in counts while watching the
// reference-target status. Finish keeps the calibration; Cancel, Esc and a close request put
// back registers 0 to 8 and 39.
//
// While one of the wizard's own register requests waits, its commands do nothing; live samples
// keep arriving through NewData and ErrorInData.
//
// Layout in frmTRCalibrateLayout.cpp, behaviour in frmTRCalibrate.cpp.
#include "services/clsStatistics.h"

#include <QDialog>
#include <array>
#include <cstdint>

class ChoiceList;
class MyLabel;
class PictureButton;
class ProgressBar;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTRCalibrate : public QDialog {
    Q_OBJECT
public:
    // Opens the wizard: reads the entry registers and sets up step 1 before the window shows.
    explicit frmTRCalibrate(QWidget* parent = nullptr);
    ~frmTRCalibrate() override;

    // 0 ready, 1 the entry registers could not be read, 2 step 1 could not be set up.
    int LoadOutcome() const { return loadOutcome_; }
    // 0 until step 1 has been set up, then 1 or 2.
    int CurrentStep() const { return step_; }
    bool Verified() const { return verified_; }
    bool LimitsRemoved() const { return limitsRemoved_; }
    double LowLimit() const { return lowLimit_; }
    double HighLimit() const { return highLimit_; }
    double AverageDistance() const { return averageDistance_; }
    int32_t RampEndCount() const { return rampEndCount_; }
    // True while one of the wizard's register requests waits.
    bool Busy() const { return busy_ > 0; }

    QGroupBox* fraRefTarget = nullptr;
    ChoiceList* cboStartingGain = nullptr;
    QLineEdit* txtStartRefTarget = nullptr;
    ProgressBar* pbPulseWidth1 = nullptr;
    MyLabel* lblHiLimit = nullptr;
    MyLabel* lblTarget = nullptr;
    MyLabel* lblLowLimit = nullptr;
    QCheckBox* chkLimitRange = nullptr;
    QGroupBox* fraCalibrate = nullptr;
    PictureButton* butUp = nullptr;
    PictureButton* butDown = nullptr;
    QLabel* lblx10 = nullptr;
    QLineEdit* txtCalDistance = nullptr;
    ProgressBar* pbPulseWidth2 = nullptr;
    MyLabel* lblRefStatus = nullptr;
    QGroupBox* fraStatistics = nullptr;
    QLineEdit* txtStatsMin = nullptr;
    QLineEdit* txtStatsMax = nullptr;
    QLineEdit* txtStatsRange = nullptr;
    QLineEdit* txtStatsSD = nullptr;
    QLineEdit* txtStatsErrors = nullptr;
    QPushButton* cmdResetStats = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdDone = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The window's design size, twips.
    static constexpr int DesignWidth = 7845;
    static constexpr int DesignHeight = 3495;

    // Lamp and bar colours (COLORREF).
    static constexpr long LampGreen = 0x0000FF00L;
    static constexpr long LampRed = 0x000000FFL;
    static constexpr uint32_t BarRed = 0x000000FFu;
    static constexpr uint32_t BarGreen = 0x0000F000u;
    static constexpr uint32_t BarBlue = 0x00F00000u;

public Q_SLOTS:
    // A completed cyclic read; the values are in gSensorSetup's live parameters.
    void NewData();
    // A failed cyclic read.
    void ErrorInData();

public:
    // Esc (and a close request, through QDialog) runs Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Working register block 0 to 39, as the transport reads and writes it.
    using Block = std::array<int16_t, 40>;

    void BuildDesign();
    void Form_Load();
    void Form_Activate();

    bool ReadEntrySettings();
    bool GotoStep(int n);
    bool SetupStep1();
    bool SetupStep2();
    enum class Trim { Done, Failed, Unchanged };
    Trim AdjustReferenceDistance(int step);
    bool RestoreEntryRegisters();
    bool RestoreEntrySettings();

    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmdDone_Click();
    void cmdCancel_Click();
    void cmdResetStats_Click();
    void chkLimitRange_Click();
    void cboStartingGain_Click();
    void trimMouseDown(int Shift);
    void trimClick(int sign);
    // Applies the check box's state: writes registers 7 and 8 from the window or the entry copy.
    void ApplyLimitRange();

    // The working register r as the unsigned count it is.
    uint16_t word(int r) const { return static_cast<uint16_t>(work_[r]); }
    void setWord(int r, uint32_t value) { work_[r] = static_cast<int16_t>(value & 0xFFFF); }
    bool readRegisters(int first, int count, Block& block);
    bool writeRegisters(int first, int count, const Block& block);

    void showStep(int n);
    void setLamp(MyLabel* lamp, bool green);
    void showBar(ProgressBar* bar, int value, uint32_t okColor);
    QString distanceText(double value) const;
    // Closes the wizard without touching the sensor.
    void closeWizard();

    Block work_{};
    Block entry_{};
    int step_ = 0;
    int loadOutcome_ = 0;
    bool verified_ = false;
    bool resetRequest_ = false;
    double averageDistance_ = 0;
    double lowLimit_ = 0;
    double highLimit_ = 0;
    bool limitsRemoved_ = false;
    int trimStep_ = 1;
    int16_t intervalCount_ = 0;
    int32_t rampEndCount_ = 0;
    int decimals_ = 2;
    clsStatistics stats_;

    int busy_ = 0;
    bool activated_ = false;
    bool closing_ = false;
    int shownGainIndex_ = 0;
};
