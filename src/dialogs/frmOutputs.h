#pragma once
// The modal "Analog Outputs" dialog: what the voltage and current outputs do at power-up, with
// no target and with the SYNC signal lost, and the no-target delay (parameters 17 to 22 and 39
// of the Workspace). The no-sync lists are for a SYNC slave only.
#include "dialogs/SettingsDialog.h"

class frmOutputs : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmOutputs(QWidget* parent = nullptr);

    ChoiceList* CboVoltagePU = nullptr;
    ChoiceList* CboCurrentPU = nullptr;
    ChoiceList* cboLOEVoltage = nullptr;
    ChoiceList* cboLOECurrent = nullptr;
    ChoiceList* cboLOSVoltage = nullptr;
    ChoiceList* cboLOSCurrent = nullptr;
    QGroupBox* fraLOS2 = nullptr;
    QLabel* lblLOSMessage2 = nullptr;
    MaskedEdit* numAnalogLOEDelay = nullptr;
    QLabel* lblLOS = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void BuildDesign();
    void Form_Load();
    void cmdOK_Click();
};
