// In-place editing on the real main window (offscreen): the checks of every editable parameter,
// Enter, Esc and Tab, the live distance keys with the simulated sensor, the commit that commands
// ask for (Exit among them), marker clicks, the inversions and the focus rule.
#include "MainWindowFixture.h"
#include "diagram/PictureBox.h"
#include "diagram/clsLabelAndMarker2.h"
#include "mainwindow/clsLoadAndGo.h"
#include "platform/Numbers.h"
#include "sensor/modModelModule.h"
#include "ui/MyLabel.h"
#include "ui/clsToolBarItem.h"

#include <QMenu>
#include <QSignalSpy>
#include <initializer_list>
#include <utility>

namespace {

using Values = std::initializer_list<std::pair<short, double>>;

// Writes each pair through Parameter(n, v) in the listed order and asserts that every write
// reports Ok, naming the parameter when one does not; an empty list writes nothing.
void set(clsSensor* setup, Values values) {
    for (const auto& [n, v] : values)
        ASSERT_EQ(setup->Parameter(n, v), ParameterStatus::Ok) << "parameter " << n;
}

// The model index goes into parameter 99 with its status discarded, and DefaultData follows.
// workspace() applies its own values only after this call, so the model's defaults never overwrite
// them.
void model(clsSensor* setup, int index) {
    (void)setup->Parameter(99, index);
    setup->DefaultData();
}

// Screen positions are compared in pixels at 15 twips per pixel, rounded to the nearest whole
// pixel: the box height of 285 twips gives 19 px, and 20 twips of gap gives 1.33, so 1 px.
int px(double twips) {
    return int(std::nearbyint(twips / 15.0));
}

} // namespace

// Fixture for editing on the Workspace view, with the main window loaded and shown, the LoadAndGo
// object present, and known values on a model that draws every marker.
class Editing : public MainWindow {
protected:
    // Base set-up, load and showAndActivate come first, because workspace() switches the toolbar
    // to the Workspace view of the live window. The values give range 10 to 100, endpoints 20/80,
    // voltage 1 to 9 and current 4 to 20; switch 1 has set-point 30 and second value 1, and switch
    // 2 has 60 and 5.
    void SetUp() override {
        MainWindow::SetUp();
        load();
        showAndActivate();
        // Every test drives the edit through LG, so a missing object stops the test here instead
        // of crashing later.
        ASSERT_TRUE(form->LG);
        // Model index 2 draws both analog outputs and both switches (in setpoint mode).
        workspace(2, {{31, 10},
                      {32, 100},
                      {33, 20},
                      {34, 80},
                      {35, 1},
                      {36, 9},
                      {37, 4},
                      {38, 20},
                      {42, 0},
                      {45, 30},
                      {46, 1},
                      {52, 0},
                      {55, 60},
                      {56, 5}});
    }

    // The Workspace of a model with some values, shown.
    void workspace(int index, Values values) {
        // The model is applied before the values, so the values below are what the view draws.
        model(gWorkspaceSetup, index);
        set(gWorkspaceSetup, values);
        // Turning on the Workspace toolbar item makes it the current view, and the markers are
        // drawn from the values just written.
        form->tbrWorkspace->setState(true);
    }

    // numParameter is the single in-place edit box that every parameter's edit reuses; only its
    // caption, mask, text and place change.
    MaskedEdit* box() const { return form->numParameter; }
    clsLoadAndGo* lg() const { return form->LG; }

    // Opens a parameter's edit as its marker's click does.
    void open(int p) {
        // Each parameter maps to the same handler its marker's click fires. 35/37 share the
        // minimum-output editor and 36/38 the maximum one, and the parameter number chooses
        // voltage or current.
        switch (p) {
        case 31:
            form->lamMinRange_Fire();
            break;
        case 32:
            form->lamMaxRange_Fire();
            break;
        case 33:
            form->lamMinEndpoint_Fire();
            break;
        case 34:
            form->lamMaxEndpoint_Fire();
            break;
        case 35:
        case 37:
            form->OpenMinOutputEditor(p);
            break;
        case 36:
        case 38:
            form->OpenMaxOutputEditor(p);
            break;
        case 45:
            form->lamSwitch1Setpoint_Fire();
            break;
        case 46:
            form->lamSwitch1Setpoint2_Fire();
            break;
        case 55:
            form->lamSwitch2Setpoint_Fire();
            break;
        case 56:
            form->lamSwitch2Setpoint2_Fire();
            break;
        default:
            // An unmapped parameter fails the test here; the caller's ASSERT on EditActive then
            // stops the case.
            FAIL() << p;
        }
    }

    // Keys go to the box's inner edit widget, which holds the keyboard focus while an edit is
    // open.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(box()->edit(), k, m);
    }
    // Selecting everything and deleting it first makes the typed keys replace the whole text. The
    // text then arrives as real key events, unlike setText, which the other tests use.
    void retype(const QString& text) {
        box()->edit()->selectAll();
        QTest::keyClick(box()->edit(), Qt::Key_Delete);
        QTest::keyClicks(box()->edit(), text);
    }

    // Only requests captioned "Data Edit Error" count, and each must be an error box. Other
    // requests, such as the inversion questions, are left out, so the count is the number of
    // rejected commits.
    QStringList editErrors() const {
        QStringList out;
        for (const auto& r : boxes.requests) {
            if (r.caption == "Data Edit Error") {
                EXPECT_EQ(r.boxType, BoxError);
                out << r.text;
            }
        }
        return out;
    }

    // True only while the box is shown and its edit has the keyboard focus, so a closed edit never
    // counts as focused.
    bool boxHasFocus() const { return box()->isVisible() && box()->edit()->hasFocus(); }

    // Clicks at a given point in widget coordinates; the half of a label or glyph that is hit
    // chooses the parameter.
    static void clickAt(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(w, b, Qt::NoModifier, at);
    }
    // MyLabel wraps an inner label widget, and the mouse events must reach that widget to fire the
    // marker.
    static void click(MyLabel* label) { QTest::mouseClick(label->label(), Qt::LeftButton); }
};

// ---- Checks ----------------------------------------------------------------------------------

TEST_F(Editing, ChecksOfEveryParameter) {
    // The placeholders are %1 for the parameter name and %2 and %3 for the limits.
    const QString range = "The value of the parameter '%1' must be inclusively between %2 and %3.";
    // The multi-argument arg substitutes in a single pass, so the inserted "%1" survives.
    // distanceLimits.arg("Range MIN") then reads "...'Range MIN' must be inclusively between 8.00
    // and 420.50."
    const QString distanceLimits = range.arg("%1", "8.00", "420.50");
    // A case lists the parameter to edit, extra workspace values applied over the base ones, the
    // text entered, and either the exact error expected or, when the error is empty, the value
    // that must be stored.
    const struct {
        const char* what;
        short p;
        Values workspace;
        QString text;
        QString error; // empty: accepted
        double stored = 0;
    } cases[] = {
        {"Range MIN in range", 31, {}, "50", "", 50},
        {"Range MIN below its limit", 31, {}, "7.99", "Range - " + distanceLimits.arg("Range MIN")},
        {"Range MIN equal to MAX",
         31,
         {},
         "100",
         "Range - The value of the parameter 'Range MIN' must be less than '100'."},
        {"Range MAX equal to MIN",
         32,
         {},
         "10",
         "Range - The value of the parameter 'Range MAX' must be greater than '10'."},
        {"Range MAX above its limit",
         32,
         {},
         "420.51",
         "Range - " + distanceLimits.arg("Range MAX")},
        {"Endpoints reversed", 33, {}, "90", "", 90},
        {"Endpoints equal",
         33,
         {},
         "80",
         "Endpoints - High Value Endpoint and Low Value Endpoint may NOT be EQUAL!"},
        {"High endpoint equal to low",
         34,
         {},
         "20.00",
         "Endpoints - High Value Endpoint and Low Value Endpoint may NOT be EQUAL!"},
        {"Voltage 1 V below its partner", 35, {{36, 1.4}}, "0.4", "", 0.4},
        {"Voltage 1 V above its partner", 36, {{35, 0.4}}, "1.4", "", 1.4},
        {"Voltage 1 V below, 1.30/2.30", 35, {{36, 2.3}}, "1.3", "", 1.3},
        {"Voltage 1 V above, 1.30/2.30", 36, {{35, 1.3}}, "2.3", "", 2.3},
        {"Voltage 0.95 V apart",
         35,
         {{36, 2}},
         "1.05",
         "Min Voltage Output - There must be at least 1V difference between Min/Max Output "
         "Voltages."},
        {"Voltage equal to its partner",
         36,
         {{35, 1.3}},
         "1.3",
         "Max Voltage Output - The value of the parameter 'Voltage High Value' must be greater "
         "than '1.3'."},
        {"Voltage above its limit",
         36,
         {},
         "10.05",
         "Max Voltage Output - " + range.arg("Voltage High Value", "0", "10")},
        {"Current 2 mA below its partner", 37, {{38, 8.2}}, "6.2", "", 6.2},
        {"Current 2 mA above its partner", 38, {{37, 6.2}}, "8.2", "", 8.2},
        {"Current 1.9 mA apart",
         38,
         {{37, 6.2}},
         "8.1",
         "Max Current Output - There must be at least 2mA difference between Min/Max Output "
         "Currents."},
        {"Current equal to its partner",
         37,
         {{38, 8.2}},
         "8.2",
         "Min Current Output - The value of the parameter 'Current Low Value' must be less "
         "than '8.2'."},
        {"Empty text", 31, {}, "", "Range - " + distanceLimits.arg("Range MIN")},
        {"Not a number", 45, {}, "abc", "Switch #1 - " + distanceLimits.arg("Setpoint")},
        {"Hysteresis in setpoint mode",
         46,
         {},
         "421",
         "Switch #1 - " + range.arg("Hysterisis", "0.00", "420.50")},
        {"Window width in window mode",
         56,
         {{52, 1}},
         "421",
         "Switch #2 - " + range.arg("Window Width", "0.00", "420.50")},
        {"Window near edge",
         55,
         {{52, 1}},
         "7",
         "Switch #2 - " + distanceLimits.arg("Window Near")},
        {"Switch 2 set-point", 55, {}, "420.5", "", 420.5},
    };
    // Each case starts again from the base model 2 values, so a value accepted in one case cannot
    // change the limits of the next. Example: 35 set to 1.05 against 36 at 2 leaves 0.95 V, below
    // the 1 V minimum.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        workspace(2, {{31, 10},
                      {32, 100},
                      {33, 20},
                      {34, 80},
                      {35, 1},
                      {36, 9},
                      {37, 4},
                      {38, 20},
                      {42, 0},
                      {52, 0}});
        set(gWorkspaceSetup, c.workspace);
        // The case's extra values are written after the view was drawn, so a redraw is needed
        // before the marker's edit reads them.
        form->RedrawScreen();
        // Cleared here, so the case sees only the message boxes raised by its own Enter.
        boxes.clear();
        open(c.p);
        ASSERT_TRUE(lg()->EditActive());
        ASSERT_EQ(lg()->EditParameter(), c.p);
        // Read before the commit, so a rejected value can be shown to leave the stored value
        // untouched.
        const double before = gWorkspaceSetup->Parameter(c.p);
        // setText puts the text in directly, so empty and non-numeric input ("", "abc") reach the
        // check unchanged.
        box()->setText(c.text);
        key(Qt::Key_Return);
        if (c.error.isEmpty()) {
            // Accepted: no error box, the exact value stored, and the edit closed with the box
            // hidden.
            EXPECT_TRUE(editErrors().isEmpty()) << editErrors().join("|").toStdString();
            EXPECT_DOUBLE_EQ(gWorkspaceSetup->Parameter(c.p), c.stored);
            EXPECT_FALSE(lg()->EditActive());
            EXPECT_TRUE(box()->isHidden());
        } else {
            // Rejected: exactly one error, with the expected text, and the stored value unchanged.
            // The edit stays open with the typed text and the focus, and Esc closes it before the
            // next case.
            EXPECT_EQ(editErrors(), QStringList{c.error});
            EXPECT_EQ(gWorkspaceSetup->Parameter(c.p), before);
            EXPECT_TRUE(lg()->EditActive());
            EXPECT_EQ(box()->Text(), c.text) << "the typed text stays";
            EXPECT_TRUE(boxHasFocus());
            key(Qt::Key_Escape);
        }
    }
}

// ---- Keys ------------------------------------------------------------------------------------

TEST_F(Editing, EnterCommitsOnceAndRedrawsOnceEscChangesNothing) {
    // Counts the Redraw signals emitted by LG; each commit and each Esc below adds one.
    QSignalSpy redraws(lg(), &clsLoadAndGo::Redraw);
    // The Sensor and File set-ups are read first, to show that the commit writes only the
    // Workspace set-up.
    const double sensorBefore = gSensorSetup->Parameter(32);
    const double fileBefore = gFileSetup->Parameter(32);

    // Clicking the label opens its edit. The label is hidden under the box, and the box shows the
    // current value 100 with the mask "$3.2".
    click(form->lblMaxRange);
    ASSERT_TRUE(boxHasFocus());
    EXPECT_TRUE(form->lblMaxRange->isHidden());
    EXPECT_EQ(box()->CaptionText(), "Range MAX:");
    EXPECT_EQ(box()->Mask(), "$3.2");
    EXPECT_EQ(box()->Text(), "100");
    const PictureBox* glyph = form->mrkMaxRange;
    // The box sits 20 twips right of the marker glyph, with its top on the glyph's top, and is 285
    // twips tall.
    EXPECT_EQ(box()->x(), px(glyph->Left() + glyph->Width() + 20));
    EXPECT_EQ(box()->y(), px(glyph->Top()));
    EXPECT_EQ(box()->height(), px(285));

    retype("150");
    key(Qt::Key_Return);
    // One Enter gives exactly one redraw; after it the label is back and reads the new value with
    // two decimals.
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(gWorkspaceSetup->Parameter(32), 150);
    EXPECT_EQ(gSensorSetup->Parameter(32), sensorBefore);
    EXPECT_EQ(gFileSetup->Parameter(32), fileBefore);
    EXPECT_TRUE(box()->isHidden());
    EXPECT_FALSE(form->lblMaxRange->isHidden());
    EXPECT_EQ(form->lblMaxRange->Caption(), "150.00 Inches");
    EXPECT_TRUE(boxes.requests.empty());

    // Unchanged: committed again, redrawn again.
    click(form->lblMaxRange);
    // Enter on unchanged text still counts as a commit, so the redraw count goes to 2 and the
    // value stays 150.
    key(Qt::Key_Return);
    EXPECT_EQ(redraws.count(), 2);
    EXPECT_EQ(gWorkspaceSetup->Parameter(32), 150);

    // Esc: the label again, nothing written.
    click(form->lblMinRange);
    retype("55");
    key(Qt::Key_Escape);
    // Esc also emits Redraw, taking the count to 3, but the typed 55 is dropped and 31 stays 10.
    EXPECT_EQ(redraws.count(), 3);
    EXPECT_EQ(gWorkspaceSetup->Parameter(31), 10);
    EXPECT_TRUE(box()->isHidden());
    EXPECT_FALSE(form->lblMinRange->isHidden());
    EXPECT_EQ(form->lblMinRange->Caption(), "10.00 Inches");
    EXPECT_TRUE(boxes.requests.empty());
}

// Tab commits the edit and opens the next marker of a fixed cycle:
// 31→32→33→34→37→35→38→36→45→55→31. A switch in window mode adds its second value after its
// set-point (45→46, 55→56), and the voltage-only set-up wraps from 36 to 31.
TEST_F(Editing, TabCommitsAndOpensTheNextMarker) {
    struct Setup {
        int model;
        Values values;
    };
    // Model 2, with 42 and 52 at 0, puts both switches in setpoint mode; window1 and window2 set
    // one switch's mode value to 1.
    const Setup both{2, {{42, 0}, {52, 0}}};
    const Setup window2{2, {{42, 0}, {52, 1}}};
    const Setup window1{2, {{42, 1}, {52, 0}}};
    // Model 0 with 90 at 1 and 91 at 0 is the set-up in which 34 leads to 35 and 36 wraps to 31.
    const Setup voltageOnly{0, {{90, 1}, {91, 0}}};
    const struct {
        const Setup* setup;
        int from;
        int to;
    } cases[] = {
        {&both, 31, 32},        {&both, 32, 33},    {&both, 33, 34},        {&both, 34, 37},
        {&both, 37, 35},        {&both, 35, 38},    {&both, 38, 36},        {&both, 36, 45},
        {&both, 45, 55},        {&both, 55, 31},    {&window2, 55, 56},     {&window2, 56, 31},
        {&window1, 45, 46},     {&window1, 46, 55}, {&voltageOnly, 34, 35}, {&voltageOnly, 35, 36},
        {&voltageOnly, 36, 31},
    };
    // Each case rebuilds its set-up, opens its start marker, presses Tab, and closes the new edit
    // with Esc.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        workspace(c.setup->model, c.setup->values);
        open(c.from);
        ASSERT_TRUE(boxHasFocus());
        key(Qt::Key_Tab);
        EXPECT_TRUE(boxes.requests.empty());
        EXPECT_EQ(lg()->EditParameter(), c.to);
        EXPECT_TRUE(lg()->EditActive());
        // The box stays focused and is reused for the next parameter; the next marker's label is
        // hidden under it.
        EXPECT_TRUE(boxHasFocus()) << "the Tab key itself does not move the focus on";
        ASSERT_TRUE(lg()->EditMarker());
        EXPECT_TRUE(lg()->EditMarker()->Label()->isHidden());
        // The new edit shows the stored value rounded half-even to two decimals, in its shortest
        // text: 100 shows as "100", 1.5 as "1.5".
        EXPECT_EQ(box()->Text(), Numbers::shortestText(Numbers::roundHalfEven(
                                     gWorkspaceSetup->Parameter(short(c.to)), 2)));
        key(Qt::Key_Escape);
    }

    // Tab commits the typed value.
    workspace(2, {{31, 10}, {32, 100}});
    // Tab also commits what was typed: 12.5 is stored in 31 before 32 opens.
    open(31);
    retype("12.5");
    key(Qt::Key_Tab);
    EXPECT_EQ(gWorkspaceSetup->Parameter(31), 12.5);
    EXPECT_EQ(lg()->EditParameter(), 32);
}

// Uses the plain MainWindow fixture, because the window must be loaded with a connection string
// that points at a simulated sensor.
TEST_F(MainWindow, LiveDistanceKeysWithTheSimulatedSensor) {
    // The connection string puts the simulator's TCP port as the third field after "AUTO IP1" and
    // the loopback address.
    auto simulator = startSimOnFourDigitPort();
    ASSERT_TRUE(simulator);
    load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(simulator->tcpPort()));
    showAndActivate();
    // Waits up to 15 seconds for the connection. On failure, the message boxes raised so far are
    // printed.
    ASSERT_TRUE(Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
        << boxes.texts().join(" | ").toStdString();
    const int counts = 9000;
    // The expected reading is the count times the conversion factor for model id 1000, rounded
    // half-even to two decimals.
    const double inches = Numbers::roundHalfEven(counts * modModelModule::ModelID2CF(1000), 2);
    simulator->setTargetDistance(1, counts);
    // Parameter 77 holds the live reading, and the wait ends once it is within half a hundredth of
    // the expected inches.
    ASSERT_TRUE(
        Wait::until([&] { return std::abs(gSensorSetup->Parameter(77) - inches) < 0.005; }, 10000));
    // Both switches in use in setpoint mode, so every marker that may fetch is shown.
    (void)gWorkspaceSetup->Parameter(91, 2);
    (void)gWorkspaceSetup->Parameter(90, 2);
    form->tbrWorkspace->setState(true);

    MaskedEdit* box = form->numParameter;
    // F4 and Ctrl+S both fetch the live reading into the box for the endpoint and switch set-point
    // markers, and do nothing for Range MIN and MAX.
    const struct {
        int p;
        QKeyCombination key;
        bool fetches;
    } cases[] = {
        {33, Qt::Key_F4, true},  {34, Qt::CTRL | Qt::Key_S, true},
        {45, Qt::Key_F4, true},  {55, Qt::CTRL | Qt::Key_S, true},
        {31, Qt::Key_F4, false}, {32, Qt::CTRL | Qt::Key_S, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        // For 33 and 34, parameters 91 and 90 are set to 1, and for the others to 2, before the
        // view is redrawn. The assertion below then requires the chosen marker to be visible.
        if (c.p == 33 || c.p == 34) {
            // Analog markers: the model's outputs are switched for these two.
            (void)gWorkspaceSetup->Parameter(91, 1);
            (void)gWorkspaceSetup->Parameter(90, 1);
        } else {
            (void)gWorkspaceSetup->Parameter(91, 2);
            (void)gWorkspaceSetup->Parameter(90, 2);
        }
        form->tbrWorkspace->setState(true);
        clsMarker2* marker = c.p == 31   ? &form->markerMinRange
                             : c.p == 32 ? &form->markerMaxRange
                             : c.p == 33 ? &form->markerMinEndpoint
                             : c.p == 34 ? &form->markerMaxEndpoint
                             : c.p == 45 ? &form->markerSwitch1Setpoint
                                         : &form->markerSwitch2Setpoint;
        ASSERT_TRUE(marker->Visible());
        // Opens the edit directly for a marker and parameter, bypassing the marker's click
        // handler.
        form->LG->LoadAndGo(marker, c.p);
        const double before = gWorkspaceSetup->Parameter(short(c.p));
        box->setText("9");
        QTest::keyClick(box->edit(), c.key.key(), c.key.keyboardModifiers());
        // A fetch replaces "9" with the live reading in its shortest text; otherwise "9" stays.
        EXPECT_EQ(box->Text(),
                  c.fetches ? Numbers::shortestText(gSensorSetup->Parameter(77)) : QString("9"));
        // A fetched value is only typed in: the edit stays open and the stored value is unchanged
        // until a commit.
        EXPECT_TRUE(form->LG->EditActive()) << "nothing is committed";
        EXPECT_EQ(gWorkspaceSetup->Parameter(short(c.p)), before);
        QTest::keyClick(box->edit(), Qt::Key_Escape);
    }

    // Without a sensor the keys do nothing.
    form->mnuDisconnect->trigger();
    ASSERT_FALSE(gSensorSetup->SensorConnected());
    form->lamMinEndpoint_Fire();
    box->setText("9");
    QTest::keyClick(box->edit(), Qt::Key_F4);
    EXPECT_EQ(box->Text(), "9");
}

// ---- Commit on command -----------------------------------------------------------------------

TEST_F(Editing, CheckLoadAndGoCommitsOrReportsOnce) {
    // CheckLoadAndGo returns true when a pending value was rejected, and false when no edit is
    // open or the commit succeeded.
    EXPECT_FALSE(lg()->CheckLoadAndGo()) << "no edit open";
    EXPECT_TRUE(boxes.requests.empty());

    open(32);
    box()->setText("5");
    // Range MAX 5 is below Range MIN 10, so the value is reported once, the edit stays open with
    // the focus, and 100 stays stored.
    EXPECT_TRUE(lg()->CheckLoadAndGo());
    EXPECT_EQ(editErrors().size(), 1);
    EXPECT_TRUE(lg()->EditActive());
    EXPECT_TRUE(boxHasFocus());
    EXPECT_EQ(gWorkspaceSetup->Parameter(32), 100);

    boxes.clear();
    box()->setText("120");
    // 120 is within range, so it commits silently and closes the edit.
    EXPECT_FALSE(lg()->CheckLoadAndGo());
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_FALSE(lg()->EditActive());
    EXPECT_EQ(gWorkspaceSetup->Parameter(32), 120);

    // Opening the Standard defaults submenu commits too, and reports a bad value once.
    for (const auto& [text, errors] : {std::pair{"130", 0}, std::pair{"2", 1}}) {
        SCOPED_TRACE(text);
        boxes.clear();
        open(32);
        box()->setText(text);
        // aboutToShow is emitted directly, without opening the menu, to run the commit that
        // opening the submenu triggers.
        Q_EMIT form->mnuStandard->aboutToShow();
        EXPECT_EQ(editErrors().size(), errors);
        EXPECT_EQ(lg()->EditActive(), errors > 0);
        EXPECT_EQ(gWorkspaceSetup->Parameter(32), 130);
        if (lg()->EditActive())
            key(Qt::Key_Escape);
    }
}

TEST_F(Editing, ExitCommitsFirstAndStaysOnABadValue) {
    open(32);
    box()->setText("5");
    // Exit with a bad value reports it once and leaves the window loaded, with the box still
    // focused.
    form->mnuExit->trigger();
    EXPECT_EQ(editErrors().size(), 1);
    EXPECT_FALSE(form->IsUnloaded());
    EXPECT_TRUE(boxHasFocus());

    double committed = 0;
    // The value is read when Redraw fires, so 120 shows that the commit ran before the window
    // unloaded.
    QObject::connect(lg(), &clsLoadAndGo::Redraw, form,
                     [&] { committed = gWorkspaceSetup->Parameter(32); });
    box()->setText("120");
    form->mnuExit->trigger();
    EXPECT_EQ(committed, 120);
    EXPECT_TRUE(form->IsUnloaded());
    EXPECT_EQ(editErrors().size(), 1);
    // After unloading, the window's LG pointer is null.
    EXPECT_EQ(form->LG, nullptr) << "released at unload";
}

// ---- Clicks ----------------------------------------------------------------------------------

TEST(OutputLevelClicks, UpperHalfVoltageLowerHalfCurrent) {
    const struct {
        bool fromLabel;
        float y;
        bool voltage, current;
        int expected;
    } cases[] = {
        {true, 0, true, true, 35},     {true, 194, true, true, 35},  {true, 195, true, true, 37},
        {true, 389, true, true, 37},   {false, 149, true, true, 35}, {false, 150, true, true, 37},
        {true, 300, true, false, 35},  {false, 10, false, true, 37}, {true, 0, false, true, 37},
        {false, 190, true, false, 35},
    };
    // With both kinds in use, the upper half gives voltage 35 and the lower half current 37. The
    // label is 390 twips tall, so y 194 gives 35 and 195 gives 37; the glyph is 300 tall, so 149
    // gives 35 and 150 gives 37. With one kind in use, its parameter wins at any y.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromLabel << " " << c.y);
        // The label: two lines, 390 twips; the glyph 300.
        EXPECT_EQ(clsLoadAndGo::OutputParameterOfClick(c.fromLabel, c.y, 390, 300, c.voltage,
                                                       c.current, 35, 37),
                  c.expected);
    }
}

// A click on the upper half of the maximum-output label or glyph edits 36, and the lower half
// edits 38. The box's top moves down by half the label's height for the lower half.
TEST_F(Editing, OutputLabelHalvesAndTheBoxTop) {
    MyLabel* label = form->lblMaxOutput;
    const int h = label->label()->height();
    const struct {
        QWidget* target;
        int y;
        int parameter;
        double top;
    } cases[] = {
        {label->label(), h / 4, 36, label->MyTop()},
        {label->label(), h * 3 / 4, 38, label->MyTop() + label->MyHeight() / 2},
        {form->mrkMaxOutput, 2, 36, label->MyTop()},
        {form->mrkMaxOutput, form->mrkMaxOutput->height() - 2, 38,
         label->MyTop() + label->MyHeight() / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        clickAt(c.target, QPoint(3, c.y));
        EXPECT_EQ(lg()->EditParameter(), c.parameter);
        EXPECT_EQ(box()->y(), px(c.top));
        // Either half keeps the box 20 twips right of the glyph, and the label is hidden under it.
        EXPECT_EQ(box()->x(), px(form->mrkMaxOutput->Left() + form->mrkMaxOutput->Width() + 20));
        EXPECT_TRUE(label->isHidden());
        key(Qt::Key_Escape);
    }

    // One output in use: its level, from either half.
    workspace(0, {{90, 1}, {91, 0}});
    // With only voltage in use, a click near the bottom of the minimum-output label still opens
    // Voltage Low Value.
    clickAt(form->lblMinOutput->label(), QPoint(3, form->lblMinOutput->label()->height() - 1));
    EXPECT_EQ(lg()->EditParameter(), 35);
    EXPECT_EQ(box()->CaptionText(), "Voltage Low Value:");
}

// Clicking another marker first commits the open edit (31 becomes 15) and then opens the new one,
// so only the new label is hidden.
TEST_F(Editing, AnotherMarkerClickedCommitsTheOpenEditFirst) {
    click(form->lblMinRange);
    retype("15");
    click(form->lblMaxRange);
    EXPECT_EQ(gWorkspaceSetup->Parameter(31), 15);
    EXPECT_EQ(lg()->EditParameter(), 32);
    EXPECT_FALSE(form->lblMinRange->isHidden());
    EXPECT_TRUE(form->lblMaxRange->isHidden());
    EXPECT_TRUE(boxes.requests.empty());

    // A bad value: one error box, the new marker opens nothing.
    retype("5");
    // Range MAX 5 is below the new MIN 15, so the click reports one error, leaves 32 open with the
    // focus, and does not open the switch 1 set-point.
    QTest::mouseClick(form->mrkSwitch1Setpoint, Qt::LeftButton);
    EXPECT_EQ(editErrors().size(), 1);
    EXPECT_EQ(lg()->EditParameter(), 32);
    EXPECT_FALSE(form->lblSwitch1Setpoint->isHidden());
    EXPECT_TRUE(boxHasFocus());

    // A click on the window's bare surface commits too.
    retype("90");
    // A click near the bottom-left corner of the client area commits the pending 90 and closes the
    // edit.
    clickAt(form->clientArea, QPoint(1, form->clientArea->height() - 2));
    EXPECT_FALSE(lg()->EditActive());
    EXPECT_EQ(gWorkspaceSetup->Parameter(32), 90);
}

// The Sensor and File set-ups get set-points 44 and 55. A click on the switch 1 label in either
// view moves to the Workspace view (view 0) and edits the Workspace value 30.
TEST_F(Editing, MarkerClickedInAnotherViewEditsTheWorkspace) {
    for (clsSensor* setup : {gSensorSetup, gFileSetup}) {
        model(setup, 2);
        set(setup, {{31, 10}, {32, 100}, {45, setup == gSensorSetup ? 44.0 : 55.0}});
    }
    for (short view : {short(1), short(2)}) {
        SCOPED_TRACE(view);
        (view == 1 ? form->tbrSensor : form->tbrFile)->setState(true);
        ASSERT_EQ(gCurrentView, view);
        click(form->lblSwitch1Setpoint);
        EXPECT_EQ(gCurrentView, 0);
        EXPECT_TRUE(form->tbrWorkspace->State());
        EXPECT_EQ(box()->Text(), "30");
        // The redraw that follows the view change still leaves the edited marker's label hidden
        // under the box.
        EXPECT_TRUE(form->lblSwitch1Setpoint->isHidden()) << "under the box after the redraw";
        EXPECT_TRUE(boxHasFocus());
        key(Qt::Key_Escape);
    }
}

// ---- Inversions ------------------------------------------------------------------------------

TEST_F(Editing, RightButtonInvertsAfterAQuestion) {
    using MessageService::PlainResult;
    const struct {
        MyLabel* label;
        const char* question;
        PlainResult answer;
        Values after;
    } cases[] = {
        {form->lblMinEndpoint,
         "Do you wish to invert the slope of the Endpoints?",
         PlainResult::Yes,
         {{33, 80}, {34, 20}}},
        {form->lblMaxEndpoint,
         "Do you wish to invert the slope of the Endpoints?",
         PlainResult::No,
         {{33, 20}, {34, 80}}},
        {form->lblSwitch1Setpoint,
         "Do you wish to invert the polarity of Switch1?",
         PlainResult::Yes,
         {{43, 1}, {53, 0}}},
        {form->lblSwitch2Setpoint,
         "Do you wish to invert the polarity of Switch2?",
         PlainResult::Yes,
         {{43, 0}, {53, 1}}},
        {form->lblSwitch2Setpoint,
         "Do you wish to invert the polarity of Switch2?",
         PlainResult::No,
         {{43, 0}, {53, 0}}},
    };
    // Each case resets endpoints 20/80 and both polarities to 0, and queues one answer for the
    // question.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        workspace(2, {{33, 20}, {34, 80}, {43, 0}, {53, 0}});
        boxes.clear();
        boxes.plainAnswers = {c.answer};
        // The right-button press and release on the label ask a Yes/No question captioned
        // "Brennomat" with No as the default.
        QTest::mousePress(c.label->label(), Qt::RightButton);
        QTest::mouseRelease(c.label->label(), Qt::RightButton);
        ASSERT_EQ(boxes.requests.size(), 1u);
        const auto& r = boxes.requests[0];
        EXPECT_EQ(r.text, c.question);
        EXPECT_EQ(r.caption, "Brennomat");
        EXPECT_EQ(r.buttons, MessageService::PlainButtons::YesNo);
        EXPECT_EQ(r.defaultButton, PlainResult::No);
        // Yes swaps the endpoints (33/34 become 80/20) or flips the switch's polarity value (43
        // for switch 1, 53 for switch 2); No changes nothing. In every case no edit is open
        // afterwards.
        for (const auto& [p, v] : c.after)
            EXPECT_EQ(gWorkspaceSetup->Parameter(p), v) << p;
        EXPECT_FALSE(lg()->EditActive());
    }
    // The slope inverted: the low endpoint's label now reads the old high value.
    workspace(2, {{33, 20}, {34, 80}});
    boxes.plainAnswers = {PlainResult::Yes};
    // Right-clicking the maximum endpoint asks the same endpoint question. After Yes, the minimum
    // endpoint label reads the old high value, 80.
    form->lamMaxEndpoint_FireRight();
    EXPECT_EQ(form->lblMinEndpoint->Caption(), "80.00 Inches");

    // In the Sensor view nothing is asked, after an open edit was committed.
    set(gSensorSetup, {{99, 2}});
    // An edit of 31 with 11 is left pending while the view switches to Sensor. The right-click
    // then asks nothing, and 11 has been stored in the Workspace by then.
    open(31);
    box()->setText("11");
    form->tbrSensor->setState(true);
    boxes.clear();
    form->lamMinEndpoint_FireRight();
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(gWorkspaceSetup->Parameter(31), 11);

    // A bad pending value: its error, and no question.
    form->tbrWorkspace->setState(true);
    open(31);
    box()->setText("1");
    // Range MIN 1 is below its limit of 8, so the only message box is the error and no inversion
    // question follows.
    form->lamSwitch1Setpoint_FireRight();
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(editErrors().size(), 1);
}

// ---- Focus -----------------------------------------------------------------------------------

TEST_F(Editing, FocusLeavingTheWindowNeitherCommitsNorReports) {
    // Range MAX 5 is pending while another top-level window takes activation.
    open(32);
    retype("5");
    QWidget other;
    other.setObjectName("OtherWindow");
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Losing activation to another window leaves the edit open, raises no message, and keeps 100
    // stored.
    EXPECT_TRUE(lg()->EditActive());
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(gWorkspaceSetup->Parameter(32), 100);

    // Focus moving to another control of the window commits (and here reports).
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    box()->edit()->setFocus();
    // Moving the focus to another control of this window tries to commit. The bad 5 gives one
    // error, and the focus goes back to the box.
    form->SftMaskDescription->edit()->setFocus();
    EXPECT_EQ(editErrors().size(), 1);
    EXPECT_TRUE(boxHasFocus());
}
