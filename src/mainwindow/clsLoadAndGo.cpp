/*
 * Implements the diagram's in-place editor. A table of edit rules, one row per editable parameter,
 * chooses the caption, mask, tooltip, box placement, live fetch and partner check. LoadAndGo and
 * LoadAndGoHysteresis first commit any open edit through CheckLoadAndGo, then fill the box with
 * PrepareEditBox and show it with showBox. The key and focus handlers run ValidateInPlaceEdit;
 * CommitInPlaceEdit writes the Workspace, and EndInPlaceEdit hides the box, shows the marker's
 * label again and emits Redraw. editActive_ tells every handler whether an edit is open, and two
 * re-entry flags keep LostFocus and ShowEditError from nesting.
 */
#include "mainwindow/clsLoadAndGo.h"

#include "diagram/PictureBox.h"
#include "diagram/clsMarker2.h"
#include "diagram/ctlHysterisis.h"
#include "mainwindow/frmMainNew.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"
#include "ui/clsToolBarItem.h"
#include "ui/modSetControlStyles.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// Where the box's top edge goes, by parameter.
enum class BoxTop { GlyphTop, GlyphBottom, LabelTop, LabelMiddle };

// How a value relates to its partner in the Workspace.
enum class Relation { None, LessThan, GreaterThan, NotEqual };

// One row of kRules. partner is the parameter number the value is compared with under relation,
// and minimumDifference is in the box's own units (volts or milliamperes at mask "$2.2").
struct EditRule {
    short parameter;
    const char* caption;       // setpoint mode for 45, 46, 55, 56
    const char* windowCaption; // window mode (nullptr: the same)
    const char* mask;          // nullptr: the distance mask of the unit
    const char* tipKey;
    const char* windowTipKey;
    BoxTop top;
    bool liveFetch; // F4 / Ctrl+S may fetch the live distance while a sensor is connected
    const char* prefix;
    Relation relation;
    short partner;
    double minimumDifference;    // at least this far from the partner (0: no such check)
    const char* relationMessage; // stands alone in place of the limits text
};

const char* const kVolts = "There must be at least 1V difference between Min/Max Output Voltages.";
const char* const kMilliamperes =
    "There must be at least 2mA difference between Min/Max Output Currents.";
const char* const kEqualEndpoints = "High Value Endpoint and Low Value Endpoint may NOT be EQUAL!";

// The partner rules come in pairs that name each other: 31 and 32, 33 and 34, 35 and 36, 37 and
// 38. The switch rows 45, 46, 55 and 56 have no relation and are checked against the limits
// database alone.
const EditRule kRules[] = {
    {31, "Range MIN:", nullptr, nullptr, "edtMinRange", nullptr, BoxTop::GlyphTop, false,
     "Range - ", Relation::LessThan, 32, 0, nullptr},
    {32, "Range MAX:", nullptr, nullptr, "edtMaxRange", nullptr, BoxTop::GlyphTop, false,
     "Range - ", Relation::GreaterThan, 31, 0, nullptr},
    {33, "Low Value Endpoint:", nullptr, nullptr, "edtMinEndpoint", nullptr, BoxTop::GlyphBottom,
     true, "Endpoints - ", Relation::NotEqual, 34, 0, kEqualEndpoints},
    {34, "High Value Endpoint:", nullptr, nullptr, "edtMaxEndpoint", nullptr, BoxTop::GlyphTop,
     true, "Endpoints - ", Relation::NotEqual, 33, 0, kEqualEndpoints},
    {35, "Voltage Low Value:", nullptr, "$2.2", "edtMinOutputVoltage", nullptr, BoxTop::LabelTop,
     false, "Min Voltage Output - ", Relation::LessThan, 36, 1, kVolts},
    {36, "Voltage High Value:", nullptr, "$2.2", "edtMaxOutputVoltage", nullptr, BoxTop::LabelTop,
     false, "Max Voltage Output - ", Relation::GreaterThan, 35, 1, kVolts},
    {37, "Current Low Value:", nullptr, "$2.2", "edtMinOutputCurrent", nullptr, BoxTop::LabelMiddle,
     false, "Min Current Output - ", Relation::LessThan, 38, 2, kMilliamperes},
    {38, "Current High Value:", nullptr, "$2.2", "edtMaxOutputCurrent", nullptr,
     BoxTop::LabelMiddle, false, "Max Current Output - ", Relation::GreaterThan, 37, 2,
     kMilliamperes},
    {45, "Setpoint:", "Window Near:", nullptr, "edtSwitch1Setpoint", nullptr, BoxTop::GlyphBottom,
     true, "Switch #1 - ", Relation::None, 0, 0, nullptr},
    {46, "Hysterisis:", "Window Width:", nullptr, "edtSwitch1Hysteresis", "edtSwitch1WindowWidth",
     BoxTop::GlyphTop, false, "Switch #1 - ", Relation::None, 0, 0, nullptr},
    {55, "Setpoint:", "Window Near:", nullptr, "edtSwitch2Setpoint", nullptr, BoxTop::GlyphBottom,
     true, "Switch #2 - ", Relation::None, 0, 0, nullptr},
    {56, "Hysterisis:", "Window Width:", nullptr, "edtSwitch2Hysteresis", "edtSwitch2WindowWidth",
     BoxTop::GlyphTop, false, "Switch #2 - ", Relation::None, 0, 0, nullptr},
};

// Linear search of kRules. A parameter outside the table gives nullptr, so LoadAndGo does nothing
// and ValidateInPlaceEdit accepts the value.
const EditRule* ruleOf(int pNumber) {
    for (const EditRule& r : kRules) {
        if (r.parameter == pNumber)
            return &r;
    }
    return nullptr;
}

// The switch of a switch parameter is in setpoint mode in the Workspace.
bool setpointMode(int pNumber) {
    // Parameters below 50 (45, 46) read switch mode parameter 42, and the others (55, 56) read 52.
    // Without a Workspace the answer is false, so the window captions are used.
    const short mode = pNumber < 50 ? 42 : 52;
    return gWorkspaceSetup && gWorkspaceSetup->Parameter(mode) == 0;
}

// Falls back to unit choice 0 while no preferences object exists.
short unitChoice() {
    return gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits) : 0;
}

// Decimal places of a "$n.m" mask.
int maskDecimals(const QString& mask) {
    // "$2.2" has its point at index 2, and mid(3) is "2", which gives 2 places. A mask without a
    // point gives 0.
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : mask.mid(point + 1).toInt();
}

// A value in whole steps of the box's last decimal place, so that values the box shows alike
// compare alike (in binary, 2.3 - 1.3 is less than 1).
long long steps(double value, int decimals) {
    // With 2 decimals, 2.3 gives 230 and 1.3 gives 130. Their difference of 100 equals steps(1,
    // 2), so a 1 V gap shown as 2.30 and 1.30 passes the minimum-difference check.
    return std::llround(Numbers::roundHalfEven(value * std::pow(10.0, decimals)));
}

int px(double twips) {
    return Geometry::twipsToPixels(twips);
}

// Height of the edit box in twips. GlyphBottom subtracts it so the box's bottom lines up with the
// glyph's bottom.
constexpr double kBoxHeight = 285;

} // namespace

clsLoadAndGo::clsLoadAndGo(QObject* parent) : QObject(parent) {}

void clsLoadAndGo::setControllingForm(frmMainNew* form) {
    form_ = form;
}

MaskedEdit* clsLoadAndGo::box() const {
    return form_ ? form_->numParameter : nullptr;
}

int clsLoadAndGo::OutputParameterOfClick(bool fromLabel, float y, float labelHeight,
                                         float glyphHeight, bool voltageInUse, bool currentInUse,
                                         int voltageParameter, int currentParameter) {
    // With one output in use its label has one line: any click means that output.
    if (voltageInUse != currentInUse)
        return voltageInUse ? voltageParameter : currentParameter;
    // When both outputs are in use, or neither, the click is split at half the height. For
    // example, a label 400 twips high clicked at y 150 opens the voltage parameter.
    const float height = fromLabel ? labelHeight : glyphHeight;
    return y < height / 2 ? voltageParameter : currentParameter;
}

// ---- Opening an edit ---------------------------------------------------------------------------

void clsLoadAndGo::LoadAndGo(clsMarker2* marker, int pNumber) {
    // Needs a window, a marker, the box and a rule. The rule check keeps the later
    // ruleOf(pNumber)->top from reading nullptr.
    if (!form_ || !marker || !box() || !ruleOf(pNumber))
        return;
    // An edit still open is committed first (a click on the diagram takes no focus from the
    // box); when its value fails, nothing new opens.
    if (editActive_ && CheckLoadAndGo())
        return;

    // The box stands in for the marker's value label while the edit is open. EndInPlaceEdit shows
    // the label again through editMarker_.
    editMarker_ = marker;
    if (marker->Label())
        marker->Label()->setMyVisible(false);
    editParameter_ = pNumber;

    if (gCurrentView != 0 && form_->tbrWorkspace) {
        // The Workspace view's redraw shows the label again.
        form_->tbrWorkspace->setState(true);
        if (marker->Label())
            marker->Label()->setMyVisible(false);
    }

    // Must run before the placement below, because it sets boxWidth_, which showBox uses.
    PrepareEditBox(pNumber);

    const PictureBox* glyph = marker->Mark();
    const MyLabel* label = marker->Label();
    // The box starts 20 twips right of the glyph's right edge.
    const double left = glyph->Left() + glyph->Width() + 20;
    double top = glyph->Top();
    // GlyphBottom example: a glyph with top 1000 and height 300 gives box top 1000 + 300 - 285 =
    // 1015.
    switch (ruleOf(pNumber)->top) {
    case BoxTop::GlyphTop:
        top = glyph->Top();
        break;
    case BoxTop::GlyphBottom:
        top = glyph->Top() + glyph->Height() - kBoxHeight;
        break;
    case BoxTop::LabelTop:
        top = label->MyTop();
        break;
    case BoxTop::LabelMiddle:
        top = label->MyTop() + label->MyHeight() / 2;
        break;
    }
    showBox(left, top, boxWidth_, false);
}

void clsLoadAndGo::LoadAndGoHysteresis(int pNumber) {
    // Only the two hysteresis parameters open from the pop-up.
    if (!form_ || !box() || !form_->ctlHysterisis || (pNumber != 46 && pNumber != 56))
        return;
    if (editActive_ && CheckLoadAndGo())
        return;

    // No marker, so EndInPlaceEdit has no label to show again.
    editMarker_ = nullptr;
    editParameter_ = pNumber;
    if (gCurrentView != 0 && form_->tbrWorkspace)
        form_->tbrWorkspace->setState(true);

    PrepareEditBox(pNumber);
    // Widened after PrepareEditBox, because that call sets boxWidth_ afresh.
    boxWidth_ *= 1.3;
    const ::ctlHysterisis* popup = form_->ctlHysterisis;
    // The pop-up's place is in pixels and is converted to twips before the label's offsets, which
    // are in twips, are added.
    const double left = Geometry::pixelsToTwips(popup->x()) + popup->LabelLeft() + 75;
    const double top = Geometry::pixelsToTwips(popup->y()) + popup->LabelTop();
    showBox(left, top, boxWidth_, true);
}

void clsLoadAndGo::showBox(double left, double top, double width, bool hysteresis) {
    MaskedEdit* b = box();
    // The place and size are kept in twips and converted to pixels only here.
    b->setGeometry(px(left), px(top), px(width), px(kBoxHeight));
    // Set before the focus moves: the focus-outs sent on the way must see the edit open.
    editActive_ = true;
    // Stays set until EndInPlaceEdit, which clears it and hides the pop-up.
    if (hysteresis)
        HysteresisEdit = true;
    b->show();
    b->raise();
    b->setFocus(Qt::OtherFocusReason);
}

void clsLoadAndGo::PrepareEditBox(int pNumber) {
    // Cleared first so that an early return leaves no fetch permission from a previous edit.
    liveFetchAllowed_ = false;
    editParameter_ = pNumber;
    const EditRule* rule = ruleOf(pNumber);
    MaskedEdit* b = box();
    if (!rule || !b)
        return;

    // Only rows with a window caption (45, 46, 55, 56) can switch captions, and only while their
    // switch is not in setpoint mode.
    const bool windowMode = rule->windowCaption && !setpointMode(pNumber);
    const QString caption = QString::fromLatin1(windowMode ? rule->windowCaption : rule->caption);
    const QString tipKey =
        QString::fromLatin1(windowMode && rule->windowTipKey ? rule->windowTipKey : rule->tipKey);
    // The order of choice is the rule's own mask, then the unit's distance mask, then "$3.2" when
    // no units object exists.
    const QString mask = rule->mask ? QString::fromLatin1(rule->mask)
                         : gUnits   ? gUnits->DistanceEditMask(unitChoice())
                                    : QStringLiteral("$3.2");
    if (rule->liveFetch)
        liveFetchAllowed_ = gSensorSetup && gSensorSetup->SensorConnected();

    modSetControlStyles::AddControlToolTips(form_, b, tipKey);

    const QFontMetricsF metrics(form_->font());
    // The width is 1.3 times the advance of seven nines in the window's font, converted to twips.
    boxWidth_ = 1.3 * Geometry::pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("9999999")));

    b->setCaptionSizePercent(0);
    b->setCaptionText(caption);
    b->setMask(mask);
    const double value = gWorkspaceSetup ? gWorkspaceSetup->Parameter(short(pNumber)) : 0;
    // The Workspace value is rounded half-even to the mask's places first. For example, 2.125 with
    // "$3.2" becomes 2.12.
    b->setText(Numbers::shortestText(Numbers::roundHalfEven(value, maskDecimals(mask))));
    b->setEnterAsTab(false);
}

// ---- Keys and focus ----------------------------------------------------------------------------

void clsLoadAndGo::KeyPress(int& KeyAscii) {
    // Every key is ignored while the window has no box.
    MaskedEdit* b = box();
    if (!b)
        return;
    switch (KeyAscii) {
    case 19:
        // Replaces the text with the sensor's parameter 77. Nothing is committed until Enter, Tab
        // or focus loss.
        if (liveFetchAllowed_ && gSensorSetup)
            b->setText(Numbers::shortestText(gSensorSetup->Parameter(77)));
        break;
    case 27:
        if (!editActive_)
            break;
        // Esc closes the edit without a commit. It also clears any pending Tab, so no next marker
        // opens.
        tabPending_ = false;
        EndInPlaceEdit();
        break;
    case 13:
    case 9:
        if (!editActive_)
            break;
        if (ValidateInPlaceEdit()) {
            CommitInPlaceEdit();
            // Set before EndInPlaceEdit, which reads it to emit OpenNextMarker.
            tabPending_ = KeyAscii == 9;
            EndInPlaceEdit();
        } else if (ShowEditError()) {
            b->setFocus(Qt::OtherFocusReason);
        }
        break;
    default:
        break;
    }
}

void clsLoadAndGo::LostFocus() {
    // The error box takes the focus from the edit box and sends another focus-out while this call
    // runs. This guard drops that nested call.
    if (inLostFocus_)
        return;
    inLostFocus_ = true;
    if (editActive_) {
        if (ValidateInPlaceEdit()) {
            CommitInPlaceEdit();
            lastCommitOk_ = true;
            EndInPlaceEdit();
        } else {
            // CheckLoadAndGo reads this to report a failed commit.
            lastCommitOk_ = false;
            if (ShowEditError() && box())
                box()->setFocus(Qt::OtherFocusReason);
        }
    }
    inLostFocus_ = false;
}

bool clsLoadAndGo::CheckLoadAndGo() {
    if (!editActive_)
        return false;
    // Sets lastCommitOk_ through the same commit-or-report path the focus loss uses.
    LostFocus();
    return !lastCommitOk_;
}

bool clsLoadAndGo::ShowEditError() {
    // Returns false while a warning is already up, so callers do not move the focus under it.
    if (inShowEditError_)
        return false;
    inShowEditError_ = true;
    Module1::ShowWarning(BoxError, QStringLiteral("Data Edit Error"), editMessage_);
    inShowEditError_ = false;
    return true;
}

// ---- Checks, commit, close ---------------------------------------------------------------------

bool clsLoadAndGo::ValidateInPlaceEdit() {
    const EditRule* rule = ruleOf(editParameter_);
    MaskedEdit* b = box();
    // Without a rule or a box there is nothing to check, so the value passes. Without the
    // databases the value fails.
    if (!rule || !b)
        return true;
    if (!gParameterDB || !gWorkspaceSetup)
        return false;
    const ParameterEntry entry{b->Text(), b->Tag(), b->CaptionText()};
    const QString prefix = QString::fromLatin1(rule->prefix);
    // InRange also prepares the RangeError text that is used here on failure.
    if (!gParameterDB->InRange(entry, short(editParameter_))) {
        editMessage_ = prefix + gParameterDB->RangeError();
        return false;
    }
    if (rule->relation == Relation::None)
        return true;

    // In range, so the text is a number. The partner is taken as the box would show it.
    const double value = b->Value().value_or(0);
    const int decimals = maskDecimals(b->Mask());
    const double partner =
        Numbers::roundHalfEven(gWorkspaceSetup->Parameter(rule->partner), decimals);
    // Example for 35 at 1.5 with partner 36 at 2.4: v = 150 and p = 240, so LessThan holds. The
    // needed gap is 100 steps but the difference is 90, so the edit fails with the volts message.
    const long long v = steps(value, decimals);
    const long long p = steps(partner, decimals);
    // Decided here in whole steps; the limits database only words the message (an entry
    // without a number fails its check).
    const ParameterEntry wordingOnly{QString(), entry.Tag, entry.Caption};
    const QString standAlone =
        rule->relationMessage ? prefix + QString::fromLatin1(rule->relationMessage) : QString();

    switch (rule->relation) {
    case Relation::LessThan:
        if (v >= p) {
            (void)gParameterDB->LessThanValue(wordingOnly, partner);
            editMessage_ = prefix + gParameterDB->RangeError();
            return false;
        }
        break;
    case Relation::GreaterThan:
        if (v <= p) {
            (void)gParameterDB->GreaterThanValue(wordingOnly, partner);
            editMessage_ = prefix + gParameterDB->RangeError();
            return false;
        }
        break;
    case Relation::NotEqual:
        if (v == p) {
            editMessage_ = standAlone;
            return false;
        }
        // NotEqual returns here, so endpoints get no minimum-difference check.
        return true;
    case Relation::None:
        break;
    }
    if (rule->minimumDifference > 0) {
        const long long needed = steps(rule->minimumDifference, decimals);
        // Always partner minus value for LessThan and value minus partner for GreaterThan, so a
        // valid gap is positive.
        const long long difference = rule->relation == Relation::LessThan ? p - v : v - p;
        if (difference < needed) {
            editMessage_ = standAlone;
            return false;
        }
    }
    return true;
}

void clsLoadAndGo::CommitInPlaceEdit() {
    MaskedEdit* b = box();
    if (!b || !gWorkspaceSetup)
        return;
    // When the box holds no number, nothing is written.
    const auto value = b->Value();
    if (value)
        (void)gWorkspaceSetup->Parameter(short(editParameter_), *value);
}

void clsLoadAndGo::EndInPlaceEdit() {
    if (editMarker_) {
        if (editMarker_->Label())
            editMarker_->Label()->setMyVisible(true);
        editMarker_ = nullptr;
    }
    // Cleared before the box lets the focus go, so the focus-out finds no edit to commit.
    editActive_ = false;
    if (MaskedEdit* b = box()) {
        b->clearFocus();
        b->hide();
    }
    // Emitted on every close of an edit, whether committed or abandoned.
    Q_EMIT Redraw();
    if (HysteresisEdit) {
        HysteresisEdit = false;
        if (form_ && form_->ctlHysterisis) {
            // The pop-up's distance text is refreshed from the switch that gHysteresisSwitch names
            // (1 gives 46, otherwise 56) before the pop-up hides.
            const short p = gHysteresisSwitch == 1 ? 46 : 56;
            if (gWorkspaceSetup)
                form_->ctlHysterisis->setDistance(
                    frmMainNew::HysteresisDistanceText(gWorkspaceSetup->Parameter(p)));
            form_->ctlHysterisis->hide();
        }
    }
    if (tabPending_) {
        tabPending_ = false;
        // editParameter_ still holds the closed edit's parameter, so the receiver can pick the
        // marker that follows it.
        Q_EMIT OpenNextMarker(editParameter_);
    }
}
