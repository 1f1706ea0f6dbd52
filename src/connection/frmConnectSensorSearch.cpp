// The sensor search of the connection dialog ("Find Sensor"): the selected settings first, then
// every address with the chosen baud rates and ports, until the user takes a sensor found.
#include "connection/IPAddressEntry.h"
#include "connection/SensorProbe.h"
#include "connection/frmConnectSensor.h"

#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "ui/ChoiceList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kScanResults = QStringLiteral("Scan Results");
// Addresses 1 to 247 are searched.
constexpr int kAddressCount = 247;
// Baud indices 0 to 4, matching BaudText.
constexpr short kLastBaudIndex = 4;

} // namespace

// Records the TCP/IP box's enabled state and restores exactly that state in the destructor. This
// also covers every early return from RunSearch.
frmConnectSensor::BusyScope::BusyScope(frmConnectSensor& form)
    : form_(form), useIPEnabled_(form.chkUseIP->isEnabled()) {
    form_.m_connecting = true;
    // Re-running the layout mid-command would survey the ports under a held bus and bring back
    // Connect and Cancel.
    form_.chkUseIP->setEnabled(false);
}

frmConnectSensor::BusyScope::~BusyScope() {
    form_.chkUseIP->setEnabled(useIPEnabled_);
    form_.m_connecting = false;
}

// Worked example: the background is 0 to 4575 with a bar width of 135 and a step of 100. At 4300
// moving right, 4535 < 4575, so the bar moves to 4400. From 4400, 4635 is not less, so it stays
// and turns. Moving left from 50, 50 - 100 = -50 is not above 0, so it stays and turns right.
frmConnectSensor::BarPosition frmConnectSensor::BounceSearchBar(int barLeft, int barWidth,
                                                                int backgroundLeft,
                                                                int backgroundWidth,
                                                                short direction, short step) {
    if (direction >= 0) {
        if (barLeft + barWidth + step < backgroundLeft + backgroundWidth)
            return {barLeft + step, 1};
        return {barLeft, -1};
    }
    if (barLeft - step > backgroundLeft)
        return {barLeft - step, -1};
    return {barLeft, 1};
}

void frmConnectSensor::PlaceSearchBar() {
    // The bar moves only horizontally inside shpBackground.
    shpBar->move(Geometry::twipsToPixels(m_barLeft), 0);
}

void frmConnectSensor::AnimateSearchBar() {
    const BarPosition next = BounceSearchBar(m_barLeft, kBarWidthTwips, 0, kBarBackgroundTwips,
                                             m_barDirection, m_barStep);
    m_barLeft = next.left;
    m_barDirection = next.direction;
    PlaceSearchBar();
    // Processing events here is what lets a click on Stop set SearchStop while the loops run.
    Wait::doEvents();
}

void frmConnectSensor::cmdStop_Click() {
    // Only raises the flag. The loop checks it after each probe, so the search ends after the
    // probe in progress.
    SearchStop = true;
}

void frmConnectSensor::DisableConnectControls() {
    for (QWidget* w :
         {static_cast<QWidget*>(cmdAdvanced), static_cast<QWidget*>(cmdCancel),
          static_cast<QWidget*>(cmdConnect), static_cast<QWidget*>(fraCommPort),
          static_cast<QWidget*>(cboBaudRate), static_cast<QWidget*>(cboNetworkAddress)})
        w->setEnabled(false);
    ipAddress->Enabled(false);
    // The search frame is hidden, and ShowSearchingDisplay puts the scanning display in its place.
    fraScan->hide();
}

void frmConnectSensor::EnableConnectControls() {
    for (QWidget* w :
         {static_cast<QWidget*>(cmdAdvanced), static_cast<QWidget*>(cmdCancel),
          static_cast<QWidget*>(cmdConnect), static_cast<QWidget*>(fraCommPort),
          static_cast<QWidget*>(cboBaudRate), static_cast<QWidget*>(cboNetworkAddress)})
        w->setEnabled(true);
    ipAddress->Enabled(true);
    fraScan->show();
}

void frmConnectSensor::ShowSearchingDisplay() {
    SearchStop = false;
    // The display takes the search frame's place (and room) in the layout.
    fraScanningDisplay->setMinimumHeight(fraScan->height());
    fraScanningDisplay->show();
}

void frmConnectSensor::HideSearchingDisplay() {
    SearchStop = true;
    fraScanningDisplay->hide();
}

// PortAvailable is indexed from StartingPort. For example, with StartingPort 1, port 5 is entry 4.
// Ports past EndingPort, below StartingPort or beyond the 256 entries count as unavailable.
bool frmConnectSensor::PortIsAvailable(int port) const {
    if (!gComPort)
        return false;
    const int first = gComPort->StartingPort();
    const int index = port - first;
    return port <= gComPort->EndingPort() && index >= 0 && index < int(PortAvailable.size()) &&
           PortAvailable[size_t(index)];
}

// Sets gModbus the same way as the TCP/IP branch of RunConnect's transport step.
bool frmConnectSensor::SetSearchIP() {
    gModbus->PortType(2);
    const QString text = ipAddress->IPAddressFull();
    gModbus->ipAddress(text);
    if (!ipAddress->IsValidIP(text)) {
        Module1::ShowWarning(BoxError, kScanResults, QStringLiteral("Invalid IP Address."));
        return false;
    }
    gModbus->ipAddress(text);
    gModbus->IPPort(ipAddress->TCIPPort());
    return true;
}

bool frmConnectSensor::AskFound(short address, short port, int32_t baudRate) {
    // The identified model, by its name in the (hidden) model list.
    cboSensorModel->setListIndex(int(gSensorSetup->Parameter(99)));
    QString text = cboSensorModel->Text() + QStringLiteral(" Sensor Found!") + kCrLf +
                   QStringLiteral("Network Address: ") + QString::number(address) + kCrLf;
    if (ConnectOverIP)
        text += QStringLiteral("IP Address: ") + ipAddress->IPAddressFull() +
                QStringLiteral(" Port: ") + QString::number(ipAddress->TCIPPort());
    else
        text += QStringLiteral("COM") + QString::number(port) + QStringLiteral(" @ ") +
                QString::number(baudRate) + QStringLiteral("bps");
    text += kCrLf + kCrLf + QStringLiteral("Use this Sensor?");
    Module1::ShowWarning(BoxQuestion, kScanResults, text);
    // gAnswer holds the reply to the question box just shown.
    return gAnswer;
}

void frmConnectSensor::cmdScan_MouseDown(Qt::MouseButtons button, Qt::KeyboardModifiers modifiers) {
    // The hidden gesture: the right button with Shift and Alt held (Ctrl does not matter) arms
    // the sensor's write unlock for the rest of the run.
    if (button == Qt::RightButton && (modifiers & Qt::ShiftModifier) &&
        (modifiers & Qt::AltModifier) && gSensorSetup)
        gSensorSetup->AllowUnlock();
}

bool frmConnectSensor::eventFilter(QObject* watched, QEvent* event) {
    // cmdScan_MouseDown sees a press of any button. Returning true consumes every press that is
    // not the left button.
    if (watched == cmdScan && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        cmdScan_MouseDown(mouse->button(), mouse->modifiers());
        // Only the left button presses the button; the others stop here.
        return mouse->button() != Qt::LeftButton;
    }
    return QDialog::eventFilter(watched, event);
}

void frmConnectSensor::cmdScan_Click() {
    // The search does not start while another command runs, after unloading, or without its global
    // objects.
    if (m_connecting || m_unloaded || !gModbus || !gSensorSetup || !gComPort)
        return;
    BusyScope busy(*this);
    // BusyScope sets m_connecting. m_searching marks only the search itself.
    m_searching = true;
    RunSearch();
    m_searching = false;
}

void frmConnectSensor::RunSearch() {
    // 1., 2.
    DisableConnectControls();
    short port = 0;
    int32_t baudRate = 0;
    if (!ConnectOverIP) {
        port = SelectedPort();
        if (port == 0) {
            Module1::ShowWarning(BoxError, kScanResults,
                                 QStringLiteral("There are no available Communication Ports on "
                                                "this PC!"));
            EnableConnectControls();
            return;
        }
        baudRate = Module1::BaudIndexToRate(short(cboBaudRate->ListIndex()));
    }

    // 3., 4. The settings selected.
    const short firstAddress = short(cboNetworkAddress->ListIndex() + 1);
    if (ConnectOverIP) {
        if (!SetSearchIP()) {
            EnableConnectControls();
            return;
        }
    } else {
        gModbus->PortType(1);
        gModbus->BaudRate(baudRate);
        gModbus->ComPort(port);
    }

    // 5. First try, at exactly what is selected; no unlock before it.
    if (SensorProbe::IdentifySensor(firstAddress, false) &&
        AskFound(firstAddress, port, baudRate)) {
        EnableConnectControls();
        return;
    }

    // 6., 7.
    ShowSearchingDisplay();
    // Over TCP/IP all four stay 0, so the baud and port loops each run once per address.
    short firstBaud = 0;
    short lastBaud = 0;
    int firstPort = 0;
    int lastPort = 0;
    if (!ConnectOverIP) {
        if (chkAllBaudRates->isChecked()) {
            lastBaud = kLastBaudIndex;
        } else {
            firstBaud = short(cboBaudRate->ListIndex());
            lastBaud = firstBaud;
        }
        if (chkAllPorts->isChecked()) {
            firstPort = gComPort->StartingPort();
            lastPort = gComPort->EndingPort();
        } else {
            // The port the user selected, which the dialog says the search uses.
            firstPort = port;
            lastPort = port;
        }
    }

    // 8.
    for (int a = 1; a <= kAddressCount; ++a) {
        Wait::doEvents();
        // This address was already tried at step 5.
        if (a == firstAddress)
            continue;
        for (short b = firstBaud; b <= lastBaud; ++b) {
            if (!ConnectOverIP) {
                // Shows the baud rate being tried.
                cboBaudRate->setListIndex(b);
                Wait::doEvents();
                baudRate = Module1::BaudIndexToRate(b);
            }
            for (int p = firstPort; p <= lastPort; ++p) {
                if (!ConnectOverIP) {
                    // Unavailable ports are skipped without a probe, an animation step or a stop
                    // check.
                    if (!PortIsAvailable(p))
                        continue;
                    Wait::doEvents();
                }
                if (ConnectOverIP) {
                    // Over TCP/IP the address is set and checked again each round. An invalid
                    // address ends the search.
                    if (!SetSearchIP()) {
                        HideSearchingDisplay();
                        EnableConnectControls();
                        return;
                    }
                } else {
                    gModbus->PortType(1);
                    gModbus->BaudRate(baudRate);
                    gModbus->ComPort(short(p));
                }
                // At each address an unlock probe is sent before identifying, and the list shows
                // the address being tried.
                SensorProbe::ProbeUnlockSensor(short(a));
                cboNetworkAddress->setListIndex(a - 1);
                Wait::doEvents();
                if (SensorProbe::IdentifySensor(short(a), false) &&
                    AskFound(short(a), short(p), baudRate)) {
                    HideSearchingDisplay();
                    // Ready for Connect: the port found is selected as well.
                    if (!ConnectOverIP) {
                        // The found port is selected by its "COMn" text. If no entry matches, the
                        // port list keeps its selection.
                        const int entry = cboPorts->findText(QStringLiteral("COM%1").arg(p));
                        if (entry >= 0)
                            cboPorts->setCurrentIndex(entry);
                    }
                    EnableConnectControls();
                    return;
                }
                if (SearchStop) {
                    // On stop, the address list returns to the stored address, or to index 0
                    // without preferences.
                    cboNetworkAddress->setListIndex(
                        (gPreferences ? gPreferences->IntParameter(Pref::CommunicationsNetAddress)
                                      : 1) -
                        1);
                    HideSearchingDisplay();
                    EnableConnectControls();
                    return;
                }
                AnimateSearchBar();
            }
        }
    }

    // 9.
    HideSearchingDisplay();
    Module1::ShowWarning(BoxWarning, kScanResults,
                         QStringLiteral("Can't find a sensor, or none selected!"));
    EnableConnectControls();
}
