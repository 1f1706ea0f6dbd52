/*
 * Builds the distance chart window and turns its control clicks into calls on a StripChartSteps
 * object, which the constructor builds around the StripChart widget through a ChartControlOf
 * adapter and which keeps the chart's mode, scaling, limits, pause and stepping state. A
 * HiResTimer created stopped in Form_Load drives Timer_Tick, which asks the steps object for a
 * step and refreshes the range text, data-quality text and legend when it stepped. Each restart
 * disables the timer around the steps object's own restart. On restarts, pauses and the end of a
 * single pass, a visible statistics window is told through RemoteReset and RemotePause, which it
 * honours only in its linked mode. Settings come from gPreferences on load and are written back on
 * unload.
 */
#include "monitoring/frmStripChart.h"

#include "monitoring/frmOSEditChart.h"
#include "monitoring/frmStatistics.h"
#include "platform/Geometry.h"
#include "platform/HiResTimer.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/ChoiceList.h"
#include "ui/ColorBox.h"
#include "ui/ImageControl.h"
#include "ui/LoadParameterCombo.h"
#include "ui/Module1Windows.h"
#include "ui/PictureButton.h"
#include "ui/StripChart.h"
#include "ui/WindowTable.h"
#include "ui/modSetControlStyles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Parameter numbers: the first fills the speed list, the others are copied into the scratch set-up
// and handed to the limit editor.
constexpr short kSpeedOptions = 108;
constexpr short kModel = 99;
constexpr short kMinRange = 31;
constexpr short kMaxRange = 32;
const QString kPause = QStringLiteral("Pause");
const QString kResume = QStringLiteral("Resume");

// The pictures of the zoom and centre buttons: a magnifier with a plus or a minus, and a
// cross-hair on a centre line.
QPixmap buttonPicture(char kind) {
    // A 22 × 22 transparent picture; 'c' gives the cross-hair, any other kind the magnifier, and
    // only '+' adds the vertical stroke that turns the minus into a plus.
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 'c') {
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawLine(3, 11, 19, 11);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(11, 3, 11, 7);
        p.drawLine(11, 15, 11, 19);
        p.drawEllipse(QPointF(11, 11), 3, 3);
        return pm;
    }
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.drawEllipse(QPointF(9, 9), 6, 6);
    p.setPen(QPen(QColor(60, 60, 60), 3));
    p.drawLine(14, 14, 20, 20);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.drawLine(6, 9, 12, 9);
    if (kind == '+')
        p.drawLine(9, 6, 9, 12);
    return pm;
}

// The pictures of the limit markers: a small arrow pointing at the chart's top or bottom edge.
QPixmap markerPicture(bool top) {
    // Same 14 × 12 size as the ImageControls showing it; the triangle's horizontal side lies on
    // row 1 for the top marker or row 11 for the bottom one, from x = 2 to 13, with its vertical
    // side at x = 2.
    QPixmap pm(14, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    QPainterPath arrow;
    const double y = top ? 1 : 11;
    arrow.moveTo(13, y);
    arrow.lineTo(2, top ? 11 : 1);
    arrow.lineTo(2, y);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return pm;
}

// Only a visible statistics window is told anything; a hidden or absent one yields null and every
// caller skips it.
frmStatistics* shownStatistics() {
    if (!Module1::IsFormVisible(QStringLiteral("frmStatistics")))
        return nullptr;
    return qobject_cast<frmStatistics*>(WindowRegistry::find(QStringLiteral("frmStatistics")));
}

// Keeps a stored index only within 0 to last: storedIndex(pref, 3, 1) turns a stored 7 or -1 into
// 1, and without preferences the fallback is returned.
int storedIndex(short pref, int last, int fallback) {
    const int v = gPreferences ? gPreferences->IntParameter(pref) : fallback;
    return v < 0 || v > last ? fallback : v;
}

} // namespace

// The adapter and steps object need Strip1, so they come after buildControls and before Form_Load,
// which uses steps_ at once.
frmStripChart::frmStripChart(QWidget* parent)
    : MonitoringWindow(QStringLiteral("frmStripChart"), QStringLiteral("tbrStripChart"), parent) {
    setWindowTitle(QStringLiteral("Distance Chart"));
    buildControls();
    control_ = std::make_unique<ChartControlOf<StripChart>>(*Strip1);
    steps_ = std::make_unique<StripChartSteps>(*control_);
    Form_Load();
}

frmStripChart::~frmStripChart() {
    UnloadOnDestroy();
}

void frmStripChart::buildControls() {
    Strip1 = new StripChart(this);
    Strip1->setObjectName(QStringLiteral("Strip1"));
    // The chart widens with the window's layout but keeps its height.
    Strip1->setMinimumSize(660, 300);
    Strip1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    picMaxRange = new ImageControl(this);
    picMaxRange->setObjectName(QStringLiteral("picMaxRange"));
    picMaxRange->setPicture(markerPicture(true));
    picMaxRange->setFixedSize(14, 12);
    picMinRange = new ImageControl(this);
    picMinRange->setObjectName(QStringLiteral("picMinRange"));
    picMinRange->setPicture(markerPicture(false));
    picMinRange->setFixedSize(14, 12);
    // Each picture button is 28 × 28 around a 22 × 22 picture.
    const auto pictureButton = [this](const char* name, char kind) {
        auto* b = new PictureButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setPicture(buttonPicture(kind));
        b->setFixedSize(28, 28);
        return b;
    };
    SftButtonZoomPlus = pictureButton("SftButtonZoomPlus", '+');
    SftButtonCenterData = pictureButton("SftButtonCenterData", 'c');
    SftButtonZoomMinus = pictureButton("SftButtonZoomMinus", '-');

    // Mode.
    auto* fraMode = new QGroupBox(QStringLiteral("Mode"), this);
    fraMode->setObjectName(QStringLiteral("fraMode"));
    auto* modeBox = new QVBoxLayout(fraMode);
    auto* modeGroup = new QButtonGroup(this);
    const char* const modes[] = {"StripChart", "Oscilloscope", "Single Pass"};
    for (int i = 0; i < 3; ++i) {
        optMode[i] = new QRadioButton(QString::fromLatin1(modes[i]), fraMode);
        optMode[i]->setObjectName(QStringLiteral("optMode(%1)").arg(i));
        modeGroup->addButton(optMode[i], i);
        modeBox->addWidget(optMode[i]);
        connect(optMode[i], &QRadioButton::clicked, this, [this, i] { optMode_Click(i); });
    }
    // Form_Load applies the stored mode through optMode_Click only when it differs from mode_.
    optMode[0]->setChecked(true);

    // Vertical.
    auto* fraVertical = new QGroupBox(QStringLiteral("Vertical (Distance)"), this);
    fraVertical->setObjectName(QStringLiteral("fraVertical"));
    auto* verticalBox = new QVBoxLayout(fraVertical);
    auto* verticalGroup = new QButtonGroup(this);
    const char* const scalings[] = {"Sensor", "Manual", "Automatic"};
    for (int i = 0; i < 3; ++i) {
        optVertical[i] = new QRadioButton(QString::fromLatin1(scalings[i]), fraVertical);
        optVertical[i]->setObjectName(QStringLiteral("optVertical(%1)").arg(i));
        verticalGroup->addButton(optVertical[i], i);
        verticalBox->addWidget(optVertical[i]);
        // A click on the scaling already active in steps_ is ignored here; Form_Load calls
        // optVertical_Click directly, so its choice always reaches steps_.
        connect(optVertical[i], &QRadioButton::clicked, this, [this, i] {
            if (i != steps_->VerticalModeIndex())
                optVertical_Click(i);
        });
    }
    optVertical[0]->setChecked(true);
    auto* rangeRow = new QHBoxLayout;
    auto* lblRange = new QLabel(QStringLiteral("Range:"), fraVertical);
    lblRange->setObjectName(QStringLiteral("lblRange"));
    lblVrange = new QLabel(fraVertical);
    lblVrange->setObjectName(QStringLiteral("lblVrange"));
    lblVrange->setMinimumWidth(90);
    rangeRow->addWidget(lblRange);
    rangeRow->addWidget(lblVrange, 1);
    verticalBox->addLayout(rangeRow);

    // Horizontal.
    auto* fraHorizontal = new QGroupBox(QStringLiteral("Horizontal (Time)"), this);
    fraHorizontal->setObjectName(QStringLiteral("fraHorizontal"));
    auto* horizontalBox = new QVBoxLayout(fraHorizontal);
    cboSpeed = new ChoiceList(fraHorizontal);
    cboSpeed->setObjectName(QStringLiteral("cboSpeed"));
    cboSpeed->setCaptionSizePercent(0);
    cboSpeed->setMinimumWidth(150);
    cmdReset = new QPushButton(QStringLiteral("Reset"), fraHorizontal);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdPause = new QPushButton(kPause, fraHorizontal);
    cmdPause->setObjectName(QStringLiteral("cmdPause"));
    horizontalBox->addWidget(cboSpeed);
    auto* timeButtons = new QHBoxLayout;
    timeButtons->addWidget(cmdReset);
    timeButtons->addWidget(cmdPause);
    horizontalBox->addLayout(timeButtons);
    horizontalBox->addStretch();

    // Data displayed.
    auto* fraData = new QGroupBox(QStringLiteral("Data Displayed"), this);
    fraData->setObjectName(QStringLiteral("fraData"));
    auto* dataGrid = new QGridLayout(fraData);
    dataGrid->setVerticalSpacing(4);
    picFilteredData = new ColorBox(fraData);
    picFilteredData->setObjectName(QStringLiteral("picFilteredData"));
    lblFilteredData = new QLabel(QStringLiteral("Filtered Data"), fraData);
    lblFilteredData->setObjectName(QStringLiteral("lblFilteredData"));
    // Sized for the longest filtered-data text, so the legend does not shift as SetDisplayedData
    // changes the text.
    lblFilteredData->setMinimumWidth(lblFilteredData->fontMetrics().horizontalAdvance(
                                         QStringLiteral("Filtered Data - No Filters Used")) +
                                     4);
    lblNoUnfiltered = new QLabel(QStringLiteral("Hide:"), fraData);
    lblNoUnfiltered->setObjectName(QStringLiteral("lblNoUnfiltered"));
    chkNoUnfiltered = new QCheckBox(fraData);
    chkNoUnfiltered->setObjectName(QStringLiteral("chkNoUnfiltered"));
    picUnfilteredData = new ColorBox(fraData);
    picUnfilteredData->setObjectName(QStringLiteral("picUnfilteredData"));
    lblUnfilteredData = new QLabel(QStringLiteral("Raw Data"), fraData);
    lblUnfilteredData->setObjectName(QStringLiteral("lblUnfilteredData"));
    chkStatistics = new QCheckBox(QStringLiteral("Show Min/Avg/Max"), fraData);
    chkStatistics->setObjectName(QStringLiteral("chkStatistics"));
    lblDataQuality = new QLabel(fraData);
    lblDataQuality->setObjectName(QStringLiteral("lblDataQuality"));
    // Sized for the full-percentage text, the widest data-quality text this frame is sized for.
    lblDataQuality->setMinimumWidth(
        lblDataQuality->fontMetrics().horizontalAdvance(QStringLiteral("100% of Data Charted")) +
        4);
    for (ColorBox* swatch : {picFilteredData, picUnfilteredData})
        swatch->setFixedSize(24, 14);
    dataGrid->addWidget(picFilteredData, 0, 2);
    dataGrid->addWidget(lblFilteredData, 0, 3);
    dataGrid->addWidget(lblNoUnfiltered, 1, 0);
    dataGrid->addWidget(chkNoUnfiltered, 1, 1);
    dataGrid->addWidget(picUnfilteredData, 1, 2);
    dataGrid->addWidget(lblUnfilteredData, 1, 3);
    dataGrid->addWidget(chkStatistics, 2, 0, 1, 4);
    dataGrid->addWidget(lblDataQuality, 3, 0, 1, 4);
    // Column 3 takes the spare width, keeping the swatches and the hide box packed on the left.
    dataGrid->setColumnStretch(3, 1);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off none of these buttons becomes a default button that Enter could press.
    for (QPushButton* b : {cmdReset, cmdPause, cmdClose})
        b->setAutoDefault(false);

    // The chart with its limit markers at its top and bottom edge and the zoom buttons between.
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    side->addWidget(picMaxRange, 0, Qt::AlignRight);
    side->addStretch();
    side->addWidget(SftButtonZoomPlus);
    side->addWidget(SftButtonCenterData);
    side->addWidget(SftButtonZoomMinus);
    side->addStretch();
    side->addWidget(picMinRange, 0, Qt::AlignRight);
    auto* chartRow = new QHBoxLayout;
    chartRow->setSpacing(2);
    chartRow->addLayout(side);
    chartRow->addWidget(Strip1, 1);

    auto* frames = new QHBoxLayout;
    frames->addWidget(fraMode);
    frames->addWidget(fraVertical);
    frames->addWidget(fraHorizontal);
    frames->addWidget(fraData, 1);
    auto* closeColumn = new QVBoxLayout;
    closeColumn->addStretch();
    closeColumn->addWidget(cmdClose);
    frames->addLayout(closeColumn);

    auto* main = new QVBoxLayout(this);
    main->addLayout(chartRow);
    main->addLayout(frames);

    connect(cmdReset, &QPushButton::clicked, this, &frmStripChart::cmdReset_Click);
    connect(cmdPause, &QPushButton::clicked, this, &frmStripChart::cmdPause_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStripChart::cmdClose_Click);
    connect(chkNoUnfiltered, &QCheckBox::clicked, this, &frmStripChart::chkNoUnfiltered_Click);
    connect(chkStatistics, &QCheckBox::clicked, this, &frmStripChart::chkStatistics_Click);
    connect(cboSpeed, &ChoiceList::SelectionChange, this, &frmStripChart::cboSpeed_SelectionChange);
    connect(picMaxRange, &ImageControl::Click, this, &frmStripChart::picMaxRange_Click);
    connect(picMinRange, &ImageControl::Click, this, &frmStripChart::picMinRange_Click);
    connect(SftButtonZoomPlus, &PictureButton::Click, this,
            &frmStripChart::SftButtonZoomPlus_Click);
    connect(SftButtonZoomMinus, &PictureButton::Click, this,
            &frmStripChart::SftButtonZoomMinus_Click);
    connect(SftButtonCenterData, &PictureButton::Click, this,
            &frmStripChart::SftButtonCenterData_Click);
}

void frmStripChart::Form_Load() {
    // 1.
    steps_->setZoomLimit(gPreferences ? gPreferences->DoubParameter(Pref::StripChartZoomLimit)
                                      : 20);
    // The data-quality text stays empty until the first step that changes it.
    lblDataQuality->clear();
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);

    // 2. The step timer, stopped until the first restart.
    timChart = new HiResTimer(StripChartSteps::TickMs, false, this);
    // Created disabled; RestartChart at the end of Form_Load enables it.
    timChart->setObjectName(QStringLiteral("timChart"));
    connect(timChart, &HiResTimer::Tick, this, &frmStripChart::Timer_Tick);

    // 3. Speeds (another stored number selects the default, 1 s a division).
    modComboOption::LoadParameterCombo(cboSpeed, kSpeedOptions);
    // ApplyChartSpeed reads the list index, so the stored index must be set before it runs.
    cboSpeed->setListIndex(storedIndex(Pref::StripChartSpeed, 3, 1));
    ApplyChartSpeed();

    // 4. The stored limits, inside the sensor's range.
    if (gPreferences)
        steps_->LoadStoredLimits(gPreferences->DoubParameter(Pref::StripChartRangeMin),
                                 gPreferences->DoubParameter(Pref::StripChartRangeMax));

    // 5. Vertical scaling.
    const int vertical = storedIndex(Pref::StripChartRangeMode, 2, 0);
    // setChecked emits no clicked signal, so the handler is called directly to make steps_ take
    // the scaling.
    optVertical[vertical]->setChecked(true);
    optVertical_Click(vertical);

    // 6.
    Strip1->setSweepMode(1);
    SetTraceStyles();

    // 7. The chart mode; a change of the selection restarts the chart in it.
    const int mode = storedIndex(Pref::StripChartMode, 2, 0);
    // optMode_Click restarts the chart and resets a linked statistics window, so it runs only for
    // a stored mode that differs; step 12 restarts the chart in any case.
    if (mode != mode_) {
        optMode[mode]->setChecked(true);
        optMode_Click(mode);
    }

    // 8.
    if (gPreferences && gPreferences->BoolParameter(Pref::StripChartNoUnfiltered)) {
        // setChecked emits no clicked, so the handler is called directly; it restarts the chart
        // with the raw trace hidden.
        chkNoUnfiltered->setChecked(true);
        chkNoUnfiltered_Click();
    }
    chkStatistics->setChecked(gPreferences &&
                              gPreferences->BoolParameter(Pref::StripChartStatistics));
    // Called in both states, so steps_ receives the box's state even when it stays unchecked.
    chkStatistics_Click();

    // 9. Swatches.
    if (gPreferences) {
        // The stored draw colours; SetDisplayedData replaces them whenever the legend's colours
        // differ.
        picFilteredData->setBackColor(
            gPreferences->LongParameter(Pref::StripChartColorFilteredDraw));
        picUnfilteredData->setBackColor(
            gPreferences->LongParameter(Pref::StripChartColorUnfilteredDraw));
    }

    // 10.
    adjustSize();
    setFixedSize(size());
    Reinitialize();

    // 11. Taken once: what the sensor filters and whether it carries a user curve.
    steps_->TakeSensorFlags();
    // Without raw data the raw swatch and its text are hidden; SetDisplayedData shows them again
    // only when the legend carries raw text.
    if (steps_->NoRaw()) {
        picUnfilteredData->hide();
        lblUnfilteredData->hide();
    }

    // 12.
    RestartChart(-1);
    modSetControlStyles::AddFormToolTips(this);
}

// The timer is stopped and released first; the limits are stored only when StoredLimitsInCounts
// yields a value.
void frmStripChart::Form_Unload() {
    if (timChart) {
        timChart->setEnabled(false);
        timChart->deleteLater();
        timChart = nullptr;
    }
    if (!gPreferences)
        return;
    gPreferences->DoubParameter(Pref::StripChartTop, Geometry::pixelsToTwips(pos().y()));
    gPreferences->DoubParameter(Pref::StripChartLeft, Geometry::pixelsToTwips(pos().x()));
    gPreferences->IntParameter(Pref::StripChartSpeed, cboSpeed->ListIndex());
    gPreferences->IntParameter(Pref::StripChartMode, mode_);
    // Limits in sensor counts; a set-up without a distance factor has none to store.
    if (const auto counts = steps_->StoredLimitsInCounts()) {
        gPreferences->DoubParameter(Pref::StripChartRangeMin, counts->first);
        gPreferences->DoubParameter(Pref::StripChartRangeMax, counts->second);
    }
    gPreferences->IntParameter(Pref::StripChartRangeMode, steps_->VerticalModeIndex());
    gPreferences->BoolParameter(Pref::StripChartNoUnfiltered, chkNoUnfiltered->isChecked());
    gPreferences->BoolParameter(Pref::StripChartStatistics, chkStatistics->isChecked());
}

// Only a stored position with both coordinates above zero is used; otherwise the window is
// centred.
void frmStripChart::Reinitialize() {
    const double top = gPreferences ? gPreferences->DoubParameter(Pref::StripChartTop) : 0;
    const double left = gPreferences ? gPreferences->DoubParameter(Pref::StripChartLeft) : 0;
    if (top > 0 && left > 0)
        move(Geometry::twipsToPixels(left), Geometry::twipsToPixels(top));
    else
        Module1::CenterForm(this);
}

bool frmStripChart::IsPaused() const {
    return steps_->IsPaused();
}

// ---- Restart, pause, speed ------------------------------------------------------------------

void frmStripChart::RestartChart(int mode) {
    // The timer is off during the restart so no tick steps a chart midway through it; callers pass
    // -1, except optMode_Click, which passes the new mode.
    if (timChart)
        timChart->setEnabled(false);
    steps_->RestartChart(mode);
    if (timChart)
        timChart->setEnabled(true);
}

// cmdPause_Click reads the button text back as the state, so the text must follow every change.
void frmStripChart::setPaused(bool paused) {
    steps_->setPaused(paused);
    cmdPause->setText(paused ? kResume : kPause);
}

// Used by a mode change, Reset and the raw-data box: restart, resume, then a visible statistics
// window resets and resumes when linked.
void frmStripChart::RestartAndResume(int mode) {
    RestartChart(mode);
    setPaused(false);
    if (frmStatistics* stats = shownStatistics()) {
        stats->RemoteReset();
        stats->RemotePause(false);
    }
}

void frmStripChart::optMode_Click(int index) {
    // An index outside 0 to 2, or the mode already active, restarts nothing.
    if (index < 0 || index > 2 || index == mode_)
        return;
    mode_ = index;
    RestartAndResume(index);
}

void frmStripChart::cmdReset_Click() {
    RestartAndResume(-1);
}

// Hiding or showing the raw trace takes effect through a full restart.
void frmStripChart::chkNoUnfiltered_Click() {
    steps_->setHideRaw(chkNoUnfiltered->isChecked());
    RestartAndResume(-1);
}

// Only passes the state on; the chart is not restarted.
void frmStripChart::chkStatistics_Click() {
    steps_->setShowStatistics(chkStatistics->isChecked());
}

void frmStripChart::cmdPause_Click() {
    // Linked statistics follow steps_->Paused(), read after setPaused, so they get the new state.
    setPaused(cmdPause->text() == kPause);
    if (frmStatistics* stats = shownStatistics())
        stats->RemotePause(steps_->Paused());
}

void frmStripChart::ApplyChartSpeed() {
    // The list index goes to steps_ as it stands.
    steps_->ApplyChartSpeed(cboSpeed->ListIndex());
}

void frmStripChart::cboSpeed_SelectionChange() {
    // The chart keeps its own paused state; a linked statistics window starts afresh.
    ApplyChartSpeed();
    RestartChart(-1);
    // After a speed change a linked statistics window resets and resumes.
    if (frmStatistics* stats = shownStatistics()) {
        stats->RemoteReset();
        stats->RemotePause(false);
    }
}

// ---- Vertical scaling ------------------------------------------------------------------------

void frmStripChart::optVertical_Click(int index) {
    // Unlike the mode click, a repeated index is not filtered here; the radio buttons' lambda does
    // that.
    if (index < 0 || index > 2)
        return;
    steps_->SetVerticalMode(index);
    ShowVerticalButtons();
    ShowVerticalRangeText();
}

void frmStripChart::ShowVerticalButtons() {
    // Zoom and centre buttons are shown only in Manual scaling.
    const bool manual = steps_->VerticalModeIndex() == StripChartSteps::VerticalManual;
    for (PictureButton* b : {SftButtonZoomPlus, SftButtonCenterData, SftButtonZoomMinus})
        b->setVisible(manual);
}

void frmStripChart::ShowVerticalRangeText() {
    lblVrange->setText(steps_->VerticalRangeText());
}

// Public way to set the range from outside, keeping the range text in step.
void frmStripChart::SetVerticalRange(double minimum, double maximum) {
    steps_->SetVerticalRange(minimum, maximum);
    ShowVerticalRangeText();
}

// Each of the three buttons changes the range in steps_ and then shows the new range text.
void frmStripChart::SftButtonZoomPlus_Click() {
    steps_->ZoomIn();
    ShowVerticalRangeText();
}

void frmStripChart::SftButtonZoomMinus_Click() {
    steps_->ZoomOut();
    ShowVerticalRangeText();
}

void frmStripChart::SftButtonCenterData_Click() {
    steps_->CenterOnRunningAverage();
    ShowVerticalRangeText();
}

void frmStripChart::picMaxRange_Click() {
    EditLimit(kMaxRange, picMaxRange);
}

void frmStripChart::picMinRange_Click() {
    EditLimit(kMinRange, picMinRange);
}

void frmStripChart::EditLimit(short parameter, ImageControl* picture) {
    // Limits are edited only in Manual scaling and only with both set-ups present; otherwise a
    // marker click does nothing.
    if (steps_->VerticalModeIndex() != StripChartSteps::VerticalManual || !gScratchSetup ||
        !gSensorSetup)
        return;
    // The scratch set-up carries the sensor's model and the limits shown.
    (void)gScratchSetup->Parameter(kModel, gSensorSetup->Parameter(kModel));
    (void)gScratchSetup->Parameter(kMinRange, steps_->StoredMinimum());
    (void)gScratchSetup->Parameter(kMaxRange, steps_->StoredMaximum());

    // The QPointer becomes null if this window is destroyed while the modal editor runs, so the
    // code after exec can tell.
    QPointer<frmStripChart> self(this);
    // Created through WindowTable with this window as parent; if no frmOSEditChart comes back, the
    // edit ends with the scratch values already written.
    auto* editor =
        qobject_cast<frmOSEditChart*>(WindowTable::create(QStringLiteral("frmOSEditChart"), this));
    if (!editor)
        return;
    editor->InitParameter(parameter);
    // Beside the clicked marker: its right edge and top, in screen coordinates.
    const QPoint corner = picture->mapTo(this, QPoint(picture->width(), 0));
    // The corner goes to twips, ClientToScreenTwips turns x and y in place into screen twips, and
    // the move converts back to pixels.
    float x = float(Geometry::pixelsToTwips(corner.x()));
    float y = float(Geometry::pixelsToTwips(corner.y()));
    Module1::ClientToScreenTwips(this, x, y);
    editor->move(Geometry::twipsToPixels(x), Geometry::twipsToPixels(y));
    // Modal; the editor is deleted as soon as it returns, whatever its result.
    editor->exec();
    delete editor;
    // Stop if the window was destroyed or unloaded while the editor was open.
    if (!self || IsUnloaded())
        return;
    // Whatever the editor did, the limit as the scratch set-up holds it: a whole sensor count.
    const double value = gScratchSetup ? gScratchSetup->Parameter(parameter) : 0;
    // The marker that was clicked decides which stored limit takes the value.
    if (parameter == kMaxRange)
        steps_->setStoredMaximum(value);
    else
        steps_->setStoredMinimum(value);
    ShowVerticalRangeText();
}

// ---- Step and legend -------------------------------------------------------------------------

void frmStripChart::Timer_Tick(int Milliseconds) {
    // The elapsed milliseconds go to steps_, which decides whether a step is taken; a tick that
    // takes none changes nothing on screen.
    const StripChartSteps::StepResult r = steps_->Tick(Milliseconds);
    if (!r.stepped)
        return;
    // At the end of a single pass a visible statistics window pauses too, when linked.
    if (r.passComplete) {
        if (frmStatistics* stats = shownStatistics())
            stats->RemotePause(true);
    }
    ShowVerticalRangeText();
    lblDataQuality->setText(steps_->DataQualityText());
    SetDisplayedData();
}

// Swatch colours are set only when they differ; the texts and the hide box's visibility are set on
// every step.
void frmStripChart::SetDisplayedData() {
    const StripChartSteps::Legend l = steps_->CurrentLegend();
    if (picFilteredData->BackColor() != l.filteredSwatch)
        picFilteredData->setBackColor(l.filteredSwatch);
    if (picUnfilteredData->BackColor() != l.rawSwatch)
        picUnfilteredData->setBackColor(l.rawSwatch);
    lblFilteredData->setText(l.filteredText);
    chkNoUnfiltered->setVisible(l.hideShown);
    lblNoUnfiltered->setVisible(l.hideShown);
    // The raw swatch and label are shown only when the legend carries raw text; otherwise they
    // keep their visibility, such as the hiding done by Form_Load for a sensor without raw data.
    if (l.rawText) {
        picUnfilteredData->show();
        lblUnfilteredData->show();
        lblUnfilteredData->setText(*l.rawText);
    }
}

void frmStripChart::cmdClose_Click() {
    CloseByButton();
}
