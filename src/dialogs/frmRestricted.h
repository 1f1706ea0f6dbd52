#pragma once
// "Restricted": the connected sensor's voltage, current and distance calibration values
// (parameters 104, 105 and 92 of the Sensor set-up). A viewer: it changes nothing.
#include <QDialog>

class QLabel;
class QPushButton;

class frmRestricted : public QDialog {
    Q_OBJECT
public:
    explicit frmRestricted(QWidget* parent = nullptr);
    ~frmRestricted() override;

    QLabel* lblCalVoltage = nullptr;
    QLabel* lblCalCurrent = nullptr;
    QLabel* lblCalDistance = nullptr;
    QPushButton* cmdOK = nullptr;
};
