#pragma once
// "Select Sensor": the firmware update wizard's chooser of a sensor series, when the boot loader
// did not identify the sensor. Next hands the chosen series (and hardware version 0) to the
// wizard that opened it; Cancel hands nothing.
#include <QDialog>

class ChoiceList;
class QPushButton;

class frmFieldUpdate2 : public QDialog {
    Q_OBJECT
public:
    explicit frmFieldUpdate2(QWidget* parent = nullptr);
    ~frmFieldUpdate2() override;

    void cmdNext_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ChoiceList* cboSensorModel = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool m_closing = false;
};
