/*
 * Drives the sensor's outputs by hand: a voltage or current ramp, or a toggling switch, shown on
 * meters and a transistor picture. Form_Load reads sensor parameters 91, 90 and 99 to decide which
 * of the four tests to offer. It keeps selectionMap_ from list index to test kind, then switches
 * the sensor to manual output and zeroes everything. Start checks the boxes of the chosen test and
 * runs it synchronously. WaitOneStep pumps events between steps, so Stop (clearing running_) or a
 * lost connection ends the test at the next tick. Exit resets the sensor and closes, and Esc or
 * the window manager's close goes through Exit too.
 */
#include "maintenance/frmAnalogTest.h"

#include "diagram/AmpMeter.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/MyLabel.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These are compared against the rounded values of parameters 91 and 90 in Form_Load.
constexpr short kOutputOff = 0;
constexpr short kOutputAnalog = 1;
constexpr short kOutputNPN = 2;
constexpr short kOutputPNP = 3;

// Hold times in milliseconds and twice the repeat count are 16-bit values.
constexpr double kMaxHoldSeconds = 32;
constexpr double kMaxRepeatCount = 16383;
// The wait granularity of WaitOneStep. Stop and a lost connection are noticed within one tick.
constexpr int kTickMs = 100;

// Design sizes (twips) of the meters and the transistor, and the shadows' offset.
constexpr double kMeterWidth = 2250;
constexpr double kMeterHeight = 945;
constexpr double kTransistorWidth = 600;
constexpr double kTransistorHeight = 1155;
constexpr double kShadowOffset = 60;

const char* const kTestNames[] = {"Voltage Test", "Current Test", "Switch 1 Test", "Switch 2 Test"};

// Converts design sizes in twips to screen pixels.
int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

void keepRoomWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

MaskedEdit* makeBox(QWidget* parent, const QString& name, const char* caption, const char* mask,
                    const char* longName) {
    auto* box = new MaskedEdit(parent);
    box->setObjectName(name);
    box->setCaptionText(QString::fromLatin1(caption));
    box->setMask(QString::fromLatin1(mask));
    box->setTag(QString::fromLatin1(longName)); // names the box in Start Test's messages
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With no auto-default or default button, Enter in a number box presses none of the three
    // buttons.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QFrame* makeShadow(QWidget* parent, const char* name) {
    auto* s = new QFrame(parent);
    s->setObjectName(QString::fromLatin1(name));
    QPalette pal = s->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    s->setPalette(pal);
    // Background auto-fill is needed for the palette's dark grey to actually paint the frame as a
    // solid block.
    s->setAutoFillBackground(true);
    return s;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const char* caption,
                     const QList<MaskedEdit*>& boxes) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(frame);
    // Captions as wide as the widest, so the fields line up.
    constexpr int kFieldWidth = 60;
    int captionWidth = 0;
    int height = 0;
    for (MaskedEdit* box : boxes) {
        captionWidth = std::max(captionWidth, box->caption()->sizeHint().width() + 6);
        height = std::max(height, box->sizeHint().height());
    }
    const int total = captionWidth + kFieldWidth;
    // The boxes are moved into the frame. Each caption takes its share of the fixed width, rounded
    // up. For example, a 80-pixel caption in 140 gives (8000 + 139) / 140 = 58 percent rather than
    // 57.
    for (MaskedEdit* box : boxes) {
        box->setParent(frame);
        box->setCaptionSizePercent((100 * captionWidth + total - 1) / total);
        box->setFixedSize(total, height);
        layout->addWidget(box, 0, Qt::AlignLeft);
    }
    layout->addStretch();
    // The four frames share one grid cell and only one is visible. Keeping room for the hidden
    // ones keeps the left column's size steady when the test changes.
    keepRoomWhenHidden(frame);
    return frame;
}

} // namespace

frmAnalogTest::frmAnalogTest(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAnalogTest"));
    setWindowTitle(QStringLiteral("Output Test"));
    // No close box: Exit (or Esc while no test runs) leaves the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    BuildDesign();
    // The window is registered before Form_Load, so it is already known while the sensor is
    // switched to manual output.
    WindowRegistry::add(this);
    Form_Load();
}

frmAnalogTest::~frmAnalogTest() {
    // Removes the tool tips that Form_Load and right clicks add.
    modSetControlStyles::RemoveFormToolTips(this);
}

void frmAnalogTest::BuildDesign() {
    cboTestType = new ChoiceList(this);
    cboTestType->setObjectName(QStringLiteral("cboTestType"));
    cboTestType->setCaptionText(QStringLiteral("Select Test:"));
    cboTestType->setFixedWidth(170);

    numStartVoltage = makeBox(this, "numStartVoltage", "Start (V):", "$-3.2", "Start Voltage");
    numEndVoltage = makeBox(this, "numEndVoltage", "End (V):", "$-3.2", "End Voltage");
    numVoltageStep = makeBox(this, "numVoltageStep", "Step (V):", "$-3.2", "Voltage Step");
    numVoltageDelay = makeBox(this, "numVoltageDelay", "Hold (sec):", "$3", "Voltage Hold Time");
    fraVoltage = makeFrame(this, "fraVoltage", "Voltage Test",
                           {numStartVoltage, numEndVoltage, numVoltageStep, numVoltageDelay});
    numStartCurrent = makeBox(this, "numStartCurrent", "Start (mA):", "$-3.2", "Start Current");
    numEndCurrent = makeBox(this, "numEndCurrent", "End (mA):", "$-3.2", "End Current");
    numCurrentStep = makeBox(this, "numCurrentStep", "Step (mA):", "$-3.2", "Current Step");
    numCurrentDelay = makeBox(this, "numCurrentDelay", "Hold (sec):", "$3", "Current Hold Time");
    fraCurrent = makeFrame(this, "fraCurrent", "Current Test",
                           {numStartCurrent, numEndCurrent, numCurrentStep, numCurrentDelay});
    const char* const repeatNames[] = {"Switch 1 Repeat Count", "Switch 2 Repeat Count"};
    const char* const holdNames[] = {"Switch 1 Hold Time", "Switch 2 Hold Time"};
    QGroupBox** switchFrames[] = {&fraSwitch1, &fraSwitch2};
    for (int s = 0; s < 2; ++s) {
        numSwitchRepeatCount[s] = makeBox(this, QStringLiteral("numSwitchRepeatCount(%1)").arg(s),
                                          "Repeat Count:", "$5", repeatNames[s]);
        numSwitchHoldStateDelay[s] =
            makeBox(this, QStringLiteral("numSwitchHoldStateDelay(%1)").arg(s), "Hold (sec):", "$3",
                    holdNames[s]);
        *switchFrames[s] = makeFrame(this, s == 0 ? "fraSwitch1" : "fraSwitch2", kTestNames[2 + s],
                                     {numSwitchRepeatCount[s], numSwitchHoldStateDelay[s]});
    }

    // The displays stand in one place, each over its shadow.
    displays = new QWidget(this);
    displays->setObjectName(QStringLiteral("fraDisplays"));
    shpVoltMeterShadow = makeShadow(displays, "shpVoltMeterShadow");
    shpAmpMeterShadow = makeShadow(displays, "shpAmpMeterShadow");
    shpTransistor1Shadow = makeShadow(displays, "shpTransistor1Shadow");
    voltmeter = new Voltmeter(displays);
    voltmeter->setObjectName(QStringLiteral("Voltmeter"));
    ampMeter = new AmpMeter(displays);
    ampMeter->setObjectName(QStringLiteral("AmpMeter"));
    transistor = new Transistor(displays);
    transistor->setObjectName(QStringLiteral("Transistor"));
    lblTrans1State = new MyLabel(displays);
    lblTrans1State->setObjectName(QStringLiteral("lblTrans1State"));
    lblTrans1State->setFontBold(true);
    lblTrans1State->setCaption(QStringLiteral("OFF"));
    lblTrans1State->setAutoSize(true);
    // As on the main window: each shadow 60 twips right of and above its control.
    const QSize meter(px(kMeterWidth), px(kMeterHeight));
    const int offset = px(kShadowOffset);
    // The voltmeter sits one offset down, and its shadow one offset right at the top. The other
    // meter, the transistor and their shadows copy these positions, so all displays overlap in one
    // place.
    voltmeter->setGeometry(QRect(QPoint(0, offset), meter));
    ampMeter->resize(meter);
    transistor->resize(px(kTransistorWidth), px(kTransistorHeight));
    shpVoltMeterShadow->setGeometry(QRect(QPoint(offset, 0), meter));
    shpAmpMeterShadow->resize(meter);
    // The transistor's shadow is 30 twips larger each way than the transistor.
    shpTransistor1Shadow->resize(px(kTransistorWidth + 30), px(kTransistorHeight + 30));
    Module1::CopyControlPosition(ampMeter, voltmeter);
    Module1::CopyControlPosition(transistor, voltmeter);
    Module1::CopyControlPosition(shpAmpMeterShadow, shpVoltMeterShadow);
    Module1::CopyControlPosition(shpTransistor1Shadow, shpVoltMeterShadow);
    // The state text 200 twips right of the transistor, centred on it.
    lblTrans1State->adjustSize();
    lblTrans1State->move(transistor->geometry().right() + 1 + px(200),
                         transistor->geometry().center().y() - lblTrans1State->height() / 2);
    // The area is sized to the union of all children, so it has room for whichever display is
    // shown.
    QRect used;
    for (QWidget* w : displays->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        used |= w->geometry();
    displays->setFixedSize(used.right() + 1, used.bottom() + 1);

    chkLoop = new QCheckBox(QStringLiteral("Loop on Test"), this);
    chkLoop->setObjectName(QStringLiteral("chkLoop"));
    lblNotes = new QLabel(this);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    cmdStart = makeButton(this, "cmdStart", "Start Test");
    cmdStop = makeButton(this, "cmdStop", "Stop Test");
    cmdExit = makeButton(this, "cmdExit", "Exit");
    for (QWidget* w : {static_cast<QWidget*>(cmdStart), static_cast<QWidget*>(cmdStop),
                       static_cast<QWidget*>(cmdExit)})
        keepRoomWhenHidden(w);

    // The four frames in one place (the voltage frame's), Stop Test in Start Test's.
    auto* frames = new QGridLayout;
    // All four frames share cell (0, 0); ShowOutputTestPanel shows only one. Start and Stop
    // likewise share a cell, and only one is ever shown.
    for (QGroupBox* f : {fraVoltage, fraCurrent, fraSwitch1, fraSwitch2})
        frames->addWidget(f, 0, 0);
    auto* left = new QVBoxLayout;
    left->addWidget(cboTestType);
    left->addLayout(frames);
    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdStart, 0, 0);
    buttons->addWidget(cmdStop, 0, 0);
    buttons->addWidget(cmdExit, 0, 1);
    buttons->setColumnStretch(2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(displays);
    right->addSpacing(8);
    right->addWidget(chkLoop);
    right->addWidget(lblNotes);
    right->addStretch();
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(left);
    main->addSpacing(12);
    main->addLayout(right);

    connect(cboTestType, &ChoiceList::SelectionChange, this, &frmAnalogTest::ShowOutputTestPanel);
    connect(cmdStart, &QPushButton::clicked, this, &frmAnalogTest::cmdStart_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmAnalogTest::cmdStop_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAnalogTest::cmdExit_Click);
}

void frmAnalogTest::Form_Load() {
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);

    const auto whole = [](short p) {
        // Without a sensor object, every parameter reads as 0.
        return gSensorSetup ? short(Numbers::roundHalfEven(gSensorSetup->Parameter(p))) : short(0);
    };
    const short out1 = whole(91);
    const short out2 = whole(90);
    const short model = whole(99);
    // The range check keeps model numbers outside 0 to 24 from ever reaching Is9Wire. Those models
    // count as not nine-wire.
    const bool nineWire = model >= 0 && model < 25 && modModelModule::Is9Wire(model);
    // The array follows kTestNames: voltage needs output 2 analog, current needs output 1 analog,
    // and each switch test needs that output as NPN or PNP. Nine-wire models offer all four.
    const bool offered[] = {
        nineWire || out2 == kOutputAnalog,
        nineWire || out1 == kOutputAnalog,
        nineWire || out1 == kOutputNPN || out1 == kOutputPNP,
        nineWire || out2 == kOutputNPN || out2 == kOutputPNP,
    };
    for (short kind = 0; kind < 4; ++kind) {
        if (offered[kind]) {
            cboTestType->AddItem(QString::fromLatin1(kTestNames[kind]));
            // selectionMap_ records the test kind for each list entry. For example, out1 = PNP and
            // out2 = analog on another model gives the entries Voltage Test and Switch 1 Test,
            // with kinds 0 and 2.
            selectionMap_ << kind;
        }
    }
    // NPN outputs draw the transistor as type 1 and all others as type 0; ShowOutputTestPanel
    // passes this value on.
    switchType_[0] = out1 == kOutputNPN ? 1 : 0;
    switchType_[1] = out2 == kOutputNPN ? 1 : 0;

    // With nothing offered, the list shows no selection. SelectedKind then returns -1, every panel
    // hides, and Start stays disabled.
    if (selectionMap_.isEmpty()) {
        MessageService::plainMessageBox(QStringLiteral("Error Trap 714"));
        cboTestType->setListIndex(-1);
    } else {
        cboTestType->setListIndex(0);
    }
    ShowOutputTestPanel();
    cmdStart->setEnabled(!selectionMap_.isEmpty());

    numStartVoltage->setText(QStringLiteral("0"));
    numEndVoltage->setText(QStringLiteral("10"));
    numVoltageStep->setText(QStringLiteral("1.0"));
    numVoltageDelay->setText(QStringLiteral("3"));
    numStartCurrent->setText(QStringLiteral("4"));
    numEndCurrent->setText(QStringLiteral("20"));
    numCurrentStep->setText(QStringLiteral("1.0"));
    numCurrentDelay->setText(QStringLiteral("3"));
    for (int s = 0; s < 2; ++s) {
        numSwitchRepeatCount[s]->setText(QStringLiteral("10"));
        numSwitchHoldStateDelay[s]->setText(QStringLiteral("3"));
    }
    cmdStop->hide();

    if (gSensorSetup) {
        // Manual output mode comes before the outputs are zeroed, and both run inside one command
        // scope.
        CommandScope scope;
        (void)gSensorSetup->SensorOUTPUT_MANUAL();
        ZeroOutputs();
    }

    lblNotes->setText(QStringLiteral("Note: Stopping a test will leave the \n"
                                     "selected output at its last tested state.\n"
                                     "This is useful for setting fixed values."));
}

short frmAnalogTest::SelectedKind() const {
    const int i = cboTestType->ListIndex();
    // Any index outside the map, including -1, gives kind -1.
    return i >= 0 && i < selectionMap_.size() ? selectionMap_.at(i) : short(-1);
}

void frmAnalogTest::ShowOutputTestPanel() {
    const short kind = SelectedKind();
    fraVoltage->setVisible(kind == VoltageTest);
    fraCurrent->setVisible(kind == CurrentTest);
    fraSwitch1->setVisible(kind == Switch1Test);
    fraSwitch2->setVisible(kind == Switch2Test);
    const bool switchTest = kind == Switch1Test || kind == Switch2Test;
    voltmeter->setVisible(kind == VoltageTest);
    shpVoltMeterShadow->setVisible(kind == VoltageTest);
    ampMeter->setVisible(kind == CurrentTest);
    shpAmpMeterShadow->setVisible(kind == CurrentTest);
    transistor->setVisible(switchTest);
    lblTrans1State->setVisible(switchTest);
    shpTransistor1Shadow->setVisible(switchTest);
    // Switch kinds index switchType_ from 0, so Switch 2 uses output 2's type.
    if (switchTest)
        transistor->setTranType(switchType_[kind - Switch1Test]);
    transistor->setEnabled(switchTest);
}

void frmAnalogTest::ZeroOutputs() {
    (void)gSensorSetup->WriteSensorVOLTAGE(0);
    voltmeter->setValue(0);
    (void)gSensorSetup->WriteSensorCURRENT(0);
    ampMeter->setValue(0);
    (void)gSensorSetup->WriteSensorSWITCHES(false, false);
    // Transistor state 1 is drawn as off and state 0 as on, matching the captions here and in
    // RunSwitchTest.
    transistor->setState(1);
    lblTrans1State->setCaption(QStringLiteral("OFF"));
}

// ---- Buttons -----------------------------------------------------------------------------------

void frmAnalogTest::cmdStart_Click() {
    const short kind = SelectedKind();
    // The testing_ guard blocks a second start while WaitOneStep is pumping events. The box check
    // comes last, so it only warns when a test could really start.
    if (testing_ || kind < 0 || ConnectionEnded() || !CheckBoxes(kind))
        return;
    CommandScope scope;
    testing_ = true;
    running_ = false;
    for (QWidget* w : {static_cast<QWidget*>(fraVoltage), static_cast<QWidget*>(fraCurrent),
                       static_cast<QWidget*>(fraSwitch1), static_cast<QWidget*>(fraSwitch2),
                       static_cast<QWidget*>(cboTestType)})
        w->setEnabled(false);
    cmdStart->hide();
    cmdExit->hide();
    cmdStop->show();

    // This call returns only when the test ends: through Stop, a lost connection, or the end of
    // its last pass.
    switch (kind) {
    case VoltageTest:
        RunVoltageTest();
        break;
    case CurrentTest:
        RunCurrentTest();
        break;
    default:
        RunSwitchTest(kind - Switch1Test);
        break;
    }

    // The controls are restored in reverse order. The outputs are left at their last tested
    // values, as lblNotes tells the user.
    for (QWidget* w : {static_cast<QWidget*>(fraVoltage), static_cast<QWidget*>(fraCurrent),
                       static_cast<QWidget*>(fraSwitch1), static_cast<QWidget*>(fraSwitch2),
                       static_cast<QWidget*>(cboTestType)})
        w->setEnabled(true);
    cmdStart->show();
    cmdExit->show();
    cmdStop->hide();
    running_ = false;
    testing_ = false;
    ShowOutputTestPanel();
    // Without the connection there is nothing to drive; the main window has said why.
    if (ConnectionEnded())
        cmdStart->setEnabled(false);
}

void frmAnalogTest::cmdStop_Click() {
    // Only clears the flag. The running test sees it after its current tick and returns to
    // cmdStart_Click, which restores the controls.
    running_ = false;
}

void frmAnalogTest::cmdExit_Click() {
    // Exit is ignored during a test (reached through Esc) and after the first call, so the sensor
    // is reset at most once.
    if (testing_ || reset_)
        return;
    reset_ = true;
    if (gSensorSetup && !ConnectionEnded()) {
        CommandScope scope;
        gSensorSetup->ResetSensor();
    }
    // It uses done() rather than reject(), because reject() routes back here and the reset_ guard
    // would return without closing.
    done(QDialog::Rejected);
}

void frmAnalogTest::reject() {
    // Esc and a close from the window manager: Exit, and nothing while a test runs.
    cmdExit_Click();
}

void frmAnalogTest::mousePressEvent(QMouseEvent* event) {
    // A right click adds the form's tool tips again.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}

// ---- Input check -------------------------------------------------------------------------------

bool frmAnalogTest::CheckBoxes(short kind) {
    QList<MaskedEdit*> numbers;
    MaskedEdit* hold = nullptr;
    MaskedEdit* repeat = nullptr;
    // Only the boxes of the chosen test are checked; the ramp tests have no repeat count.
    switch (kind) {
    case VoltageTest:
        numbers = {numStartVoltage, numEndVoltage, numVoltageStep};
        hold = numVoltageDelay;
        break;
    case CurrentTest:
        numbers = {numStartCurrent, numEndCurrent, numCurrentStep};
        hold = numCurrentDelay;
        break;
    default:
        repeat = numSwitchRepeatCount[kind - Switch1Test];
        hold = numSwitchHoldStateDelay[kind - Switch1Test];
        break;
    }
    const auto refuse = [](MaskedEdit* box, const QString& allowed) {
        MessageService::plainMessageBox(box->Tag() + QStringLiteral(" must be ") + allowed +
                                        QStringLiteral("."));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    };
    for (MaskedEdit* box : numbers)
        if (!box->Value())
            return refuse(box, QStringLiteral("a number"));
    const auto inRange = [](MaskedEdit* box, double high) {
        const auto v = box->Value();
        // The limits apply after rounding half to even. For example, 32.5 rounds to 32 and passes,
        // while 32.6 rounds to 33 and is refused.
        return v && Numbers::roundHalfEven(*v) >= 0 && Numbers::roundHalfEven(*v) <= high;
    };
    if (repeat && !inRange(repeat, kMaxRepeatCount))
        return refuse(repeat, QStringLiteral("a number from 0 to 16383"));
    if (!inRange(hold, kMaxHoldSeconds))
        return refuse(hold, QStringLiteral("a number of seconds from 0 to 32"));
    return true;
}

// ---- The tests ---------------------------------------------------------------------------------

bool frmAnalogTest::WaitOneStep(int holdMs) {
    // This loop always runs at least one tick, then one more per 100 ms of hold. For example, 3000
    // ms gives 31 ticks and 0 ms gives one tick.
    for (int t = 0; t <= holdMs; t += kTickMs) {
        // Events are pumped before and after each sleep, so a Stop click or a disconnect is
        // handled before the check below.
        Wait::doEvents();
        Wait::sleepNoEvents(kTickMs);
        Wait::doEvents();
        if (!running_ || ConnectionEnded())
            return false;
    }
    return true;
}

bool frmAnalogTest::ConnectionEnded() {
    return !gSensorSetup || !gSensorSetup->SensorConnected();
}

void frmAnalogTest::RunVoltageTest() {
    RunRamp(numStartVoltage, numEndVoltage, numVoltageStep, numVoltageDelay, true);
}

void frmAnalogTest::RunCurrentTest() {
    RunRamp(numStartCurrent, numEndCurrent, numCurrentStep, numCurrentDelay, false);
}

void frmAnalogTest::RunRamp(MaskedEdit* startBox, MaskedEdit* endBox, MaskedEdit* stepBox,
                            MaskedEdit* holdBox, bool voltage) {
    running_ = true;
    const double start = startBox->Value().value_or(0);
    const double end = endBox->Value().value_or(0);
    double step = stepBox->Value().value_or(0);
    // The hold is whole seconds, rounded, then turned into milliseconds: "3" gives 3000.
    const int holdMs = int(Numbers::roundHalfEven(holdBox->Value().value_or(0))) * 1000;
    // A ramp from 10 down to 0 with step 1 runs with step -1 and sends 10, 9, and so on down to 0.
    if (start > end)
        step = -step;
    // The direction is the sign of the step: one leading away from the end sends nothing.
    const bool rising = step >= 0;
    for (;;) {
        bool sent = false;
        // The end value is included when the steps land on it. For example, 0 to 10 in steps of
        // 1.0 sends eleven values.
        for (double value = start; rising ? value <= end : value >= end; value += step) {
            if (voltage) {
                (void)gSensorSetup->WriteSensorVOLTAGE(value);
                voltmeter->setValue(value);
            } else {
                (void)gSensorSetup->WriteSensorCURRENT(value);
                ampMeter->setValue(value);
            }
            sent = true;
            if (!WaitOneStep(holdMs))
                return;
        }
        // A pass that sent nothing would loop without a wait.
        if (!sent || !chkLoop->isChecked())
            return;
    }
}

void frmAnalogTest::RunSwitchTest(int switchNumber) {
    running_ = true;
    // Each repeat is one on and one off, so a repeat count of 10 gives 20 writes, ending with the
    // switch off.
    const int steps =
        2 * int(Numbers::roundHalfEven(numSwitchRepeatCount[switchNumber]->Value().value_or(0)));
    const int holdMs =
        int(Numbers::roundHalfEven(numSwitchHoldStateDelay[switchNumber]->Value().value_or(0))) *
        1000;
    do {
        if (steps == 0)
            return; // nothing to send, so nothing to loop on either
        bool on = true;
        for (int i = 0; i < steps; ++i) {
            (void)gSensorSetup->WriteSensorSWITCHES(switchNumber == 0 && on,
                                                    switchNumber == 1 && on);
            transistor->setState(on ? 0 : 1);
            lblTrans1State->setCaption(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
            if (!WaitOneStep(holdMs))
                return;
            on = !on;
        }
    } while (chkLoop->isChecked());
}
