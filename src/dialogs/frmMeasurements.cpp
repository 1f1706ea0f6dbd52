/*
 * Builds the Measurements dialog's three frames in code, fills them from the workspace sensor's
 * parameters, and keeps the detail controls in step with the list choices. The constructor runs
 * BuildDesign first and then Form_Load, because Form_Load writes into the controls that
 * BuildDesign creates. After that, each change in a list fires a SelectionChange signal. That
 * signal reruns SetWhatsVisibleFilters, or the temperature-compensation handler, to show or hide
 * the frames and boxes that belong to the chosen mode. The two compound choices, activation and
 * temperature compensation, are decoded by MeasurementCoding through a getter that reads the
 * workspace. The mouse handlers and the event filter add the focus move, the tooltips and the
 * right-click gestures that reveal hidden controls.
 */
#include "dialogs/frmMeasurements.h"

#include "dialogs/MeasurementCoding.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsUnits.h"
#include "sensor/modEnums.h"
#include "sensor/modGainTable.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/CaptionedField.h"
#include "ui/ChoiceList.h"
#include "ui/LoadParameterCombo.h"
#include "ui/MaskedEdit.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

namespace TC = TemperatureCompensationOption;

// Field widths that the General frame gives its lists and its number boxes through AlignCaptions;
// the caption column is worked out separately from the captions themselves.
constexpr int kListWidth = 165;
constexpr int kNumberWidth = 70;

// The small pictures over the three filter lists.
enum class FilterPicture { Rejection, Smoothing, Restriction };

// Draws on a 44 by 26 transparent pixmap, so every coordinate below lies within x 0..44 and y
// 0..26. Antialiasing smooths the round dots and the slanted lines. Only the case for the
// requested kind is drawn.
QPixmap filterPicture(FilterPicture kind) {
    QPixmap pixmap(44, 26);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // These two pens are shared by the Smoothing and Restriction pictures; Rejection draws with
    // brushes and its own red pen.
    const QPen grey(QColor(128, 128, 128), 1.5);
    const QPen blue(QColor(0, 0, 200), 2);
    switch (kind) {
    case FilterPicture::Rejection: {
        // Readings in a row, one far off and struck out.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 200));
        // The four dots sit on one row at y 17 with a gap at x 22, where the outlying dot is drawn
        // higher, at y 6.
        for (int x : {6, 14, 30, 38})
            p.drawEllipse(QPointF(x, 17), 2.5, 2.5);
        p.setBrush(QColor(128, 128, 128));
        p.drawEllipse(QPointF(22, 6), 2.5, 2.5);
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        // The cross spans 4 pixels either side of the outlier's centre (22, 6), from (18, 2) to
        // (26, 10), so it covers the grey dot.
        p.drawLine(QPointF(18, 2), QPointF(26, 10));
        p.drawLine(QPointF(26, 2), QPointF(18, 10));
        break;
    }
    case FilterPicture::Smoothing: {
        // Noisy readings and their average.
        p.setPen(grey);
        // The nine points alternate between high and low. Their y values sum to 116, about 12.9 on
        // average, which is why the blue average line is drawn at y 13.
        const QPointF noisy[] = {{2, 14}, {7, 6},   {12, 20}, {17, 8}, {22, 19},
                                 {27, 7}, {32, 18}, {37, 9},  {42, 15}};
        p.drawPolyline(noisy, 9);
        p.setPen(blue);
        p.drawLine(QPointF(2, 13), QPointF(42, 13));
        break;
    }
    case FilterPicture::Restriction: {
        // A jump of the readings and the distance that follows it at a limited rate.
        p.setPen(grey);
        const QPointF jump[] = {{2, 21}, {16, 21}, {16, 5}, {42, 5}};
        p.drawPolyline(jump, 4);
        p.setPen(blue);
        // The ramp leaves the step at x 16 and reaches the new level only at x 34, rising 16
        // pixels over 18, so it lags the jump. It is drawn one pixel below the grey line so that
        // both stay visible.
        const QPointF ramp[] = {{2, 22}, {16, 22}, {34, 6}, {42, 6}};
        p.drawPolyline(ramp, 4);
        break;
    }
    }
    return pixmap;
}

// The label is fixed to the pixmap's size, so the layout never stretches it. It is named like the
// other controls.
QLabel* picture(QWidget* parent, const char* name, const QPixmap& pixmap) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}

} // namespace

// The order of the two calls matters: Form_Load fills and selects controls, so they must exist
// first.
frmMeasurements::frmMeasurements(QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("frmMeasurements"), QStringLiteral("Measurements")) {
    BuildDesign();
    Form_Load();
}

// ---- Controls -------------------------------------------------------------------------------

void frmMeasurements::BuildDesign() {
    // SetFixedSize pins the dialog to the layout's size hint, so the user cannot resize it. The
    // two top frames share row 0.
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(BuildGeneral(), 0, 0);
    grid->addWidget(BuildSensitivity(), 0, 1);
    // The filter frame spans both columns of row 1; the buttons take row 2 below it.
    grid->addWidget(BuildFilterOptions(), 1, 0, 1, 2);

    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    // The stretch pushes OK and Cancel to the right edge.
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Moving over the background gives OK the focus.
    setMouseTracking(true);
    // Presses on these two frames pass through eventFilter first. It handles the reveal gesture
    // and consumes the press, so mousePressEvent never sees it.
    fraGeneral->installEventFilter(this);
    fraSensitivity->installEventFilter(this);

    // The activation list is wired to the filter routine too, because that routine also decides
    // whether the sync delay box shows.
    connect(cboMeasurementActivation, &ChoiceList::SelectionChange, this,
            &frmMeasurements::SetWhatsVisibleFilters);
    connect(cboEliminationMode, &ChoiceList::SelectionChange, this,
            &frmMeasurements::SetWhatsVisibleFilters);
    connect(cboFilteringMode, &ChoiceList::SelectionChange, this,
            &frmMeasurements::SetWhatsVisibleFilters);
    connect(cboOutputLimitingMode, &ChoiceList::SelectionChange, this,
            &frmMeasurements::SetWhatsVisibleFilters);
    // Temperature compensation has its own handler, because besides visibility it fills a default
    // offset and remembers the previous choice.
    connect(cboTemperatureCompensation, &ChoiceList::SelectionChange, this,
            &frmMeasurements::cboTemperatureCompensation_SelectionChange);
    connect(cboGainPreset, &ChoiceList::SelectionChange, this,
            &frmMeasurements::cboGainPreset_SelectionChange);
    connect(cmdGains, &QPushButton::clicked, this, &frmMeasurements::cmdGains_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmMeasurements::cmdOK_Click);
    // Cancel rejects straight away, so nothing is written; only cmdOK_Click leads to the
    // write-back.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* frmMeasurements::BuildGeneral() {
    fraGeneral = NewFrame(this, "fraGeneral", QStringLiteral("General"));
    cboMeasurementActivation =
        NewList(fraGeneral, "cboMeasurementActivation", QStringLiteral("Measurement Activation:"));
    numSyncLossTime = NewBox(fraGeneral, "numSyncLossTime", QStringLiteral("No Sync Delay:"),
                             QStringLiteral("$4.1"));
    lblLOS = NewLabel(fraGeneral, "lblLOS", QStringLiteral("Sec."));
    chkFastReply = new QCheckBox(QStringLiteral("Fast Reply"), fraGeneral);
    chkFastReply->setObjectName(QStringLiteral("chkFastReply"));
    chkMRMode = new QCheckBox(QStringLiteral("MR Mode"), fraGeneral);
    chkMRMode->setObjectName(QStringLiteral("chkMRMode"));
    cboLowPower = NewList(fraGeneral, "cboLowPower", QStringLiteral("Powersave:"));
    numMeasurementInterval = NewBox(fraGeneral, "numMeasurementInterval",
                                    QStringLiteral("Interval:"), QStringLiteral("$4.3"));
    lblSeconds = NewLabel(fraGeneral, "lblSeconds", QStringLiteral("Seconds"));
    cboTemperatureCompensation =
        NewList(fraGeneral, "cboTemperatureCompensation", QStringLiteral("Temp Compensation:"));
    // A standard information icon at 18 by 18. Form_Load and the temperature handler show it only
    // for the InternalCustom and ReferenceTarget choices.
    const QPixmap info =
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(QSize(18, 18));
    picRTInfo = picture(fraGeneral, "picRTInfo", info);
    numTempCompOffset = NewBox(fraGeneral, "numTempCompOffset", QStringLiteral("Body Rise:"),
                               QStringLiteral("$-2.2"));
    lblTempCompOffset = NewLabel(fraGeneral, "lblTempCompOffset", QStringLiteral("Degrees C"));
    fraRTAveraging = NewFrame(fraGeneral, "fraRTAveraging", QStringLiteral("Reference Averaging"));
    // Index 0 is Off and 1 is On. Form_Load checks index 1 when parameter 6 is nonzero, otherwise
    // index 0.
    optAveraging[0] = new QRadioButton(QStringLiteral("Off"), fraRTAveraging);
    optAveraging[0]->setObjectName(QStringLiteral("optAveraging(0)"));
    optAveraging[1] = new QRadioButton(QStringLiteral("On"), fraRTAveraging);
    optAveraging[1]->setObjectName(QStringLiteral("optAveraging(1)"));
    auto* averaging = new QHBoxLayout(fraRTAveraging);
    averaging->addWidget(optAveraging[0]);
    averaging->addWidget(optAveraging[1]);
    averaging->addStretch();

    const QList<CaptionedField*> lists{cboMeasurementActivation, cboLowPower,
                                       cboTemperatureCompensation};
    const QList<CaptionedField*> boxes{numSyncLossTime, numMeasurementInterval, numTempCompOffset};
    // Lists and boxes share one caption column.
    const int captionWidth = std::max(CaptionWidth(lists), CaptionWidth(boxes));
    AlignCaptions(lists, kListWidth, captionWidth);
    AlignCaptions(boxes, kNumberWidth, captionWidth);

    auto* g = new QGridLayout(fraGeneral);
    g->addWidget(cboMeasurementActivation, 0, 0, 1, 2);
    g->addWidget(numSyncLossTime, 1, 0);
    g->addWidget(lblLOS, 1, 1);
    g->addWidget(cboLowPower, 2, 0, 1, 2);
    g->addWidget(numMeasurementInterval, 3, 0);
    g->addWidget(lblSeconds, 3, 1);
    g->addWidget(cboTemperatureCompensation, 4, 0, 1, 2);
    g->addWidget(picRTInfo, 4, 2);
    g->addWidget(numTempCompOffset, 5, 0);
    g->addWidget(lblTempCompOffset, 5, 1);
    g->addWidget(fraRTAveraging, 6, 0, 1, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkFastReply);
    checks->addWidget(chkMRMode);
    checks->addStretch();
    g->addLayout(checks, 7, 0, 1, 3);
    // Column 1 takes any spare width, and the empty row 8 takes spare height, so the rows stay
    // packed at the top.
    g->setColumnStretch(1, 1);
    g->setRowStretch(8, 1);
    // These are exactly the General controls whose visibility later code toggles. Keeping their
    // room stops the other rows from shifting when one is hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{numSyncLossTime, lblLOS, picRTInfo,
                                                      numTempCompOffset, lblTempCompOffset,
                                                      fraRTAveraging, chkFastReply, chkMRMode})
        KeepRoomWhenHidden(w);
    return fraGeneral;
}

QWidget* frmMeasurements::BuildSensitivity() {
    fraSensitivity = NewFrame(this, "fraSensitivity", QStringLiteral("Sensitivity"));
    cboGainPreset = NewList(fraSensitivity, "cboGainPreset", QStringLiteral("Gain Profile:"));
    cmdGains = NewButton(fraSensitivity, "cmdGains", QStringLiteral("Advanced..."));
    numTransmitPulses = NewBox(fraSensitivity, "numTransmitPulses",
                               QStringLiteral("Transmit Power:"), QStringLiteral("$2"));
    cboFarRangeBoost =
        NewList(fraSensitivity, "cboFarRangeBoost", QStringLiteral("Far Range Gain Boost:"));
    chkShortMode = new QCheckBox(QStringLiteral("Short Mode"), fraSensitivity);
    chkShortMode->setObjectName(QStringLiteral("chkShortMode"));
    chkAutoDrive = new QCheckBox(QStringLiteral("Auto Drive"), fraSensitivity);
    chkAutoDrive->setObjectName(QStringLiteral("chkAutoDrive"));

    // The Sensitivity frame uses fixed caption widths instead of measuring its captions like the
    // General frame.
    AlignCaptions({cboGainPreset, cboFarRangeBoost}, 130);
    AlignCaptions({numTransmitPulses}, 40);

    auto* g = new QGridLayout(fraSensitivity);
    g->addWidget(cboGainPreset, 0, 0, 1, 2);
    g->addWidget(cmdGains, 1, 1, Qt::AlignRight);
    g->addWidget(numTransmitPulses, 2, 0, 1, 2, Qt::AlignLeft);
    g->addWidget(cboFarRangeBoost, 3, 0, 1, 2);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkShortMode);
    checks->addWidget(chkAutoDrive);
    checks->addStretch();
    g->addLayout(checks, 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    // Again only the controls that get hidden later: the gain profile list (under ReferenceTarget)
    // and the three controls shown by the Sensitivity gesture. cmdGains and cboFarRangeBoost
    // always stay visible.
    for (QWidget* w : std::initializer_list<QWidget*>{cboGainPreset, numTransmitPulses,
                                                      chkShortMode, chkAutoDrive})
        KeepRoomWhenHidden(w);
    return fraSensitivity;
}

QWidget* frmMeasurements::BuildFilterOptions() {
    fraFilterOptions = NewFrame(this, "fraFilterOptions", QStringLiteral("Filter Options"));
    auto* g = new QGridLayout(fraFilterOptions);

    picRejection =
        picture(fraFilterOptions, "picRejection", filterPicture(FilterPicture::Rejection));
    cboEliminationMode =
        NewList(fraFilterOptions, "cboEliminationMode", QStringLiteral("Input Rejection:"));
    // The detail frames have no title; each sits under its list and holds only that mode's
    // numbers.
    fraXY = NewFrame(fraFilterOptions, "fraXY", QString());
    numXYMatches =
        NewBox(fraXY, "numXYMatches", QStringLiteral("X Matches:"), QStringLiteral("$1"));
    numXYSamples =
        NewBox(fraXY, "numXYSamples", QStringLiteral("Y Samples:"), QStringLiteral("$1"));
    AlignCaptions({numXYMatches, numXYSamples}, 40);
    auto* xy = new QVBoxLayout(fraXY);
    xy->addWidget(numXYMatches);
    xy->addWidget(numXYSamples);
    fraFarthestClosest = NewFrame(fraFilterOptions, "fraFarthestClosest", QString());
    numCFCount = NewBox(fraFarthestClosest, "numCFCount", QStringLiteral("Samples:"),
                        QStringLiteral("$3"), QStringLiteral("Closer/Farther"));
    AlignCaptions({numCFCount}, 50);
    auto* cf = new QVBoxLayout(fraFarthestClosest);
    cf->addWidget(numCFCount);
    cf->addStretch();

    picSmoothing =
        picture(fraFilterOptions, "picSmoothing", filterPicture(FilterPicture::Smoothing));
    cboFilteringMode = NewList(fraFilterOptions, "cboFilteringMode", QStringLiteral("Averaging:"));
    fraAverageSamples = NewFrame(fraFilterOptions, "fraAverageSamples", QString());
    numMeasurements2Average =
        NewBox(fraAverageSamples, "numMeasurements2Average", QStringLiteral("Samples:"),
               QStringLiteral("$3"), QStringLiteral("Averaging"));
    AlignCaptions({numMeasurements2Average}, 50);
    auto* avg = new QVBoxLayout(fraAverageSamples);
    avg->addWidget(numMeasurements2Average);
    avg->addStretch();

    picRestriction =
        picture(fraFilterOptions, "picRestriction", filterPicture(FilterPicture::Restriction));
    cboOutputLimitingMode =
        NewList(fraFilterOptions, "cboOutputLimitingMode", QStringLiteral("Distance Limiting:"));
    fraSlewLimit = NewFrame(fraFilterOptions, "fraSlewLimit", QString());
    // Form_Load rewrites this text with the speed unit of the preferred distance units, between
    // the parentheses.
    lblSlewLimitUnits = NewLabel(fraSlewLimit, "lblSlewLimitUnits", QStringLiteral("Rate ():"));
    numSlewLimit = NewBox(fraSlewLimit, "numSlewLimit", QString(), QStringLiteral("$3.5"),
                          QStringLiteral("SlewRate"));
    AlignCaptions({numSlewLimit}, 90);
    auto* slew = new QVBoxLayout(fraSlewLimit);
    slew->addWidget(lblSlewLimitUnits);
    slew->addWidget(numSlewLimit);
    fraSlowFast = NewFrame(fraFilterOptions, "fraSlowFast", QString());
    numSFMaxSlew =
        NewBox(fraSlowFast, "numSFMaxSlew", QStringLiteral("Rate:"), QStringLiteral("$3"));
    numSFShift = NewBox(fraSlowFast, "numSFShift", QStringLiteral("Shift:"), QStringLiteral("$1"));
    AlignCaptions({numSFMaxSlew, numSFShift}, 50);
    auto* sf = new QVBoxLayout(fraSlowFast);
    sf->addWidget(numSFMaxSlew);
    sf->addWidget(numSFShift);

    // Each filter list is at least 150 wide; a list whose hint is 170 keeps 170.
    const QList<CaptionedField*> lists{cboEliminationMode, cboFilteringMode, cboOutputLimitingMode};
    for (CaptionedField* list : lists)
        list->setFixedWidth(std::max(150, list->sizeHint().width()));

    // Each column: the picture centred over its list, the list, the detail frames of the mode
    // (those of one list share one place).
    const struct {
        QLabel* pic;
        ChoiceList* list;
        QList<QGroupBox*> frames;
    } columns[] = {
        {picRejection, cboEliminationMode, {fraXY, fraFarthestClosest}},
        {picSmoothing, cboFilteringMode, {fraAverageSamples}},
        {picRestriction, cboOutputLimitingMode, {fraSlewLimit, fraSlowFast}},
    };
    // In each column, row 0 holds the picture, row 1 the list and row 2 the detail frames. A
    // list's frames are stacked in the same cell, and SetWhatsVisibleFilters shows at most one of
    // them at a time.
    int col = 0;
    for (const auto& c : columns) {
        g->addWidget(c.pic, 0, col, Qt::AlignHCenter | Qt::AlignBottom);
        g->addWidget(c.list, 1, col, Qt::AlignHCenter);
        for (QGroupBox* frame : c.frames) {
            g->addWidget(frame, 2, col, Qt::AlignHCenter | Qt::AlignTop);
            KeepRoomWhenHidden(frame);
            // Every frame starts hidden. SetWhatsVisibleFilters at the end of Form_Load shows the
            // frame for the loaded mode. With no selection, the frames stay hidden.
            frame->hide();
        }
        ++col;
    }
    // The empty row 3 takes any spare height, so the frames stay under their lists.
    g->setRowStretch(3, 1);
    return fraFilterOptions;
}

// ---- Opening --------------------------------------------------------------------------------

void frmMeasurements::Form_Load() {
    // The pictures are centred over their lists by the layout.
    StyleForm(true);
    // The gain table is loaded before any list is filled or the gain preset is shown.
    modGainTable::LoadGainTable();

    using modComboOption::LoadParameterCombo;
    // Every list is filled from its parameter number. Only five are then selected straight from
    // the workspace. Activation and temperature compensation are decoded below, and the gain
    // preset is set through ShowGainPreset at the end.
    LoadParameterCombo(cboFarRangeBoost, 0);
    LoadParameterCombo(cboGainPreset, 107);
    LoadParameterCombo(cboMeasurementActivation, 109);
    LoadParameterCombo(cboTemperatureCompensation, 110);
    LoadParameterCombo(cboLowPower, 11);
    LoadParameterCombo(cboEliminationMode, 24);
    LoadParameterCombo(cboFilteringMode, 25);
    LoadParameterCombo(cboOutputLimitingMode, 23);

    SelectFromWorkspace(cboFarRangeBoost, 0);
    SelectFromWorkspace(cboLowPower, 11);
    SelectFromWorkspace(cboEliminationMode, 24);
    SelectFromWorkspace(cboFilteringMode, 25);
    SelectFromWorkspace(cboOutputLimitingMode, 23);

    const clsSensor& w = *gWorkspaceSetup;
    const double interval = w.Parameter(29);
    // Any interval above 9999.999 is shown as one fixed text. Smaller values are shown through
    // Numbers::shortestText.
    ShowText(numMeasurementInterval,
             interval > 9999.999 ? QStringLiteral("9999.995") : Numbers::shortestText(interval));
    ShowNumber(numSyncLossTime, 62);
    ShowNumber(numTransmitPulses, 30);
    ShowNumber(numMeasurements2Average, 28);
    ShowNumber(numXYSamples, 27);
    ShowNumber(numXYMatches, 26);

    (w.Parameter(6) != 0 ? optAveraging[1] : optAveraging[0])->setChecked(true);

    // The six gain values are narrowed from the parameter's double into held_. No control shows
    // them. loaded_ keeps the opening copy, while held_ later follows presets and the editor.
    held_.StartingGain = static_cast<short>(w.Parameter(63));
    held_.EndingGain = static_cast<short>(w.Parameter(64));
    held_.Ringdown = static_cast<int32_t>(w.Parameter(65));
    held_.BaseStep = static_cast<short>(w.Parameter(66));
    held_.Increment = static_cast<short>(w.Parameter(67));
    held_.LimitMaxGain = static_cast<short>(w.Parameter(3));
    loaded_ = held_;

    ShowNumber(numSFMaxSlew, 68);
    ShowNumber(numSFShift, 69);
    // The mask and the unit label follow the preferred distance unit. The mask is set before
    // ShowNumber, so the slew value is shown under the new mask.
    const short unit = gPreferences->IntParameter(Pref::DistanceUnits);
    numSlewLimit->setMask(gUnits->SpeedEditMask(unit));
    lblSlewLimitUnits->setText(QStringLiteral("Rate (") + gUnits->SpeedUnits(unit) +
                               QStringLiteral("):"));
    ShowNumber(numSlewLimit, 70);
    ShowNumber(numCFCount, 71);
    ShowNumber(numTempCompOffset, 14);

    DecodeMeasurementActivation();

    const short temperature = DecodeTemperatureCompensation();
    cboTemperatureCompensation->setListIndex(temperature);
    // Seeding the previous choice lets the first change in the list compare against the opening
    // choice, not against 0.
    previousTemperatureCompensation_ = temperature;
    picRTInfo->setVisible(temperature == TC::InternalCustom || temperature == TC::ReferenceTarget);
    SetWhatsVisibleTemperatureCompensation();

    // A parameter counts as on only when it equals exactly 1. Each pair of checkboxes is shown
    // only if either of its two is on; otherwise it stays hidden until the frame gesture in
    // eventFilter shows it.
    chkFastReply->setChecked(w.Parameter(7) == 1);
    chkMRMode->setChecked(w.Parameter(8) == 1);
    const bool replyShown = w.Parameter(7) == 1 || w.Parameter(8) == 1;
    chkFastReply->setVisible(replyShown);
    chkMRMode->setVisible(replyShown);
    chkAutoDrive->setChecked(w.Parameter(9) == 1);
    chkShortMode->setChecked(w.Parameter(10) == 1);
    const bool driveShown = w.Parameter(9) == 1 || w.Parameter(10) == 1;
    chkAutoDrive->setVisible(driveShown);
    chkShortMode->setVisible(driveShown);
    // Shown only by the Sensitivity frame's gesture.
    numTransmitPulses->setVisible(false);
    // Without the gain-profile editor there is nothing to open.
    cmdGains->setEnabled(GainEditorLauncher::Installed() != nullptr);

    // These run last because they read the lists and held_ as Form_Load has just set them.
    SetWhatsVisibleFilters();
    ShowGainPreset();
}

// ---- Coding of the compound choices ----------------------------------------------------------

namespace {
// The getter reads gWorkspaceSetup at each call, so MeasurementCoding decodes from the current
// workspace without referring to it itself.
MeasurementCoding::ParameterGet workspaceGet() {
    return [](short p) { return gWorkspaceSetup->Parameter(p); };
}
} // namespace

void frmMeasurements::DecodeMeasurementActivation() {
    // Streaming (12) has no text: the list then shows no selection.
    cboMeasurementActivation->setListIndex(
        MeasurementCoding::DecodeMeasurementActivation(workspaceGet()));
}

short frmMeasurements::DecodeTemperatureCompensation() {
    return MeasurementCoding::DecodeTemperatureCompensation(workspaceGet());
}

short frmMeasurements::ActivationEntry() const {
    const int entry = cboMeasurementActivation->ListIndex();
    // A negative index, meaning no selection (for example -1), becomes StreamingEntry. Every other
    // index is passed through narrowed to short.
    return entry < 0 ? MeasurementCoding::StreamingEntry : static_cast<short>(entry);
}

bool frmMeasurements::IsSyncActivation() const {
    return MeasurementCoding::IsSyncActivation(ActivationEntry());
}

// ---- Visibility ----------------------------------------------------------------------------

void frmMeasurements::SetWhatsVisibleFilters() {
    // XOfYSamples needs the X and Y boxes. Farthest and Closest both take one sample count, so
    // they share one frame. The default branch covers a list with no selection.
    switch (cboEliminationMode->ListIndex()) {
    case EliminationModeOption::None:
        fraXY->hide();
        fraFarthestClosest->hide();
        break;
    case EliminationModeOption::XOfYSamples:
        fraXY->show();
        fraFarthestClosest->hide();
        break;
    case EliminationModeOption::FarthestOfSamples:
    case EliminationModeOption::ClosestOfSamples:
        fraXY->hide();
        fraFarthestClosest->show();
        break;
    default:
        break; // no selection: as they are
    }
    switch (cboFilteringMode->ListIndex()) {
    case FilteringModeOption::None:
        fraAverageSamples->hide();
        break;
    case FilteringModeOption::RunningAverage:
    case FilteringModeOption::BoxCarAverage:
        fraAverageSamples->show();
        break;
    default:
        break;
    }
    switch (cboOutputLimitingMode->ListIndex()) {
    case OutputLimitingModeOption::None:
    case OutputLimitingModeOption::SlowFast: // its frame is never shown
        fraSlewLimit->hide();
        fraSlowFast->hide();
        break;
    case OutputLimitingModeOption::RateOfChange:
        fraSlewLimit->show();
        fraSlowFast->hide();
        break;
    default:
        break;
    }
    const short activation = ActivationEntry();
    // This relies on the slave phase entries 1 to 5 being consecutive values in the enum.
    const bool slave = activation >= MeasurementActivationOption::SyncSlavePhase1 &&
                       activation <= MeasurementActivationOption::SyncSlavePhase5;
    numSyncLossTime->setVisible(slave);
    lblLOS->setVisible(slave);
}

void frmMeasurements::SetWhatsVisibleTemperatureCompensation() {
    const int entry = cboTemperatureCompensation->ListIndex();
    // With no selection or an index past the known choices, every visibility is left as it is.
    if (entry < 0 || entry >= TC::Count)
        return;
    const bool custom = entry == TC::InternalCustom;
    const bool reference = entry == TC::ReferenceTarget;
    // InternalCustom alone shows the body-rise offset. ReferenceTarget alone shows the averaging
    // frame and hides the gain profile list.
    numTempCompOffset->setVisible(custom);
    lblTempCompOffset->setVisible(custom);
    fraRTAveraging->setVisible(reference);
    cboGainPreset->setVisible(!reference);
}

void frmMeasurements::cboTemperatureCompensation_SelectionChange() {
    SetWhatsVisibleTemperatureCompensation();
    const int entry = cboTemperatureCompensation->ListIndex();
    // Choosing InternalCustom while the offset box reads 0 fills it with parameter 14's default
    // from the parameter database.
    if (entry == TC::InternalCustom && Numbers::leadingValue(numTempCompOffset->Text()) == 0)
        numTempCompOffset->setText(Numbers::shortestText(gParameterDB->DefValue(14)));
    if (entry == TC::ReferenceTarget) {
        // Averaging is switched On only when ReferenceTarget is entered from another choice;
        // otherwise the user's radio choice stays.
        if (previousTemperatureCompensation_ != TC::ReferenceTarget)
            optAveraging[1]->setChecked(true);
        ShowGainPreset();
    }
    picRTInfo->setVisible(entry == TC::InternalCustom || entry == TC::ReferenceTarget);
    // Updated last, so the checks above compare with the choice as it was before this change.
    previousTemperatureCompensation_ = static_cast<short>(entry);
}

// ---- Mouse ----------------------------------------------------------------------------------

void frmMeasurements::mousePressEvent(QMouseEvent* event) {
    // Presses off the background go straight to the base handler and skip both actions below.
    if (!OnBackground(event->position().toPoint())) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Any button other than right adds the form's tooltips. A right press without both Shift and
    // Alt does nothing here.
    if (event->button() != Qt::RightButton) {
        modSetControlStyles::AddFormToolTips(this);
    } else if ((event->modifiers() & Qt::ShiftModifier) && (event->modifiers() & Qt::AltModifier)) {
        // The list of temperature compensations afresh, keeping the choice.
        const int selected = cboTemperatureCompensation->ListIndex();
        cboTemperatureCompensation->Clear();
        modComboOption::LoadParameterCombo(cboTemperatureCompensation, 110);
        cboTemperatureCompensation->setListIndex(selected);
        picRTInfo->show();
    }
    QDialog::mousePressEvent(event);
}

void frmMeasurements::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking was switched on in BuildDesign, so move events arrive without a button held.
    // Focus is set only when OK does not already have it.
    if (OnBackground(event->position().toPoint()) && !cmdOK->hasFocus())
        cmdOK->setFocus();
    QDialog::mouseMoveEvent(event);
}

bool frmMeasurements::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on the two filtered frames are handled here; all other events go to
    // SettingsDialog's filter.
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == fraGeneral || watched == fraSensitivity)) {
        // The cast is valid because the event type was checked as MouseButtonPress above.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool gesture = mouse->button() == Qt::RightButton &&
                             (mouse->modifiers() & Qt::ShiftModifier) &&
                             (mouse->modifiers() & Qt::AltModifier);
        // A right press with both Shift and Alt reveals that frame's hidden controls: the reply
        // checkboxes on General, and short mode, auto drive and transmit power on Sensitivity.
        if (gesture && watched == fraGeneral) {
            chkFastReply->show();
            chkMRMode->show();
        } else if (gesture) {
            chkShortMode->show();
            chkAutoDrive->show();
            numTransmitPulses->show();
        }
        return true; // a press on a frame is not one on the background
    }
    return SettingsDialog::eventFilter(watched, event);
}
