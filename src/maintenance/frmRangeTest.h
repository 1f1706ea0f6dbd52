#pragma once
// "Sensor Target Range Test": cuts a distance range of the connected sensor into windows one
// inch long, narrows the sensor's measuring window (its RAM copy, registers 263 and 264) to each
// in turn, polls the live block and reports for every window in which a target shows up its
// strength, optionally the distances, and their statistics. It changes only the sensor's RAM
// copy and ends every scan with the reset command, so the sensor runs its stored set-up again.
//
// The scan runs inside Start's click handler and yields to the message loop after every read
// that does not finish a window; the cyclic read task is paused for the whole scan. While it
// runs, Stop is the only way out: Esc and a close from the window manager do nothing.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class MaskedEdit;
class clsStatistics;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmRangeTest : public QDialog {
    Q_OBJECT
public:
    explicit frmRangeTest(QWidget* parent = nullptr);
    ~frmRangeTest() override;

    // 0 ready, 1 running, 2 done; any other value changes nothing.
    void SetRangeTestState(short state);
    short RangeTestState() const { return state_; }
    // Appends to the report as it is (no line break added).
    void AppendRangeResult(const QString& text);
    // The report as written, lines ending in CR LF.
    QString Results() const { return results_; }

    void cmdStart_Click();
    void cmdStop_Click();
    void cmdRepeat_Click();
    void cmdExit_Click();
    // A key typed in a range box: Esc undoes every edit of the box, Enter moves on as Tab.
    void HandleNumberFieldKey(MaskedEdit* box, int& KeyAscii);

protected:
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildDesign();
    void Form_Load();
    // Validation when a range box loses the focus to another control of the window.
    void numScanMin_LostFocus();
    void numScanMax_LostFocus();
    void Refuse(MaskedEdit* box, const QString& message, const QString& acceptedText);
    // The scan; returns when the ending steps are done.
    void RunScan();
    void EndingSteps();
    // One window's report (hits over `reads`, its samples and statistics).
    QString WindowReport(const QString& label, int hits, int reads) const;
    QString Format(double value) const;

    QGroupBox* fraRange = nullptr;
    MaskedEdit* numScanMin = nullptr;
    MaskedEdit* numScanMax = nullptr;
    QLabel* lblUnits3 = nullptr;
    QLabel* lblUnits4 = nullptr;
    QCheckBox* chkShowSamples = nullptr;
    QGroupBox* fraTesting = nullptr;
    QLineEdit* txtMin = nullptr;
    QLabel* lblUnits1 = nullptr;
    QLabel* lblTo = nullptr;
    QLineEdit* txtMax = nullptr;
    QLabel* lblUnits2 = nullptr;
    QLabel* lblQualify = nullptr;
    QPlainTextEdit* txtResults = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdRepeat = nullptr;
    QPushButton* cmdExit = nullptr;

    short state_ = 0;
    bool stop_ = false;
    bool validating_ = false;
    QString acceptedMin_;
    QString acceptedMax_;
    QString unitAbr_;
    QString distanceFormat_;
    QString statisticsFormat_;
    double scanLimit_ = 0;
    QString results_;
    // The run's register buffer, indexed by register number, and its samples (1 .. hits).
    std::array<int16_t, 1025> regs_{};
    std::array<double, 101> samples_{};
    std::unique_ptr<clsStatistics> stats_;
};
