#pragma once
// The modal "Wiring and Indicators" dialog: the wire-colour legend of the Workspace's model,
// how its two configurable outputs are used (parameters 91 and 90) and what its two status LEDs
// show (96 square, 97 rectangle). Which rows and lists exist depends on the model.
#include "dialogs/SettingsDialog.h"

class frmWiring : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmWiring(QWidget* parent = nullptr);

    // Wire pictures and texts, rows 1 to 9 from the top.
    QLabel* picBlue = nullptr;
    QLabel* lblBlue = nullptr;
    QLabel* picBrown = nullptr;
    QLabel* lblBrown = nullptr;
    QLabel* picYellow = nullptr;
    QLabel* lblYellow = nullptr;
    QLabel* picGrey = nullptr;
    QLabel* lblGrey = nullptr;
    QLabel* picBlack = nullptr;
    ChoiceList* cboOut1Config = nullptr;
    QLabel* picWhite = nullptr;
    ChoiceList* CboOut2Config = nullptr;
    QLabel* picGreen = nullptr;
    QLabel* lblGreen = nullptr;
    QLabel* picOrange = nullptr;
    QLabel* lblOrange = nullptr;
    QLabel* picViolet = nullptr;
    QLabel* lblViolet = nullptr;

    QGroupBox* fraIndicators = nullptr;
    QLabel* picSquare = nullptr;
    ChoiceList* cboSIndicator = nullptr;
    QLabel* picRectangle = nullptr;
    ChoiceList* cboRIndicator = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cndCancel = nullptr;

    // The indicator entries that fit the outputs (an "Analog" or switch indicator without that
    // output becomes the other one, else "Off"); other entries stay.
    static void CorrectIndicators(int out1, int out2, int& square, int& rectangle);

private:
    void BuildDesign();
    void Form_Load();
    void IndicatorChanged(ChoiceList* list, int& lastAccepted);
    void cmdOK_Click();

    short model_ = 0;
    bool nineWire_ = false;
    bool serialOnly_ = false;
    int lastSquare_ = -1;
    int lastRectangle_ = -1;
};
