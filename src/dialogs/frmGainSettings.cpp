/*
 * Gain-profile editor that shows a gain curve, three slider/box pairs, three lists and range and
 * gain markers. The constructor builds every control in twips, connects input and loads the lists.
 * Init then takes the entry values, fills the model_ tables and markers, sets ready_ and draws the
 * graph. OK stores CurrentValues in result_ and accepts. Cancel, Esc and a close request all go
 * through cmdCancel_Click, which clears result_, disables the window and rejects after a shared
 * pause. The flags cancelling_, messagePending_, ready_ and finishing_ gate which of these steps
 * may still run.
 */
#include "dialogs/frmGainSettings.h"

#include "diagram/DiagramPictures.h"
#include "diagram/PictureBox.h"
#include "diagram/clsLabelAndMarker2.h"
#include "dialogs/GainEditorPictures.h"
#include "dialogs/GainGraphPicture.h"
#include "dialogs/frmGainTable.h"
#include "dialogs/frmSelectPreset.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "ui/ChoiceList.h"
#include "ui/Fonts.h"
#include "ui/ImageControl.h"
#include "ui/LoadParameterCombo.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/MyLabel.h"
#include "ui/Twips.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

const QString kCaption = QStringLiteral("Gain Settings");

// Layout in twips: the graph area, the three equal frames below it, and the label height used to
// centre the dB labels on their grid lines.
constexpr int kGraphLeft = 2280;
constexpr int kGraphTop = 960;
constexpr int kGraphWidth = 8055;
constexpr int kGraphHeight = 4215;
constexpr int kFrameWidth = 3855;
constexpr int kFrameHeight = 1935;
constexpr int kFrameTop = 6000;
constexpr int kLabelHeight = 195;

// A function-local static, so the pause is shared by every instance and stays set for later
// openings.
int& cancelPauseMs() {
    static int ms = 500;
    return ms;
}

constexpr long rgb(int r, int g, int b) {
    // Packs red into the low byte, green into the next and blue into the third. For example,
    // rgb(224,224,224) = 224 + 224·256 + 224·65536 = 14737632.
    return long(r) | (long(g) << 8) | (long(b) << 16);
}

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, double left, double top,
              double width, double height, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* l = named(new QLabel(text, parent), name);
    // AlignTop is always added to the alignment the caller gives.
    l->setAlignment(alignment | Qt::AlignTop);
    Twips::place(l, left, top, width, height);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, double left, double top,
                    double width) {
    auto* b = named(new QPushButton(QString::fromLatin1(text), parent), name);
    b->setAutoDefault(false);
    Twips::place(b, left, top, width, 375);
    return b;
}

MyLabel* markerText(QWidget* parent, const char* name) {
    auto* l = named(new MyLabel(parent), name);
    MyLabel::Settings s;
    s.BackStyle = 0;
    s.Alignment = 2;
    s.Caption = QString();
    // The label starts hidden with an empty caption. Init later sets the header captions.
    l->Load(s);
    l->hide();
    return l;
}

PictureBox* glyph(QWidget* parent, const char* name, DiagramPictures::Pointing direction) {
    auto* g = named(new PictureBox(parent), name);
    g->setPicture(DiagramPictures::Pennant(direction));
    g->hide();
    return g;
}

} // namespace

void frmGainSettings::SetCancelPauseMs(int ms) {
    // A negative pause is stored as 0.
    cancelPauseMs() = ms < 0 ? 0 : ms;
}

frmGainSettings::frmGainSettings(QWidget* parent) : QDialog(parent) {
    // BuildDesign must run first, because ConnectInput and Form_Load use the controls it creates.
    BuildDesign();
    ConnectInput();
    Form_Load();
}

frmGainSettings::~frmGainSettings() {
    Module1::ReleaseControlSignals(this);
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

QGroupBox* frmGainSettings::BuildFrame(const char* name, const char* caption,
                                       const char* pictureName, const char* labelName,
                                       const char* boxName, const char* sliderName,
                                       const char* nearName, const char* nearText,
                                       const char* farName, const char* farText,
                                       ImageControl*& picture, QLabel*& valueLabel,
                                       MaskedEdit*& box, QScrollBar*& slider) {
    auto* frame = named(new QGroupBox(QString::fromLatin1(caption), this), name);
    Twips::place(frame, 0, kFrameTop, kFrameWidth, kFrameHeight);
    // The dialog filters the frame's events. The number box inside the frame starts hidden.
    frame->installEventFilter(this);

    picture = named(new ImageControl(frame), pictureName);
    Twips::place(picture, 120, 240, 1875, 945);

    box = named(new MaskedEdit(frame), boxName);
    box->setCaptionSizePercent(0);
    Twips::place(box, 2160, 240, 1500, 285);
    box->hide(); // shown by the frame's gesture

    valueLabel = label(frame, labelName, QString(), 2160, 600, 1620, 660);
    valueLabel->setWordWrap(true);

    slider = named(new QScrollBar(Qt::Horizontal, frame), sliderName);
    Twips::place(slider, 120, 1320, 3615, 255);

    label(frame, nearName, QString::fromLatin1(nearText), 120, 1560, 1500, kLabelHeight + 60);
    // The right-aligned label ends at 3735 twips, which is the slider's right edge (120 + 3615).
    label(frame, farName, QString::fromLatin1(farText), 3735 - 1500, 1560, 1500, kLabelHeight + 60,
          Qt::AlignRight);
    return frame;
}

void frmGainSettings::BuildDesign() {
    setObjectName(QStringLiteral("frmGainSettings"));
    setWindowTitle(kCaption);
    // No control box: a close request is taken as Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    Twips::setFixedSize(this, DesignWidth, DesignHeight);

    PicGraph = named(new GainGraphPicture(this), "PicGraph");
    Twips::place(PicGraph, kGraphLeft, kGraphTop, kGraphWidth, kGraphHeight);
    PicGraph->setBackColor(rgb(224, 224, 224));
    PicGraph->setForeColor(0);

    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(QStringLiteral("%1 dB").arg(10 * i), this);
        l->setObjectName(QStringLiteral("lblDB(%1)").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // For gains 0, 10 … 70 dB, GainToY gives the offset within the graph height. Half the
        // label height is subtracted so each label is centred on its grid line.
        const double y = kGraphTop + GainToY(kGraphHeight, 10 * i) - kLabelHeight / 2;
        // Right edge as designed, a little wider to the left for the mapped font.
        Twips::place(l, 1620, y, 480, kLabelHeight);
        lblDB[size_t(i)] = l;
    }

    imgGainDB = named(new ImageControl(this), "imgGainDB");
    Twips::place(imgGainDB, 1200, 2520, 285, 915);
    imgGainDB->setPicture(
        GainEditorPictures::GainAxisTitle(imgGainDB->width(), imgGainDB->height()));

    Line1 = named(new QFrame(this), "Line1");
    Twips::place(Line1, 1560, 960, 15, 4200);
    Line = named(new QFrame(this), "Line");
    Twips::place(Line, 2280, 5520, 8040, 15);
    // Each axis is a 15-twip frame filled black through its palette.
    for (QFrame* axis : {Line1, Line}) {
        axis->setAutoFillBackground(true);
        QPalette pal = axis->palette();
        pal.setColor(QPalette::Window, Qt::black);
        axis->setPalette(pal);
    }

    lblGridSpacing = label(this, "lblGridSpacing", QString(), kGraphLeft, 5640, kGraphWidth, 255,
                           Qt::AlignHCenter);
    lblGridSpacing->setFont(Fonts::dialogFont(8.25, true));

    mrkMinRange = glyph(this, "mrkMinRange", DiagramPictures::Pointing::Down);
    mrkMaxRange = glyph(this, "mrkMaxRange", DiagramPictures::Pointing::Down);
    mrkMaxGain = glyph(this, "mrkMaxGain", DiagramPictures::Pointing::Up);
    lblMinRange = markerText(this, "lblMinRange");
    lblMaxRange = markerText(this, "lblMaxRange");
    lblMaxGain = markerText(this, "lblMaxGain");
    hdrMinRange = markerText(this, "hdrMinRange");
    hdrMaxRange = markerText(this, "hdrMaxRange");
    hdrMaxGain = markerText(this, "hdrMaxGain");
    // Click sources whose events nobody handles: clicking a marker does nothing.
    const std::array<std::tuple<MyLabel*, PictureBox*, MyLabel*>, 3> sources{{
        {lblMinRange, mrkMinRange, hdrMinRange},
        {lblMaxRange, mrkMaxRange, hdrMaxRange},
        {lblMaxGain, mrkMaxGain, hdrMaxGain},
    }};
    for (size_t i = 0; i < sources.size(); ++i) {
        markerSources_[i] = new clsLabelAndMarker2(this);
        markerSources_[i]->Init(std::get<0>(sources[i]), std::get<1>(sources[i]),
                                std::get<2>(sources[i]));
    }

    cboStartingGain = named(new ChoiceList(this), "cboStartingGain");
    cboStartingGain->setCaptionText(QStringLiteral("Starting Gain:"));
    Twips::place(cboStartingGain, 120, 4560, 1320, 615);
    cboEndingGainLimit = named(new ChoiceList(this), "cboEndingGainLimit");
    cboEndingGainLimit->setCaptionText(QStringLiteral("Ending Gain Limit:"));
    Twips::place(cboEndingGainLimit, 10440, 960, 1440, 615);
    cboLimitMaxGain = named(new ChoiceList(this), "cboLimitMaxGain");
    cboLimitMaxGain->setCaptionText(QStringLiteral("Limit Max Gain:"));
    Twips::place(cboLimitMaxGain, 10440, 1680, 1440, 615);

    cmdRestoreEntry = button(this, "cmdRestoreEntry", "Restore Entry Values", 3720, 120, 2175);
    cmdLoadPreset = button(this, "cmdLoadPreset", "Set To Standard Profile", 6120, 120, 2175);
    cmdOK = button(this, "cmdOK", "OK", 9960, 8040, 855);
    cmdCancel = button(this, "cmdCancel", "Cancel", 11040, 8040, 855);
    cmdAdvanced = button(this, "cmdAdvanced", "Advanced", 0, 0, 855);
    cmdAdvanced->hide();

    timSetCaption = named(new QTimer(this), "timSetCaption");
    // The timer is started by Init and stopped by OK, Cancel and done.
    timSetCaption->setInterval(500);

    fraRingDown = BuildFrame("fraRingDown", "Starting Distance", "picStarting", "lblRingDown",
                             "numRingDownDelay", "hscRingDown", "lblNear", "Near", "lblFar", "Far",
                             picStarting, lblRingDown, numRingDownDelay, hscRingDown);
    FraSlope = BuildFrame("FraSlope", "Slope", "picSlope", "lblBaseStep", "numBaseStep",
                          "hscBaseStep", "lblFast", "Fast", "lblSlow", "Slow", picSlope,
                          lblBaseStep, numBaseStep, hscBaseStep);
    fraLinearity = BuildFrame("fraLinearity", "Linearity", "picLinearity", "lblStepIncrement",
                              "numStepIncrement", "hscStepIncrement", "lblLinear", "Linear",
                              "lblLogarithmic", "Logarithmic", picLinearity, lblStepIncrement,
                              numStepIncrement, hscStepIncrement);
    picStarting->setPicture(
        GainEditorPictures::RingDown(picStarting->width(), picStarting->height()));
    picSlope->setPicture(GainEditorPictures::Slope(picSlope->width(), picSlope->height()));
    picLinearity->setPicture(
        GainEditorPictures::Linearity(picLinearity->width(), picLinearity->height()));

    // Each field ties its box, slider and frame to a slider scale and a parameter number.
    // SetEditMaskFromLimits reads that number's limits from the database.
    ringDown_ = {numRingDownDelay, hscRingDown, fraRingDown, GainProfileModel::RingDownSlider, 65};
    baseStep_ = {numBaseStep, hscBaseStep, FraSlope, GainProfileModel::BaseStepSlider, 66};
    stepIncrement_ = {numStepIncrement, hscStepIncrement, fraLinearity,
                      GainProfileModel::StepIncrementSlider, 67};
    for (ValueField* f : {&ringDown_, &baseStep_, &stepIncrement_}) {
        f->slider->setRange(0, f->scale.maxPosition);
        f->slider->setSingleStep(1);
        // The page step is a fiftieth of the range, by integer division. A maxPosition of 1000
        // gives 20, and any maxPosition below 50 gives 0.
        f->slider->setPageStep(f->scale.maxPosition / 50);
    }

    WindowRegistry::add(this);
}

void frmGainSettings::Form_Load() {
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);

    // The lists are loaded from parameters 63, 64 and 3. The Limit Max Gain list stays hidden
    // unless Init receives 1.
    modComboOption::LoadParameterCombo(cboStartingGain, 63);
    modComboOption::LoadParameterCombo(cboEndingGainLimit, 64);
    modComboOption::LoadParameterCombo(cboLimitMaxGain, 3);
    cboLimitMaxGain->hide();

    // The standard profiles; the Measure dialog has filled them unless the window was opened
    // on its own.
    if (gGainTable.empty())
        modGainTable::LoadGainTable();

    for (ValueField* f : {&ringDown_, &baseStep_, &stepIncrement_})
        SetEditMaskFromLimits(*f);
    // Called at load, this lays the three frames out and hides the Advanced button.
    cmdAdvanced_Click();
}

void frmGainSettings::cmdAdvanced_Click() {
    // The three frames side by side with equal gaps.
    const double gap = (DesignWidth - 3.0 * kFrameWidth) / 4;
    Twips::place(fraRingDown, gap, kFrameTop, kFrameWidth, kFrameHeight);
    Twips::place(FraSlope, gap + kFrameWidth + gap, kFrameTop, kFrameWidth, kFrameHeight);
    Twips::place(fraLinearity, gap + 2 * (kFrameWidth + gap), kFrameTop, kFrameWidth, kFrameHeight);
    fraRingDown->show();
    cmdAdvanced->hide();
}

void frmGainSettings::SetEditMaskFromLimits(ValueField& field) {
    if (!gParameterDB)
        return;
    const long long min =
        (long long)Numbers::roundHalfEven(gParameterDB->MinValue(field.parameter));
    const long long max =
        (long long)Numbers::roundHalfEven(gParameterDB->MaxValue(field.parameter));
    field.maskMin = min;
    field.maskMax = max;
    field.box->setMask(
        QStringLiteral("$I%1(%2,%3)").arg(QString::number(max).size()).arg(min).arg(max));
}

void frmGainSettings::Init(short lStartingGain, short lEndingGain, short lBasestep,
                           short lIncrement, int32_t lRingdown, short lLimitMaxGain,
                           bool UsingRefTarget, bool farRangeBoost) {
    // 1. Conversion factor, top gain and step count, the ending-limit texts.
    farRangeBoost_ = farRangeBoost;
    // Without a Workspace, the conversion factor, the model index and later the range all fall
    // back to 0.
    cf_ = gWorkspaceSetup ? gWorkspaceSetup->ConversionFactor() : 0;
    modelIndex_ = gWorkspaceSetup ? short(gWorkspaceSetup->Parameter(99)) : 0;
    model_.SetTopGain(modelIndex_, farRangeBoost_);
    // The count is read before Clear, so the list is refilled with as many texts as Form_Load
    // loaded from parameter 64.
    const int entries = cboEndingGainLimit->ListCount();
    cboEndingGainLimit->Clear();
    for (const QString& text : model_.EndingLimitTexts(entries))
        cboEndingGainLimit->AddItem(text);

    // 2. The range and the entry copy.
    minRange_ = gWorkspaceSetup ? gWorkspaceSetup->Parameter(31) : 0;
    maxRange_ = gWorkspaceSetup ? gWorkspaceSetup->Parameter(32) : 0;
    minRangeSingle_ = float(minRange_);
    maxRangeSingle_ = float(maxRange_);
    // These untouched entry values are what Restore Entry Values goes back to.
    entry_ = {lStartingGain, lEndingGain, lBasestep, lIncrement, lRingdown, lLimitMaxGain};

    // 3 and 4. The lists, the boxes and the sliders.
    cboLimitMaxGain->setListIndex(lLimitMaxGain);
    if (lLimitMaxGain == 1)
        cboLimitMaxGain->show();
    SetValues(entry_);

    // 5. Step table, markers and scale; then the first drawing.
    ready_ = false;
    model_.FillGainTableDb();
    const struct {
        clsMarker2* marker;
        PictureBox* glyph;
        MyLabel* label;
        MyLabel* header;
        const char* caption;
        int labelCode;
        int headerCode;
    } markers[] = {
        {&markerMinRange, mrkMinRange, lblMinRange, hdrMinRange, "Range MIN", 4, 6},
        {&markerMaxRange, mrkMaxRange, lblMaxRange, hdrMaxRange, "Range MAX", 4, 6},
        {&markerMaxGain, mrkMaxGain, lblMaxGain, hdrMaxGain, "Gain MAX", 5, 7},
    };
    for (const auto& m : markers) {
        m.marker->setMark(m.glyph);
        m.marker->setLabel(m.label);
        m.marker->setHeader(m.header);
        m.marker->setLabelPosition(m.labelCode);
        m.marker->setHeaderPosition(m.headerCode);
        m.header->setCaption(QString::fromLatin1(m.caption));
    }
    model_.SetupGraphScale(maxRangeSingle_);
    lblGridSpacing->setText(GridSpacingCaption(model_.Tick(), UnitName()));
    ready_ = true;
    RedrawGainGraph();

    // 6 and 7.
    timSetCaption->start();
    if (UsingRefTarget)
        cmdLoadPreset->hide();
}

void frmGainSettings::LoadPreset(short preset) {
    // PresetValues starts from the current values. An empty result leaves every control as it is.
    const auto values = GainProfileModel::PresetValues(modelIndex_, preset, CurrentValues());
    if (values)
        SetValues(*values);
}

void frmGainSettings::cmdRestoreEntry_Click() {
    GainProfileValues values = entry_;
    // Every entry value comes back except Limit Max Gain, which keeps what the list shows now.
    values.LimitMaxGain = short(cboLimitMaxGain->ListIndex());
    SetValues(values);
    RedrawGainGraph();
}

void frmGainSettings::cmdLoadPreset_Click() {
    frmSelectPreset chooser(this);
    // Each LoadPreset signal applies immediately. The graph is redrawn once the chooser closes,
    // whether or not a preset was picked.
    connect(&chooser, &frmSelectPreset::LoadPreset, this, &frmGainSettings::LoadPreset);
    chooser.exec();
    RedrawGainGraph();
}

void frmGainSettings::PicGraph_DblClick() {
    if (!ready_)
        return;
    // The curve is drawn with true while the table is open and redrawn with false after it closes.
    // The table lists points from index 3 through PointCount.
    DrawGraphGrid();
    BuildAndDrawGainCurve(true);
    {
        frmGainTable table(this);
        table.InitGridDistance(UnitName());
        for (int i = 3; i <= model_.PointCount(); ++i)
            table.AddItem(DistanceNumber(model_.Point(i).Distance),
                          Numbers::shortestText(model_.Point(i).Gain));
        table.exec();
    }
    DrawGraphGrid();
    BuildAndDrawGainCurve(false);
}

void frmGainSettings::cmdOK_Click() {
    // A base-step message still to come takes the click, as a message shown at once would.
    if (cancelling_ || messagePending_)
        return;
    // result_ is filled before accept, so a caller reading it after exec gets the edited values.
    result_ = CurrentValues();
    timSetCaption->stop();
    accept();
}

void frmGainSettings::cmdCancel_Click() {
    if (cancelling_)
        return;
    cancelling_ = true;
    // With result_ reset, a caller sees no values after Cancel.
    messagePending_ = false; // nothing of the edits matters any more
    result_.reset();
    timSetCaption->stop();
    // The pause before closing takes no input; live data keeps flowing meanwhile.
    setEnabled(false);
    // Giving this as the context means the delayed reject never runs once the dialog is gone.
    // Reject goes through done, which lets the close through.
    QTimer::singleShot(cancelPauseMs(), this, [this] { reject(); });
}

void frmGainSettings::done(int r) {
    // Once finishing_ is set, closeEvent lets the window close instead of turning the request into
    // Cancel.
    finishing_ = true;
    timSetCaption->stop();
    QDialog::done(r);
}

void frmGainSettings::keyPressEvent(QKeyEvent* event) {
    // Esc reaches the window only from outside the number boxes, which take it for undo.
    if (event->key() == Qt::Key_Escape) {
        // The event is accepted so the base class does not reject at once, without the pause.
        event->accept();
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmGainSettings::closeEvent(QCloseEvent* event) {
    if (!finishing_) {
        // No close box: a close request is Cancel.
        event->ignore();
        cmdCancel_Click();
        return;
    }
    QDialog::closeEvent(event);
}

void frmGainSettings::mousePressEvent(QMouseEvent* event) {
    // A right press anywhere on the window reloads the tips, and the base handler still runs.
    if (event->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}
