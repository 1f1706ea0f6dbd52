#pragma once
// "Set Interface": converts a sensor between RS-232 and RS-485 in three steps (connect, convert,
// exit and power-cycle). It is the whole user interface of the "SETINTERFACE" start mode:
// leaving it (Exit or the close box) closes the bus and ends the program without the main
// window's shutdown steps. The start procedure shows it modally and ends the program when it
// returns.
#include <QDialog>

class QLabel;
class QPushButton;

class frmSetInterface : public QDialog {
    Q_OBJECT
public:
    explicit frmSetInterface(QWidget* parent = nullptr);
    ~frmSetInterface() override;

    void cmdConnect_Click();
    void cmdConvert_Click();
    void cmdExit_Click();

    // True while Connect or Convert runs; a close meanwhile is taken when the step returns.
    bool Busy() const { return m_busy; }

    // The interface codes of register 771 the dialog converts between.
    static constexpr short kRS232FullDuplex = 1;
    static constexpr short kRS485HalfDuplex = 6;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    // Closes the bus and ends the dialog (and with it the program).
    void EndProgram();
    // Runs one step; a close asked for during it is carried out afterwards.
    template <typename Step> void RunStep(Step step);

    QLabel* lblPrompt1 = nullptr;
    QPushButton* cmdConnect = nullptr;
    QLabel* lblConnected = nullptr;
    QLabel* lblPrompt2 = nullptr;
    QPushButton* cmdConvert = nullptr;
    QLabel* lblConverted = nullptr;
    QLabel* lblPrompt3 = nullptr;
    QPushButton* cmdExit = nullptr;

    // The interface the sensor had at connect.
    short m_interface = 0;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_ended = false;
};
