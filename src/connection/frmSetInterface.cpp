/*
 * Runs the three-step interface conversion dialog: Connect reads the sensor's interface code and
 * stages the opposite one, Convert writes it, and Exit closes the bus and ends the dialog. Each
 * step's button and its done-label share one grid cell, and Form_Load leaves only step 1 visible.
 * RunStep marks the dialog busy around Connect and Convert; Exit, the close box or Esc during a
 * step only set m_closePending, and the close happens when the step returns. m_ended makes
 * EndProgram run once and tells the destructor the tool tips are already gone.
 */
#include "connection/frmSetInterface.h"

#include "connection/frmConnectSensor.h"
#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The parameter number through which the interface code is read from and staged into gSensorSetup.
constexpr short kInterface = 94;

QLabel* makeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter does not press a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmSetInterface::frmSetInterface(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetInterface"));
    setWindowTitle(MessageService::programTitle() + QStringLiteral(" - Set Interface"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
    WindowRegistry::add(this);
    // The size is fixed after the first layout; hidden widgets keep their room, so later show and
    // hide calls do not move anything.
    adjustSize();
    setFixedSize(size());
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    Form_Load();
}

frmSetInterface::~frmSetInterface() {
    if (!m_ended)
        modSetControlStyles::RemoveFormToolTips(this);
}

void frmSetInterface::buildControls() {
    lblPrompt1 = makeLabel(this, "lblPrompt1", "1) Connect to Sensor");
    cmdConnect = makeButton(this, "cmdConnect", "Connect");
    lblConnected = makeLabel(this, "lblConnected", "Connected!");
    lblPrompt2 = makeLabel(this, "lblPrompt2", "2) Step 2");
    cmdConvert = makeButton(this, "cmdConvert", "Convert");
    lblConverted = makeLabel(this, "lblConverted", "Converted!");
    lblPrompt3 = makeLabel(this, "lblPrompt3", "3) Select 'Exit' and then Power-Cycle Sensor");
    cmdExit = makeButton(this, "cmdExit", "Exit");

    // Each step's label sits in its button's place once the step is done; the prompts keep
    // their room while hidden so the window does not jump.
    for (QWidget* w : {static_cast<QWidget*>(lblPrompt2), static_cast<QWidget*>(lblPrompt3),
                       static_cast<QWidget*>(cmdConvert)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    auto* step1 = new QStackedLayout;
    step1->addWidget(cmdConnect);
    step1->addWidget(lblConnected);
    // StackAll stops the stack from hiding its non-current page, so show and hide alone decide
    // whether the button or the label is seen in the shared cell.
    step1->setStackingMode(QStackedLayout::StackAll);
    auto* step2 = new QStackedLayout;
    step2->addWidget(cmdConvert);
    step2->addWidget(lblConverted);
    step2->setStackingMode(QStackedLayout::StackAll);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    grid->setColumnMinimumWidth(0, 250);
    grid->addWidget(lblPrompt1, 0, 0);
    grid->addLayout(step1, 0, 1);
    grid->addWidget(lblPrompt2, 1, 0);
    grid->addLayout(step2, 1, 1);
    // The last prompt spans both columns because it is the longest text.
    grid->addWidget(lblPrompt3, 2, 0, 1, 2);
    grid->addWidget(cmdExit, 3, 1);

    connect(cmdConnect, &QPushButton::clicked, this, &frmSetInterface::cmdConnect_Click);
    connect(cmdConvert, &QPushButton::clicked, this, &frmSetInterface::cmdConvert_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSetInterface::cmdExit_Click);
}

void frmSetInterface::Form_Load() {
    cmdConnect->show();
    lblConnected->hide();
    lblPrompt2->hide();
    cmdConvert->hide();
    lblConverted->hide();
    lblPrompt3->hide();
}

// A click while a step runs, or after the end, is dropped. A close asked for during the step runs
// right after it.
template <typename Step> void frmSetInterface::RunStep(Step step) {
    if (m_busy || m_ended)
        return;
    m_busy = true;
    step();
    m_busy = false;
    if (m_closePending)
        EndProgram();
}

void frmSetInterface::cmdConnect_Click() {
    RunStep([this] {
        {
            // The connect dialog is destroyed before the connection is checked.
            frmConnectSensor connectDialog(this);
            connectDialog.exec();
        }
        if (!gSensorSetup || !gSensorSetup->SensorConnected()) {
            Module1::ShowWarning(BoxError, QStringLiteral("Sensor Connect"),
                                 QStringLiteral("Could not connect to Sensor!"));
            return;
        }
        // A sensor reporting 1 (RS-232) is staged for 6 (RS-485); any other value, 6 included, is
        // staged for 1.
        m_interface = short(gSensorSetup->Parameter(kInterface));
        cmdConnect->hide();
        lblConnected->show();
        short target;
        if (m_interface == kRS232FullDuplex) {
            lblPrompt2->setText(QStringLiteral("2) Convert to RS-485"));
            target = kRS485HalfDuplex;
        } else {
            lblPrompt2->setText(QStringLiteral("2) Convert to RS-232"));
            target = kRS232FullDuplex;
        }
        (void)gSensorSetup->Parameter(kInterface, target);
        lblPrompt2->show();
        cmdConvert->show();
    });
}

void frmSetInterface::cmdConvert_Click() {
    RunStep([this] {
        // On a failed write the label reads "Error!", but the step still finishes and shows the
        // power-cycle prompt.
        if (!gSensorSetup || !gSensorSetup->WriteSensorINTERFACE())
            lblConverted->setText(QStringLiteral("Error!"));
        cmdConvert->hide();
        lblConverted->show();
        lblPrompt3->show();
    });
}

void frmSetInterface::cmdExit_Click() {
    // Mid-step, the exit is only noted; RunStep carries it out.
    if (m_busy) {
        m_closePending = true;
        return;
    }
    EndProgram();
}

// The bus is closed before done, so it does not stay open after the dialog ends.
void frmSetInterface::EndProgram() {
    if (m_ended)
        return;
    m_ended = true;
    // The close box ends the run the same way as Exit: the bus is closed first.
    if (gModbus)
        gModbus->CloseBus();
    modSetControlStyles::RemoveFormToolTips(this);
    done(QDialog::Accepted);
}

// The close event itself is ignored; Exit ends the window through done, or defers while busy.
void frmSetInterface::closeEvent(QCloseEvent* event) {
    event->ignore();
    cmdExit_Click();
}

void frmSetInterface::reject() {
    cmdExit_Click();
}

// A right click adds the form's tool tips again before the normal handling.
void frmSetInterface::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}
