/*
 * Tests a COM port through a loopback jumper. It writes random single bytes at each of the baud
 * indices 0 to 4 and checks that every byte comes back unchanged. The port comes from the
 * preferences and can be changed through frmConnectSensor in its loopback mode. cmdTest_Click runs
 * the whole test in one call and pumps events between bytes, so Close only sets m_stopRequested;
 * the test then closes the port and unloads the window through a zero-delay timer. While the test
 * runs, the status blinks black and green; it ends red on failure, green on success and black when
 * stopped.
 */
#include "maintenance/frmLoopbackTest.h"

#include "connection/frmConnectSensor.h"
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "ui/Module1Windows.h"
#include "ui/ScreenPointer.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <random>

namespace {

// timBlink_Timer and the end of the test compare the label's colour against kBlack, so the status
// colours must be set only from these constants.
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 200, 0);
const QColor kRed(255, 0, 0);

// Auto-default is off so that Enter does not press whichever button has focus.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// Upper-case hex without padding or prefix: 10 gives "A" and 255 gives "FF".
QString hex(int value) {
    return QString::number(value, 16).toUpper();
}

// One generator per process, seeded once from random_device and shared by every call; each call
// returns a value in [0, 1).
double uniform() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

} // namespace

// Rnd is bound to uniform, so each Rnd() in the test yields a fresh value in [0, 1).
frmLoopbackTest::frmLoopbackTest(QWidget* parent) : QDialog(parent), Rnd(uniform) {
    setObjectName(QStringLiteral("frmLoopbackTest"));
    setWindowTitle(QStringLiteral("Loopback Test"));
    // No close box: Close is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();
    WindowRegistry::add(this);

    // Load.
    lblDesc->setText(Description());
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // Without preferences the port starts as 0.
    ComPortInfo(gPreferences ? gPreferences->IntParameter(Pref::CommunicationsCommPort) : 0);
    lblStatus->clear();
}

// Unload has already removed the tool tips when m_unloaded is set; this check keeps them from
// being removed twice.
frmLoopbackTest::~frmLoopbackTest() {
    if (!m_unloaded)
        modSetControlStyles::RemoveFormToolTips(this);
}

// The lines are joined with CRLF into one label text; an empty entry becomes a blank line between
// paragraphs.
QString frmLoopbackTest::Description() {
    static const char* const lines[] = {
        "This dialog is used to test the communications port being used",
        "by the Dravo KP-RV-DM RS-232 interface board. A depiction of",
        "this circuit is to the right.",
        "",
        "Although any RS-232 configuration may also be tested by",
        "shorting the sensor's yellow and grey wires at the end of a",
        "RS-232 cable run, it may not be used to test RS-485 sensors.",
        "",
        "A jumper-wire has been placed between the lower two ",
        "terminal block connections. This is where the sensor's ",
        "yellow and grey wires normally go. You may either leave the",
        "sensor connected and add this jumper-wire or remove the",
        "sensor and add only the jumper-wire.",
        "",
        "For this test, the power supply MUST NOT be connected if the",
        "sensor is also connected to the PCB.",
        "",
        "If the 'Port to Test' frame does not indicate the correct",
        "port that you wish to test, press the 'Change' button to",
        "select the desired port.",
        "",
        "When the 'Test' button is pressed, the PC will initiate a",
        "series of data transfers through the com-port and verify that",
        "the same data is received back. All baudrates that are",
        "supported by the sensor are tested. A status window displays",
        "the test in progress, errors and completion state.",
    };
    QStringList text;
    for (const char* line : lines)
        text << QString::fromLatin1(line);
    return text.join(QStringLiteral("\r\n"));
}

// The picture is drawn into a fixed 220 by 200 pixmap, and every coordinate below is a pixel in
// it.
QPixmap frmLoopbackTest::CircuitPicture() {
    // The interface board: the PC's connector on the left, the sensor's terminal block on the
    // right, and the jumper between its two lower terminals.
    QPixmap picture(220, 200);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);

    p.setPen(QPen(QColor(0, 90, 0), 2));
    p.setBrush(QColor(40, 140, 70));
    p.drawRoundedRect(QRectF(10, 20, 150, 160), 6, 6);
    p.setPen(Qt::black);
    p.drawText(QRectF(10, 2, 150, 16), Qt::AlignCenter, QStringLiteral("Interface Board"));

    // The PC's connector.
    p.setBrush(QColor(170, 170, 180));
    QPainterPath dsub;
    dsub.moveTo(22, 70);
    dsub.lineTo(52, 78);
    dsub.lineTo(52, 122);
    dsub.lineTo(22, 130);
    dsub.closeSubpath();
    p.drawPath(dsub);
    p.setBrush(Qt::black);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(32, 82 + 9 * i), 2, 2);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(42, 86 + 9 * i), 2, 2);
    p.setPen(Qt::white);
    p.drawText(QRectF(14, 138, 60, 30), Qt::AlignCenter, QStringLiteral("to PC\nRS-232"));

    // The terminal block: four screw terminals, the lower two joined.
    p.setPen(Qt::black);
    p.setBrush(QColor(60, 110, 200));
    p.drawRect(QRectF(118, 40, 30, 130));
    // The four terminal centres lie 30 pixels apart. The jumper below runs from y 118 to y 148,
    // which are the third and fourth terminals, and bulges right towards x 200.
    const double y[] = {58, 88, 118, 148};
    for (double t : y) {
        p.setBrush(QColor(220, 220, 220));
        p.drawEllipse(QPointF(133, t), 9, 9);
        p.drawLine(QPointF(127, t - 6), QPointF(139, t + 6));
    }
    p.setPen(QPen(QColor(220, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath jumper;
    jumper.moveTo(137, 118);
    jumper.cubicTo(200, 112, 200, 154, 137, 148);
    p.drawPath(jumper);
    p.setPen(Qt::black);
    p.drawText(QRectF(160, 158, 60, 16), Qt::AlignCenter, QStringLiteral("Jumper"));
    p.drawText(QRectF(160, 40, 60, 30), Qt::AlignCenter, QStringLiteral("Sensor\nwires"));
    return picture;
}

void frmLoopbackTest::buildControls() {
    lblDesc = new QLabel(this);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    image11 = new QLabel(this);
    image11->setObjectName(QStringLiteral("image11"));
    image11->setFrameShape(QFrame::Box);
    image11->setPixmap(CircuitPicture());
    image11->setAlignment(Qt::AlignCenter);

    fraFoundSensor = new QGroupBox(QStringLiteral("Port to Test"), this);
    fraFoundSensor->setObjectName(QStringLiteral("fraFoundSensor"));
    Label1 = new QLabel(QStringLiteral("Com Port:"), fraFoundSensor);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblComPort = new QLabel(fraFoundSensor);
    lblComPort->setObjectName(QStringLiteral("lblComPort"));
    lblComPort->setMinimumWidth(30);
    cmdSelectPort = makeButton(fraFoundSensor, "cmdSelectPort", "Change");
    auto* port = new QHBoxLayout(fraFoundSensor);
    port->addWidget(Label1);
    port->addWidget(lblComPort, 1);
    port->addWidget(cmdSelectPort);

    cmdTest = makeButton(this, "cmdTest", "Test");
    cmdCancel = makeButton(this, "cmdCancel", "Close");
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);
    // The reserved height keeps the layout steady when the status is cleared or empty.
    lblStatus->setMinimumHeight(lblStatus->fontMetrics().height() + 4);
    timBlink = new QTimer(this);
    timBlink->setObjectName(QStringLiteral("timBlink"));
    timBlink->setInterval(kBlinkMs);

    auto* top = new QHBoxLayout;
    top->addWidget(lblDesc, 1);
    top->addWidget(image11, 0, Qt::AlignTop);
    auto* controls = new QHBoxLayout;
    controls->addWidget(fraFoundSensor);
    controls->addStretch();
    controls->addWidget(cmdTest, 0, Qt::AlignBottom);
    controls->addWidget(cmdCancel, 0, Qt::AlignBottom);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(controls);
    main->addWidget(lblStatus);

    connect(cmdSelectPort, &QPushButton::clicked, this, &frmLoopbackTest::cmdSelectPort_Click);
    connect(cmdTest, &QPushButton::clicked, this, &frmLoopbackTest::cmdTest_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoopbackTest::cmdCancel_Click);
    connect(timBlink, &QTimer::timeout, this, &frmLoopbackTest::timBlink_Timer);
}

// m_port is what the test opens; the label shows only the bare number.
void frmLoopbackTest::ComPortInfo(short port) {
    m_port = port;
    lblComPort->setText(QString::number(port));
}

void frmLoopbackTest::setStatus(const QString& text) {
    lblStatus->setText(text);
}

// The colour is kept in the label's WindowText palette entry, which timBlink_Timer reads back to
// decide the next colour.
void frmLoopbackTest::setStatusColor(const QColor& color) {
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText, color);
    lblStatus->setPalette(palette);
}

void frmLoopbackTest::cmdSelectPort_Click() {
    // While a test runs the port cannot change; the button is also disabled then.
    if (m_running)
        return;
    // The QPointer turns null if the dialog is destroyed during exec(), so it is checked before
    // Choice() is read. Only a Loopback choice changes the port, and deleting a null pointer does
    // nothing.
    QPointer<frmConnectSensor> dialog = new frmConnectSensor(this);
    dialog->SetLoopbackConnect();
    dialog->exec();
    if (dialog && dialog->Choice().mode == ConnectChoice::Mode::Loopback)
        ComPortInfo(dialog->Choice().Port);
    delete dialog.data();
}

void frmLoopbackTest::endFailed() {
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    timBlink->stop();
    setStatusColor(kRed);
}

void frmLoopbackTest::cmdTest_Click() {
    // This guards against re-entry while a test runs; with no gComPort the click does nothing.
    if (m_running || !gComPort)
        return;
    CommandScope scope;
    m_running = true;
    m_stopRequested = false;
    cmdTest->setEnabled(false);
    cmdSelectPort->setEnabled(false);
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    setStatusColor(kBlack);
    timBlink->start();

    const QString port = QString::number(m_port);
    bool failed = false;
    // Five rates are tried, from index 0 to index 4; the loop stops at the first failure or when
    // Close is pressed.
    for (short index = 0; index <= 4 && !failed && !m_stopRequested; ++index) {
        const int32_t rate = Module1::BaudIndexToRate(index);
        // The port and rate are joined as "port@rate", for example port 3 at 9600 gives "3@9600".
        const QString where = port + QLatin1Char('@') + QString::number(rate);
        if (!gComPort->OpenComPort(m_port, rate)) {
            setStatus(QStringLiteral("Failure of open port ") + where);
            failed = true;
            break;
        }
        setStatus(QStringLiteral("Testing port ") + where + QStringLiteral("..."));
        for (int i = 0; i < kBytesPerRate && !failed; ++i) {
            // Pumping events here is what lets a Close click reach cmdCancel_Click; the flag it
            // sets is checked right after.
            Wait::doEvents();
            if (m_stopRequested)
                break;
            // Rnd() * 256 lies in [0, 256), so a draw of 0.5 gives byte 128; the clamp keeps the
            // result within 0 to 255.
            const int byte = std::clamp(static_cast<int>(Rnd() * 256), 0, 255);
            const QByteArray sent(1, static_cast<char>(byte));
            if (!gComPort->WriteComString(sent)) {
                setStatus(QStringLiteral("Write failure port ") + where +
                          QStringLiteral(" Data =") + hex(byte));
                failed = true;
                break;
            }
            // Waits kEchoWaitMs for the echo without processing events, so no click is handled
            // between the write and the read.
            Wait::sleepNoEvents(kEchoWaitMs);
            const QByteArray got = gComPort->ReadComString();
            // The read must equal the sent byte exactly; an empty read or extra bytes both count
            // as a failure. When something did arrive, only its first byte is reported.
            if (got == sent)
                continue;
            const QString prefix =
                QStringLiteral("Read failure port ") + where + QStringLiteral(" Sent=") + hex(byte);
            setStatus(got.isEmpty()
                          ? prefix + QStringLiteral(" Got=Nothing")
                          : prefix + QStringLiteral("Got=") + hex(static_cast<uint8_t>(got[0])));
            failed = true;
        }
        // The port is closed after each rate, whether it passed or a write or read failed.
        gComPort->CloseComPort();
        if (failed || m_stopRequested)
            break;
        // The next rate's "Testing" message overwrites this text, so it remains on screen only
        // after the last rate. The port is saved to the preferences after each rate that passes.
        setStatus(QStringLiteral("Test complete, Port ") + port);
        if (gPreferences)
            gPreferences->IntParameter(Pref::CommunicationsCommPort, m_port);
    }
    if (failed) {
        endFailed();
    } else {
        timBlink->stop();
        // A stopped test ends black, and a test that passes all five rates ends green.
        setStatusColor(m_stopRequested ? kBlack : kGreen);
        ScreenPointer::SetMousePointer(ScreenPointer::Default);
    }
    cmdTest->setEnabled(true);
    cmdSelectPort->setEnabled(true);
    m_running = false;
    if (m_stopRequested) // Close was pressed meanwhile
        QTimer::singleShot(0, this, &frmLoopbackTest::Unload);
}

void frmLoopbackTest::cmdCancel_Click() {
    if (m_running) {
        m_stopRequested = true; // the test closes the port and then the window
        return;
    }
    Unload();
}

// A second call returns at once. The first call stops the blinking, removes the tool tips and ends
// the dialog as Rejected.
void frmLoopbackTest::Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    timBlink->stop();
    modSetControlStyles::RemoveFormToolTips(this);
    done(QDialog::Rejected);
}

void frmLoopbackTest::timBlink_Timer() {
    // Any colour other than black becomes black, and black becomes green, so the label alternates
    // black and green.
    setStatusColor(lblStatus->palette().color(QPalette::WindowText) != kBlack ? kBlack : kGreen);
}

bool frmLoopbackTest::event(QEvent* e) {
    // QDialog handles the event first; the check only adds work after it.
    const bool handled = QDialog::event(e);
    // Whenever it becomes active while a sensor is connected: one box, then the window closes.
    // Checked once, after the activation; not again while its box is shown.
    if (e->type() == QEvent::WindowActivate && !m_checkingSensor && !m_unloaded && gSensorSetup &&
        gSensorSetup->SensorConnected()) {
        // The flag is never cleared, so this check fires at most once for the dialog. The warning
        // is deferred so that it appears after the activation has finished, then the window
        // closes.
        m_checkingSensor = true;
        QTimer::singleShot(0, this, [this] {
            Module1::ShowWarning(BoxError, windowTitle(),
                                 QStringLiteral("Sensor must be disconnected before running "
                                                "test!"));
            Unload();
        });
    }
    return handled;
}

void frmLoopbackTest::closeEvent(QCloseEvent* e) {
    // No close box; a close from the window system is taken as Close.
    e->ignore();
    // While a test runs this only requests a stop; the window closes once the test ends.
    cmdCancel_Click();
}

void frmLoopbackTest::reject() {
    // Esc takes the same path as Close; the base reject() is not called, so the dialog stays open
    // until the test loop finishes.
    cmdCancel_Click();
}

void frmLoopbackTest::mousePressEvent(QMouseEvent* e) {
    // A right click adds the form's tool tips again.
    if (e->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(e);
}
