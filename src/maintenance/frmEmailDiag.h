#pragma once
// "Send SENSOR configuration to Dravo": the diagnostic dump. Shows the connected sensor's
// identification, asks who sends it, and on Submit writes the Sensor set-up's register image as
// a register list into the private temporary folder ("Brennomat_yymmdd_hhmmss.bin"). Nothing
// is transmitted. Modeless; it closes itself when it becomes active while no sensor is
// connected.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmEmailDiag : public QDialog {
    Q_OBJECT
public:
    explicit frmEmailDiag(QWidget* parent = nullptr);

    void cmdSubmit_Click();
    void cmdCancel_Click();

protected:
    bool event(QEvent* event) override;

private:
    void BuildDesign();
    void Form_Load();
    void Form_Activate();

    QLineEdit* txtSentBy = nullptr;
    QLineEdit* txtCompany = nullptr;
    QLineEdit* txtSerial = nullptr;
    QRadioButton* optionType[2] = {};
    QPlainTextEdit* txtAdditional = nullptr;
    QLineEdit* txtVersion = nullptr;
    QLineEdit* txtModel = nullptr;
    QLineEdit* txtHardware = nullptr;
    QLineEdit* txtFirmware = nullptr;
    QLineEdit* txtNetworkAddress = nullptr;
    QLineEdit* txtConnectInfo = nullptr;
    QPushButton* cmdSubmit = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool closing_ = false;
};
