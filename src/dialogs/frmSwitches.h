#pragma once
// The modal "Switch Outputs" dialog: power-up state, set-point or window mode, polarity,
// no-target and no-sync states, hysteresis or window width and the delays of the two switch
// outputs (parameters 40 to 44, 46 to 54 and 56 to 59 of the Workspace).
#include "dialogs/SettingsDialog.h"

class frmSwitches : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmSwitches(QWidget* parent = nullptr);

    // The controls of one switch (index 0 is switch 1).
    struct SwitchControls {
        QGroupBox* fraSwitch = nullptr;
        ChoiceList* cboPwrUp = nullptr;
        ChoiceList* cboWMode = nullptr;
        ChoiceList* cboPolarity = nullptr;
        ChoiceList* cboLOESwitch = nullptr;
        ChoiceList* cboLOSSwitch = nullptr;
        QGroupBox* fraHysterisis = nullptr;
        MaskedEdit* numHysteresis_Setpoint2 = nullptr;
        QLabel* lblHysteresisUnits = nullptr;
        QGroupBox* fraDelay = nullptr;
        MaskedEdit* numOnDelay = nullptr;
        MaskedEdit* numOffDelay = nullptr;
        QGroupBox* fraLOEDelay = nullptr;
        MaskedEdit* numLOEDelay = nullptr;
        QGroupBox* fraLOS = nullptr;
        QLabel* lblLOSMessage = nullptr;
    };
    SwitchControls Switch[2];

    QPushButton* cmdOK = nullptr;
    QPushButton* cndCancel = nullptr;

    // Captions, polarity texts and the hysteresis box's tip follow each Mode list.
    void UpdateModes();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildDesign();
    QGroupBox* BuildSwitch(int n);
    void Form_Load();
    void ReloadHysteresisTips();
    void cmdOK_Click();
    void cndCancel_Click();
};
