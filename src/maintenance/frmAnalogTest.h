#pragma once
// "Output Test": drives the connected sensor's outputs by hand to check wiring and meters. It
// ramps the 0-10 V or the 4-20 mA output in steps, or switches output 1 or 2 on and off,
// holding each state for a set time, and shows the value on a meter or a transistor picture.
// Opening it puts the outputs under manual control and sets them to zero; leaving it resets the
// sensor, which then runs its stored set-up again. Write failures are not reported.
//
// A test runs inside Start Test's click handler and yields to the message loop every 100 ms;
// Stop Test ends it within one tick. While a test runs, Esc and a close from the window manager
// do nothing; otherwise they act as Exit.
#include <QDialog>
#include <QList>
#include <cstdint>

class AmpMeter;
class ChoiceList;
class MaskedEdit;
class MyLabel;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class Transistor;
class Voltmeter;

class frmAnalogTest : public QDialog {
    Q_OBJECT
public:
    // Test kinds.
    enum TestKind : short { VoltageTest = 0, CurrentTest = 1, Switch1Test = 2, Switch2Test = 3 };

    explicit frmAnalogTest(QWidget* parent = nullptr);
    ~frmAnalogTest() override;

    // The test kind of each entry of the test list, in list order.
    const QList<short>& OfferedTests() const { return selectionMap_; }
    bool Running() const { return running_; }

    void cmdStart_Click();
    void cmdStop_Click();
    void cmdExit_Click();

protected:
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildDesign();
    void Form_Load();
    void ShowOutputTestPanel();
    void RunVoltageTest();
    void RunCurrentTest();
    void RunRamp(MaskedEdit* startBox, MaskedEdit* endBox, MaskedEdit* stepBox, MaskedEdit* holdBox,
                 bool voltage);
    void RunSwitchTest(int switchNumber);
    void ZeroOutputs();
    // The wait of one step: false when Stop Test, or the end of the connection, ended the
    // test meanwhile.
    bool WaitOneStep(int holdMs);
    // The sensor is no longer connected (another sensor answers where it was).
    static bool ConnectionEnded();
    // Start Test's check of the selected test's boxes; false after its message.
    bool CheckBoxes(short kind);
    short SelectedKind() const;

    ChoiceList* cboTestType = nullptr;
    QGroupBox* fraVoltage = nullptr;
    MaskedEdit* numStartVoltage = nullptr;
    MaskedEdit* numEndVoltage = nullptr;
    MaskedEdit* numVoltageStep = nullptr;
    MaskedEdit* numVoltageDelay = nullptr;
    QGroupBox* fraCurrent = nullptr;
    MaskedEdit* numStartCurrent = nullptr;
    MaskedEdit* numEndCurrent = nullptr;
    MaskedEdit* numCurrentStep = nullptr;
    MaskedEdit* numCurrentDelay = nullptr;
    QGroupBox* fraSwitch1 = nullptr;
    QGroupBox* fraSwitch2 = nullptr;
    MaskedEdit* numSwitchRepeatCount[2] = {};
    MaskedEdit* numSwitchHoldStateDelay[2] = {};
    QWidget* displays = nullptr; // the meters, the transistor and their shadows
    Voltmeter* voltmeter = nullptr;
    AmpMeter* ampMeter = nullptr;
    Transistor* transistor = nullptr;
    MyLabel* lblTrans1State = nullptr;
    QFrame* shpVoltMeterShadow = nullptr;
    QFrame* shpAmpMeterShadow = nullptr;
    QFrame* shpTransistor1Shadow = nullptr;
    QCheckBox* chkLoop = nullptr;
    QLabel* lblNotes = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdExit = nullptr;

    QList<short> selectionMap_;
    int32_t switchType_[2] = {0, 0}; // 1 NPN, 0 PNP
    bool running_ = false;
    bool testing_ = false; // inside Start Test
    bool reset_ = false;   // the reset has been sent
};
