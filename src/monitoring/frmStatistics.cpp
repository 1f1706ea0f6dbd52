/*
 * Runs the statistics window: a fixed layout of read-outs around a painted normal-distribution
 * picture, a mode frame and three buttons. A HiResTimer created in Form_Load calls Timer_Tick,
 * which hands the Sensor set-up's live distance and cycle count to the StatisticsSampler member.
 * The sampler's verdict on each poll decides whether the window shows the no-target state or
 * refreshes every read-out and moves the red marker. Mode, pause and reset go through
 * optMode_Click, SetPause and ResetStatistics, and the strip chart reaches the same paths through
 * RemoteReset and RemotePause. Position, mode and sample limit are read from gPreferences on load
 * and written back in Form_Unload.
 */
#include "monitoring/frmStatistics.h"

#include "monitoring/LiveFormats.h"
#include "monitoring/frmStripChart.h"
#include "platform/Geometry.h"
#include "platform/HiResTimer.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/Colors.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/MyLabel.h"
#include "ui/modSetControlStyles.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

// Parameter numbers read from the Sensor set-up in Timer_Tick; the cycle count is also given to
// the sampler on every reset.
constexpr short kLiveDistance = 77;
constexpr short kCycleCount = 80;
// Back colour of lblDistance while the sampler reports no target.
constexpr long kRed = 0x0000FF; // RGB(255, 0, 0)
// Back colour of all thirteen read-outs, set in Form_Load; lblDistance is brought back to it
// through lblMax's colour after a reset or a taken reading.
const long kReadoutBack = long(Colors::systemColorCode(Colors::WindowBackground));
// Button texts. cmdPause_Click compares the button's current text with kPause to decide whether to
// pause, so SetPause must keep the text in step with the state.
const QString kPause = QStringLiteral("Pause");
const QString kResume = QStringLiteral("Resume");
// Fixed size of every read-out made by makeReadout.
constexpr int kReadoutWidth = 84;
constexpr int kReadoutHeight = 19;
// The marker of the current reading: 4 pixels wide, standing on the picture's bottom edge.
constexpr int kMarkerWidth = 4;
// PlaceMarker puts the marker's top at the picture height minus this, so on the 96-pixel picture
// it covers rows 76 to 96 and stands on the bottom edge.
constexpr int kMarkerHeight = 20;

// The fixed picture behind the read-outs: a normal distribution with its deviations marked,
// z from -3 at the left edge to +3 at the right.
class DistributionPicture : public QWidget {
public:
    explicit DistributionPicture(QWidget* parent) : QWidget(parent) {}

protected:
    // Redrawn from the widget's current size on each paint, so the curve and marks always fill the
    // picture.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        // For the 96-pixel picture set in buildControls the axis sits at y = 80 and the curve's
        // peak at y = 6, leaving 74 pixels of height.
        const double base = height() - 16; // room for the marks' texts
        const double top = 6;
        QPainterPath curve;
        // 121 points, i = 0 to 120, so z runs from -3 to +3 in steps of 0.05 and both ends are
        // included.
        for (int i = 0; i <= 120; ++i) {
            const double z = -3 + i * 0.05;
            // x maps z linearly onto the width (z = 0 gives 150 of 300 pixels); y lifts the axis
            // by the height scaled by exp(-z²/2), so z = 1 rises about 0.61 × 74 ≈ 45 pixels.
            const QPointF pt((z + 3) / 6 * w, base - (base - top) * std::exp(-z * z / 2));
            if (i == 0)
                curve.moveTo(pt);
            else
                curve.lineTo(pt);
        }
        p.setPen(QPen(QColor(0, 0, 128), 1.5));
        p.drawPath(curve);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(0, base), QPointF(w, base));
        const struct {
            int z;
            const char* text;
        } marks[] = {{-2, "-2"}, {-1, "-1"}, {0, nullptr}, {1, "+1"}, {2, "+2"}};
        const QFontMetrics fm(font());
        for (const auto& m : marks) {
            const double x = (m.z + 3) / 6.0 * w;
            // The same height formula as the curve, so each line ends exactly on it; dividing by
            // 2.0 keeps the int z from integer division, which would make z = ±1 reach the peak.
            const double h = (base - top) * std::exp(-m.z * m.z / 2.0);
            p.setPen(QPen(Qt::gray, 1, m.z == 0 ? Qt::SolidLine : Qt::DashLine));
            p.drawLine(QPointF(x, base), QPointF(x, base - h));
            if (m.text) {
                const QString t = QString::fromLatin1(m.text);
                p.setPen(Qt::black);
                // Text centred under its line with the baseline 3 pixels above the bottom, inside
                // the 16-pixel margin kept below the axis.
                p.drawText(QPointF(x - fm.horizontalAdvance(t) / 2.0, height() - 3), t);
            }
        }
    }
};

// A bordered, captionless read-out of the shared size; ResetStatistics and ShowReadings fill its
// caption later.
MyLabel* makeReadout(QWidget* parent, const char* name) {
    auto* l = new MyLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(2);
    l->setBorderStyle(1);
    l->setCaption(QString());
    l->setFixedSize(kReadoutWidth, kReadoutHeight);
    return l;
}

QLabel* makeCaption(QWidget* parent, const QString& text, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

// A caption over a read-out, with the unit beside it when given.
QVBoxLayout* readoutBlock(const QStringList& captions, MyLabel* readout, QLabel* unit = nullptr) {
    // The captions take the read-out's parent, so the read-out must already have one; the
    // stretches on both sides centre the read-out and its unit in the grid cell.
    auto* box = new QVBoxLayout;
    box->setSpacing(1);
    for (const QString& c : captions)
        box->addWidget(makeCaption(readout->parentWidget(), c));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(readout);
    if (unit)
        row->addWidget(unit);
    row->addStretch();
    box->addLayout(row);
    return box;
}

} // namespace

// The controls must exist before Form_Load, which styles them, reads the preferences and creates
// the timer.
frmStatistics::frmStatistics(QWidget* parent)
    : MonitoringWindow(QStringLiteral("frmStatistics"), QStringLiteral("tbrStatistics"), parent) {
    setWindowTitle(QStringLiteral("Measurement Statistics"));
    buildControls();
    Form_Load();
}

frmStatistics::~frmStatistics() {
    UnloadOnDestroy();
    Module1::ReleaseControlSignals(this);
}

// Creates and lays out every child widget and connects the buttons and the sample field; it reads
// no preferences and no sensor data.
void frmStatistics::buildControls() {
    lblDistance = makeReadout(this, "lblDistance");
    lblSamples = makeReadout(this, "lblSamples");
    lblErrors = makeReadout(this, "lblErrors");
    lblAvg = makeReadout(this, "lblAvg");
    lblStdDev = makeReadout(this, "lblStdDev");
    lblVar = makeReadout(this, "lblVar");
    lblMin = makeReadout(this, "lblMin");
    lblMinDev = makeReadout(this, "lblMinDev");
    lblMinDevPer = makeReadout(this, "lblMinDevPer");
    lblMax = makeReadout(this, "lblMax");
    lblMaxDev = makeReadout(this, "lblMaxDev");
    lblMaxDevPer = makeReadout(this, "lblMaxDevPer");
    lblRange = makeReadout(this, "lblRange");
    // Index 0 sits beside the current distance, 1 beside the minimum, 2 beside the maximum and 3
    // beside the standard deviation; ShowUnitCaptions gives all four the same text.
    for (int i = 0; i < 4; ++i) {
        lblDistanceUnits[i] = new QLabel(this);
        lblDistanceUnits[i]->setObjectName(QStringLiteral("lblDistanceUnits(%1)").arg(i));
        lblDistanceUnits[i]->setMinimumWidth(46);
    }

    // Shown by Timer_Tick on a no-target poll, hidden again on the next taken reading; Form_Load
    // starts it hidden.
    lblError = new QLabel(QStringLiteral("No Sensor Data -  Statistics Suspended"), this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setAlignment(Qt::AlignCenter);
    QFont bold = lblError->font();
    bold.setBold(true);
    lblError->setFont(bold);
    lblError->setStyleSheet(QStringLiteral("QLabel { color: rgb(255, 0, 0); background: white; }"));
    lblError->setAutoFillBackground(true);

    picDistribution = new DistributionPicture(this);
    picDistribution->setObjectName(QStringLiteral("picDistribution"));
    picDistribution->setFixedSize(300, 96);
    // A child of the picture, so PlaceMarker positions it in the picture's coordinates; it stays
    // hidden until a reading with a positive deviation arrives.
    LineCurrentDistance = new QWidget(picDistribution);
    LineCurrentDistance->setObjectName(QStringLiteral("LineCurrentDistance"));
    LineCurrentDistance->setAutoFillBackground(true);
    QPalette red = LineCurrentDistance->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    LineCurrentDistance->setPalette(red);
    LineCurrentDistance->resize(kMarkerWidth, kMarkerHeight);
    LineCurrentDistance->hide();

    auto* fraMode = new QGroupBox(QStringLiteral("Statistics Mode"), this);
    fraMode->setObjectName(QStringLiteral("fraMode"));
    // The button ids equal the Mode values: 0 Continuous, 1 Limited, 2 LinkedToChart.
    auto* modeGroup = new QButtonGroup(this);
    const char* const modes[] = {"Continuous", "Limited", "Linked to Chart"};
    auto* modeRow = new QHBoxLayout(fraMode);
    for (int i = 0; i < 3; ++i) {
        optMode[i] = new QRadioButton(QString::fromLatin1(modes[i]), fraMode);
        optMode[i]->setObjectName(QStringLiteral("optMode(%1)").arg(i));
        modeGroup->addButton(optMode[i], i);
        modeRow->addWidget(optMode[i]);
        // optMode_Click ignores a click on the mode already active, so re-clicking does not reset
        // the statistics.
        connect(optMode[i], &QRadioButton::clicked, this, [this, i] { optMode_Click(i); });
    }
    numSamples = new MaskedEdit(fraMode);
    numSamples->setObjectName(QStringLiteral("numSamples"));
    numSamples->setCaptionText(QStringLiteral("Samples:"));
    numSamples->setMask(QStringLiteral("$9"));
    numSamples->setFixedSize(150, numSamples->sizeHint().height());
    modeRow->addWidget(numSamples, 0, Qt::AlignVCenter);
    modeRow->addStretch();

    cmdPause = new QPushButton(kPause, this);
    cmdPause->setObjectName(QStringLiteral("cmdPause"));
    cmdResetStats = new QPushButton(QStringLiteral("Reset Statistics"), this);
    cmdResetStats->setObjectName(QStringLiteral("cmdResetStats"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off none of these buttons becomes a default button that Enter could press.
    for (QPushButton* b : {cmdPause, cmdResetStats, cmdClose}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }

    // Top line: the current distance, the number of readings and of polls without a target.
    auto* top = new QHBoxLayout;
    top->addWidget(makeCaption(this, QStringLiteral("Current Distance:")));
    top->addWidget(lblDistance);
    top->addWidget(lblDistanceUnits[0]);
    top->addStretch();
    top->addWidget(makeCaption(this, QStringLiteral("Samples:")));
    top->addWidget(lblSamples);
    top->addSpacing(12);
    top->addWidget(makeCaption(this, QStringLiteral("Errors:")));
    top->addWidget(lblErrors);

    // The read-outs around the distribution: minimum on the left, maximum on the right, mean
    // and deviation in the middle.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    // Three columns: minimum side, mean, maximum side; rows 0 to 2 hold values, deviations and
    // percentages, row 3 the picture across all columns and row 4 the range under the mean.
    grid->addLayout(readoutBlock({QStringLiteral("Min. Distance")}, lblMin, lblDistanceUnits[1]), 0,
                    0);
    grid->addLayout(readoutBlock({QStringLiteral("Mean"), QStringLiteral("(Average)")}, lblAvg), 0,
                    1);
    grid->addLayout(readoutBlock({QStringLiteral("Max. Distance")}, lblMax, lblDistanceUnits[2]), 0,
                    2);
    grid->addLayout(readoutBlock({QStringLiteral("from Mean")}, lblMinDev), 1, 0);
    grid->addLayout(readoutBlock({QStringLiteral("Std. Dev.")}, lblStdDev, lblDistanceUnits[3]), 1,
                    1);
    grid->addLayout(readoutBlock({QStringLiteral("from Mean")}, lblMaxDev), 1, 2);
    grid->addLayout(readoutBlock({QStringLiteral("of Mean")}, lblMinDevPer), 2, 0);
    grid->addLayout(readoutBlock({QStringLiteral("of Mean")}, lblVar), 2, 1);
    grid->addLayout(readoutBlock({QStringLiteral("of Mean")}, lblMaxDevPer), 2, 2);
    grid->addWidget(picDistribution, 3, 0, 1, 3, Qt::AlignHCenter);
    grid->addLayout(readoutBlock({QStringLiteral("Range")}, lblRange), 4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fraMode, 1);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(cmdPause);
    buttonColumn->addWidget(cmdResetStats);
    buttonColumn->addWidget(cmdClose);
    buttons->addLayout(buttonColumn);

    // Top to bottom: the top line, the error banner, the grid, then the mode frame with the button
    // column.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(lblError);
    main->addLayout(grid);
    main->addLayout(buttons);

    connect(cmdPause, &QPushButton::clicked, this, &frmStatistics::cmdPause_Click);
    connect(cmdResetStats, &QPushButton::clicked, this, &frmStatistics::cmdResetStats_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStatistics::cmdClose_Click);
    // The key code arrives by reference; numSamples_KeyPress acts only on Enter.
    connect(numSamples, &MaskedEdit::KeyPress, this, &frmStatistics::numSamples_KeyPress);
    connect(numSamples, &MaskedEdit::LostFocus, this, &frmStatistics::numSamples_LostFocus);
}

void frmStatistics::Form_Load() {
    // 1. Colours and styles; the read-outs opaque in the window-background colour.
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    for (MyLabel* l : {lblDistance, lblSamples, lblErrors, lblAvg, lblStdDev, lblVar, lblMin,
                       lblMinDev, lblMinDevPer, lblMax, lblMaxDev, lblMaxDevPer, lblRange})
        l->setBackColor(kReadoutBack);
    lblError->hide();

    // 2. Units and the sample limit.
    ShowUnitCaptions();
    // Without preferences the sampler keeps its own limit.
    if (gPreferences)
        sampler_.setSampleLimit(gPreferences->LongParameter(Pref::StatisticsSamples));

    // 3. Running.
    sampler_.setPaused(false);
    cmdPause->setText(kPause);

    // 4. The stored mode (another number opens "Continuous").
    int mode = gPreferences ? gPreferences->IntParameter(Pref::StatisticsMode) : 0;
    if (mode < 0 || mode > 2)
        mode = 0;
    // mode_ starts at -1, so optMode_Click never takes the stored mode as already active and
    // always applies it, including its reset of the statistics.
    optMode[mode]->setChecked(true);
    optMode_Click(mode);

    // 5. The sampling timer.
    timStatistics = new HiResTimer(1, true, this);
    timStatistics->setObjectName(QStringLiteral("timStatistics"));
    // The timer exists only from here on; Form_Unload disables it, schedules its deletion and
    // clears the pointer.
    connect(timStatistics, &HiResTimer::Tick, this, &frmStatistics::Timer_Tick);

    // 6. 7.
    numSamples->setText(QString::number(sampler_.SampleLimit()));
    // The window takes the layout's natural size and then keeps it; it cannot be resized.
    adjustSize();
    setFixedSize(size());
    Reinitialize();
    // Only the sampler's accumulators are cleared here; the read-outs were already zeroed by the
    // ResetStatistics that optMode_Click ran.
    ClearAccumulators();
    modSetControlStyles::AddFormToolTips(this);
}

// The timer is stopped and released first, so no tick reaches a closing window; without
// preferences nothing else is done.
void frmStatistics::Form_Unload() {
    if (timStatistics) {
        timStatistics->setEnabled(false);
        timStatistics->deleteLater();
        timStatistics = nullptr;
    }
    if (!gPreferences)
        return;
    // Stored in twips; Reinitialize converts back to pixels.
    gPreferences->DoubParameter(Pref::StatisticsTop, Geometry::pixelsToTwips(pos().y()));
    gPreferences->DoubParameter(Pref::StatisticsLeft, Geometry::pixelsToTwips(pos().x()));
    gPreferences->IntParameter(Pref::StatisticsMode, mode_);
    gPreferences->LongParameter(Pref::StatisticsSamples, sampler_.SampleLimit());
}

// Only a stored position with both coordinates above zero is used; one at the very top or left
// edge (0) is centred instead.
void frmStatistics::Reinitialize() {
    const double top = gPreferences ? gPreferences->DoubParameter(Pref::StatisticsTop) : 0;
    const double left = gPreferences ? gPreferences->DoubParameter(Pref::StatisticsLeft) : 0;
    if (top > 0 && left > 0)
        move(Geometry::twipsToPixels(left), Geometry::twipsToPixels(top));
    else
        Module1::CenterForm(this);
}

// ---- Modes, pause and reset ----------------------------------------------------------------

void frmStatistics::optMode_Click(int index) {
    // An index outside 0 to 2, or the mode already active, changes nothing and resets nothing.
    if (index < 0 || index > 2 || index == mode_)
        return;
    mode_ = index;
    // Only Limited stops at the sample limit, and only then is the limit field shown.
    sampler_.setLimited(index == Limited);
    // In the two own modes the window pauses and resets by its own buttons; in the linked mode
    // those buttons are hidden and the chart drives it.
    const bool own = index != LinkedToChart;
    numSamples->setVisible(index == Limited);
    cmdPause->setVisible(own);
    cmdResetStats->setVisible(own);
    if (own) {
        // Changing to an own mode always resumes.
        SetPause(false);
    } else {
        // mode_ is already set, so RemotePause's linked-mode check passes; the pause state follows
        // a visible chart, and without one the window runs.
        auto* chart =
            qobject_cast<frmStripChart*>(WindowRegistry::find(QStringLiteral("frmStripChart")));
        if (chart && Module1::IsFormVisible(QStringLiteral("frmStripChart")))
            RemotePause(chart->IsPaused());
        else
            SetPause(false);
    }
    // Every accepted mode change ends with the statistics started afresh.
    ResetStatistics();
}

void frmStatistics::RemoteReset() {
    if (mode_ == LinkedToChart)
        ResetStatistics();
}

void frmStatistics::RemotePause(bool pause) {
    if (mode_ == LinkedToChart)
        SetPause(pause);
}

// The sampler's flag and the button text change together; cmdPause_Click reads the text back as
// the state.
void frmStatistics::SetPause(bool pause) {
    sampler_.setPaused(pause);
    cmdPause->setText(pause ? kResume : kPause);
}

void frmStatistics::cmdPause_Click() {
    // "Pause" on the button means running, so a click pauses; "Resume" means paused, so a click
    // resumes.
    SetPause(cmdPause->text() == kPause);
}

void frmStatistics::cmdResetStats_Click() {
    ResetStatistics();
}

void frmStatistics::cmdClose_Click() {
    CloseByButton();
}

void frmStatistics::ClearAccumulators() {
    sampler_.ClearAccumulators();
}

// Zeroes six value read-outs in the current distance format and the sample count; lblErrors,
// lblVar and the four deviation read-outs keep their captions until the next taken reading.
void frmStatistics::ResetStatistics() {
    ClearAccumulators();
    const QString zero = LiveFormats::format(0, LiveFormats::distanceFormat());
    for (MyLabel* l : {lblDistance, lblMax, lblAvg, lblMin, lblStdDev, lblRange})
        l->setCaption(zero);
    lblSamples->setCaption(QStringLiteral("0"));
    // lblMax's colour is the normal read-out colour, undoing the red of a no-target poll; without
    // a Sensor set-up the sampler is reset with -1 as the cycle count.
    lblDistance->setBackColor(lblMax->BackColor());
    // The reading present now is not taken: the first one after a reset is the next measurement.
    sampler_.Reset(gSensorSetup ? gSensorSetup->Parameter(kCycleCount) : -1);
}

// ---- Sample limit --------------------------------------------------------------------------

void frmStatistics::numSamples_KeyPress(int& KeyAscii) {
    // Esc is the field's own undo; Enter stores, and the field then moves the focus on.
    if (KeyAscii == 13)
        StoreSampleLimit();
}

// Leaving the field stores the limit too, so a number typed without Enter still takes effect.
void frmStatistics::numSamples_LostFocus() {
    StoreSampleLimit();
}

// Numbers::parseInteger is given the bounds 0 and the largest int32_t; when it yields nothing, the
// field is refilled with the limit in force.
void frmStatistics::StoreSampleLimit() {
    const auto limit =
        Numbers::parseInteger(numSamples->Text(), 0, std::numeric_limits<int32_t>::max());
    if (limit)
        sampler_.setSampleLimit(int32_t(*limit));
    else // empty or not a number: the limit stays and is shown again
        numSamples->setText(QString::number(sampler_.SampleLimit()));
}

// ---- Sampling ------------------------------------------------------------------------------

void frmStatistics::Timer_Tick(int) {
    // While paused the sampler is not polled at all, so nothing measured during a pause is
    // counted.
    if (sampler_.Paused()) {
        LineCurrentDistance->hide();
        return;
    }
    // Without a Sensor set-up each tick does nothing.
    if (!gSensorSetup)
        return;
    const double distance = gSensorSetup->Parameter(kLiveDistance);
    const double cycle = gSensorSetup->Parameter(kCycleCount);
    // The sampler judges each poll: NoTarget refreshes the error count and turns the distance
    // read-out red with the banner, Taken refreshes everything, and any other result leaves the
    // display as is.
    switch (sampler_.Sample(distance, cycle)) {
    case StatisticsSampler::Poll::NoTarget:
        lblErrors->setCaption(Numbers::shortestText(sampler_.ErrorCount()));
        lblDistance->setBackColor(kRed);
        lblDistance->setCaption(QStringLiteral("No Target"));
        lblError->show();
        return;
    case StatisticsSampler::Poll::Taken:
        // The unit captions are refreshed on each taken reading, so a unit change shows without
        // reopening the window.
        ShowUnitCaptions();
        lblDistance->setBackColor(lblMax->BackColor());
        lblError->hide();
        ShowReadings(distance);
        PlaceMarker(distance);
        return;
    default:
        return;
    }
}

// Without gUnits a default-constructed clsUnits supplies the unit name.
void frmStatistics::ShowUnitCaptions() {
    static const clsUnits fallback;
    const QString name = (gUnits ? *gUnits : fallback).DistanceUnits(LiveFormats::distanceUnit());
    for (QLabel* l : lblDistanceUnits)
        l->setText(name);
}

// Mean and standard deviation use the extended format, the rest the plain one; the percentages are
// fractions of the mean, e.g. mean 100, minimum 98 and maximum 103 give deviations 2 and 3 and
// fractions 0.02 and 0.03.
void frmStatistics::ShowReadings(double distance) {
    const QString fmt = LiveFormats::distanceFormat();
    const QString ext = LiveFormats::extendedFormat(fmt);
    const StatisticsSampler& s = sampler_;
    const double mean = s.Mean();
    const double minimum = s.Minimum();
    const double maximum = s.Maximum();
    lblDistance->setCaption(LiveFormats::format(distance, fmt));
    lblSamples->setCaption(Numbers::shortestText(s.Count()));
    lblErrors->setCaption(Numbers::shortestText(s.ErrorCount()));
    lblAvg->setCaption(LiveFormats::format(mean, ext));
    lblStdDev->setCaption(LiveFormats::format(s.StdDev(), ext));
    // fabs keeps the spread positive when the mean is negative; a deviation of 0.5 on a mean of
    // 100 passes 0.005.
    lblVar->setCaption(QStringLiteral("+/- ") + LiveFormats::percent(std::fabs(s.StdDev() / mean)));
    lblMin->setCaption(LiveFormats::format(minimum, fmt));
    lblMinDev->setCaption(LiveFormats::format(mean - minimum, fmt));
    lblMinDevPer->setCaption(LiveFormats::percent((mean - minimum) / mean));
    lblMax->setCaption(LiveFormats::format(maximum, fmt));
    lblMaxDev->setCaption(LiveFormats::format(maximum - mean, fmt));
    lblMaxDevPer->setCaption(LiveFormats::percent((maximum - mean) / mean));
    lblRange->setCaption(LiveFormats::format(s.Range(), fmt));
}

// Written as a negated comparison so a zero deviation (one reading, or all equal) and a NaN both
// return, leaving the marker as it was.
void frmStatistics::PlaceMarker(double distance) {
    if (!(sampler_.StdDev() > 0))
        return;
    const double fraction =
        StatisticsSampler::MarkerFraction(distance, sampler_.Mean(), sampler_.StdDev());
    // The fraction is scaled to the picture width: 0.5 on 300 pixels gives x = 150, and the
    // 4-pixel marker is drawn from 148 to 152, centred on it.
    const int x = int(std::lround(fraction * picDistribution->width()));
    LineCurrentDistance->move(x - kMarkerWidth / 2, picDistribution->height() - kMarkerHeight);
    LineCurrentDistance->show();
}
