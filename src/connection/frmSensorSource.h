#pragma once
// "Source Location": where Group Control's transfer takes its values from, the Workspace or
// one listed sensor that is not a target. Write reads a chosen sensor into Group Control's
// AlternateSource over the group's own connection; a failed read keeps the dialog open.
#include <QDialog>
#include <QList>
#include <cstdint>

class ChoiceList;
class GroupControlState;
class QCheckBox;
class QPushButton;

class frmSensorSource : public QDialog {
    Q_OBJECT
public:
    explicit frmSensorSource(QWidget* parent = nullptr);
    ~frmSensorSource() override;

    // The listed sensors (the first SensorCount of SensorArray), the targets (the first
    // SensorCountChecked of SensorArrayChecked) and the group's serial port and baud rate. The
    // candidates are the listed sensors that are not targets, in list order.
    void SetInfo(short SensorCount, const QList<short>& SensorArray, short SensorCountChecked,
                 const QList<short>& SensorArrayChecked, short PortNumber, int32_t BaudRate);
    // True when the dialog closed without a source (Cancel).
    bool UserCancel() const { return m_userCancel; }
    // The state whose transfer source the dialog sets (by default the program's).
    void SetState(GroupControlState* state) { m_state = state; }

    // Reads the sensor at `address` into the transfer source; a failure is reported.
    bool ReadAlternateSource(short address);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void chkUseCurrentWorkspace_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QCheckBox* chkUseCurrentWorkspace = nullptr;
    ChoiceList* cboAltSource = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    GroupControlState* m_state = nullptr;
    QList<short> m_candidates;
    short m_portNumber = 0;
    int32_t m_baudRate = 0;
    bool m_userCancel = true;
    bool m_reading = false;
    bool m_unloaded = false;
};
