#pragma once
// "Set Custom Parameters": after the user's OK, copies the connected sensor's active registers
// 0 to 63 into its default registers 64 to 127, so that the sensor can restore them itself.
// Works on the device only, through a set-up of its own; no set-up of the program changes.
#include <QDialog>
#include <memory>

class clsSensor;
class QPlainTextEdit;
class QPushButton;

class frmActive2Default : public QDialog {
    Q_OBJECT
public:
    explicit frmActive2Default(QWidget* parent = nullptr);
    ~frmActive2Default() override;

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cndCancel = nullptr;

    // True while the copy runs; Cancel, Esc and a close request then do nothing.
    bool Busy() const { return busy_ > 0; }

    // The window's design size, twips.
    static constexpr int DesignWidth = 5400;
    static constexpr int DesignHeight = 2700;

public:
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void cmdOK_Click();

    // The register buffer of the copy.
    std::unique_ptr<clsSensor> XferSensor;
    int busy_ = 0;
};
