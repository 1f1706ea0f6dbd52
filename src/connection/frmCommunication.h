#pragma once
// "Communication": changes the connected sensor's network address and baud rate (its interface
// is carried along unchanged), writes them at once and disconnects, so the main window connects
// again with the new settings. Its result is gReconnectNeeded (True after a write attempt,
// False when it closed without one), the sensor's registers 770 to 772 and the preferences
// NetAddress and Baudrate.
#include <QDialog>

class ChoiceList;
class MaskedEdit;
class QPushButton;

class frmCommunication : public QDialog {
    Q_OBJECT
public:
    explicit frmCommunication(QWidget* parent = nullptr);
    ~frmCommunication() override;

    void cmdOK_Click();
    void cndCancel_Click();

    // True while OK waits on the sensor (OK and Cancel do nothing meanwhile).
    bool Busy() const { return m_busy; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    // The OK steps; true when the dialog is to close.
    bool Apply();
    void Unload();

    MaskedEdit* numNetworkAddress = nullptr;
    ChoiceList* cboBaudRate = nullptr;
    ChoiceList* cboInterface = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cndCancel = nullptr;

    // What the sensor had when the dialog opened.
    short m_openingAddress = 0;
    short m_openingBaudIndex = 0;
    bool m_busy = false;
    bool m_unloaded = false;
};
