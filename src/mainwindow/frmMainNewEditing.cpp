// In-place editing on the diagram: the editor's box and the hysteresis pop-up, the markers'
// clicks that open an edit, the right-button inversions, the box's keys and focus, the window's
// click, the hover over a switch's set-point step, and the walk to the next marker on Tab.
#include "mainwindow/clsLoadAndGo.h"
#include "mainwindow/frmMainNew.h"

#include "diagram/PictureBox.h"
#include "diagram/clsLabelAndMarker2.h"
#include "diagram/ctlHysterisis.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"
#include "ui/Twips.h"

#include <QMouseEvent>

// Set by ShowHysteresisPopup to the switch whose pop-up was last shown, and read by
// ctlHysterisis_Click to pick parameter 46 (switch 1) or 56 (any other value); before any hover it
// is 1.
short gHysteresisSwitch = 1;

namespace {

// Counts the characters after the first '.' in a number format: "0.00" has its point at index 1
// and size 4, giving 2 decimals; a format with no point gives 0.
int decimalsOf(const QString& format) {
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(format.size() - point - 1);
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4, so Ctrl alone is 2 and Shift+Ctrl is 3.
int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Packs the held buttons into bits: left 1, right 2, middle 4, so left and right together give 3.
int buttonCode(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

// The window's own surface: mouse moves and clicks that land on no control.
class SurfaceMouse : public QObject {
public:
    // Parented to the surface, so Qt deletes the filter along with it; no pointer to it is kept
    // anywhere.
    SurfaceMouse(QWidget* surface, frmMainNew* form)
        : QObject(surface), surface_(surface), form_(form) {
        // Without mouse tracking Qt only sends moves while a button is held, and the hysteresis
        // hover needs moves with no button down.
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }

protected:
    // Always returns false, so every event still reaches the surface and its children; the filter
    // only observes.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != surface_)
            return false;
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseMove && t != QEvent::MouseButtonPress &&
            t != QEvent::MouseButtonRelease)
            return false;
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint at = m->position().toPoint();
        // Events a control passed on to its parent are the control's, not the surface's.
        const bool bare = surface_->rect().contains(at) && !surface_->childAt(at);
        if (t == QEvent::MouseMove) {
            if (bare)
                form_->Form_MouseMove(buttonCode(m->buttons()), shiftState(m->modifiers()),
                                      float(Geometry::pixelsToTwips(m->position().x())),
                                      float(Geometry::pixelsToTwips(m->position().y())));
        } else if (m->button() == Qt::LeftButton) {
            if (t == QEvent::MouseButtonPress) {
                // A left click counts only if the press also landed on bare surface, so a press on
                // a control that is released on the surface is not a click.
                pressed_ = bare;
            } else {
                // Press and release must both be bare; pressed_ is reset on every left release, so
                // a stale press never carries over to a later release.
                const bool click = pressed_ && bare;
                pressed_ = false;
                if (click)
                    form_->Form_Click();
            }
        }
        return false;
    }

private:
    QWidget* surface_;
    frmMainNew* form_;
    // Whether the last left press landed on bare surface; only meaningful between a press and its
    // release.
    bool pressed_ = false;
};

} // namespace

// ---- Design and life cycle ---------------------------------------------------------------------

void frmMainNew::BuildEditingDesign() {
    // The in-place editor box: created hidden at a placeholder size in twips and shown and moved
    // only while an edit is open.
    numParameter = new MaskedEdit(clientArea);
    numParameter->setObjectName(QStringLiteral("numParameter"));
    numParameter->setCaptionSizePercent(0);
    // With Enter not acting as Tab, Enter reaches numParameter_KeyPress as code 13, where LG
    // handles it.
    numParameter->setEnterAsTab(false);
    Twips::place(numParameter, 0, 0, 1095, 285);
    numParameter->hide();

    // Qualified with :: because the member pointer has the same name as its type.
    ctlHysterisis = new ::ctlHysterisis(clientArea);
    ctlHysterisis->setObjectName(QStringLiteral("ctlHysterisis"));
    ctlHysterisis->move(Geometry::twipsToPixels(4200), Geometry::twipsToPixels(4440));
    ctlHysterisis->hide();

    connect(numParameter, &MaskedEdit::LostFocus, this, &frmMainNew::numParameter_LostFocus);
    connect(numParameter, &MaskedEdit::KeyPress, this, &frmMainNew::numParameter_KeyPress);
    connect(numParameter, &MaskedEdit::KeyDown, this, &frmMainNew::numParameter_KeyDown);
    connect(ctlHysterisis, &::ctlHysterisis::Click, this, &frmMainNew::ctlHysterisis_Click);
    connect(ctlHysterisis, &::ctlHysterisis::LostFocus, this, &frmMainNew::ctlHysterisis_LostFocus);
    // The filter is owned by clientArea and lives as long as it does; its clicks and moves go to
    // Form_Click and Form_MouseMove.
    new SurfaceMouse(clientArea, this);
}

void frmMainNew::CreateEditor() {
    // Every marker and key handler checks LG first, so until this runs clicks on the diagram open
    // nothing.
    LG = new clsLoadAndGo(this);
    LG->setControllingForm(this);
    connect(LG, &clsLoadAndGo::Redraw, this, &frmMainNew::LG_Redraw);
    connect(LG, &clsLoadAndGo::OpenNextMarker, this, &frmMainNew::LG_OpenNextMarker);
}

void frmMainNew::ReleaseEditor() {
    if (!LG)
        return;
    // The form is detached before deletion; LG is then nulled, so later handlers do nothing and a
    // second call returns at once.
    LG->setControllingForm(nullptr);
    delete LG;
    LG = nullptr;
}

void frmMainNew::ConnectDiagramEditing() {
    // Pairs each label-and-marker with its left-click handler; a null entry is skipped at
    // connection time instead of being connected.
    const std::pair<clsLabelAndMarker2*, void (frmMainNew::*)()> fires[] = {
        {lamMinRange, &frmMainNew::lamMinRange_Fire},
        {lamMaxRange, &frmMainNew::lamMaxRange_Fire},
        {lamMinEndpoint, &frmMainNew::lamMinEndpoint_Fire},
        {lamMaxEndpoint, &frmMainNew::lamMaxEndpoint_Fire},
        {lamMinOutput, &frmMainNew::lamMinOutput_Fire},
        {lamMaxOutput, &frmMainNew::lamMaxOutput_Fire},
        {lamSwitch1Setpoint, &frmMainNew::lamSwitch1Setpoint_Fire},
        {lamSwitch1Setpoint2, &frmMainNew::lamSwitch1Setpoint2_Fire},
        {lamSwitch2Setpoint, &frmMainNew::lamSwitch2Setpoint_Fire},
        {lamSwitch2Setpoint2, &frmMainNew::lamSwitch2Setpoint2_Fire},
    };
    for (const auto& [source, handler] : fires) {
        if (source)
            connect(source, &clsLabelAndMarker2::Fire, this, handler);
    }
    // Only the endpoints and the switch setpoints react to the right button; both endpoints lead
    // to the same slope question.
    const std::pair<clsLabelAndMarker2*, void (frmMainNew::*)()> rights[] = {
        {lamMinEndpoint, &frmMainNew::lamMinEndpoint_FireRight},
        {lamMaxEndpoint, &frmMainNew::lamMaxEndpoint_FireRight},
        {lamSwitch1Setpoint, &frmMainNew::lamSwitch1Setpoint_FireRight},
        {lamSwitch2Setpoint, &frmMainNew::lamSwitch2Setpoint_FireRight},
    };
    for (const auto& [source, handler] : rights) {
        if (source)
            connect(source, &clsLabelAndMarker2::FireRight, this, handler);
    }
}

// Without units or preferences the plain shortest text is used; otherwise the number is fixed to
// the decimals of the chosen unit's format and followed by a space and the unit name.
QString frmMainNew::HysteresisDistanceText(double distance) {
    if (!gUnits || !gPreferences)
        return Numbers::shortestText(distance);
    const short units = gPreferences->IntParameter(Pref::DistanceUnits);
    return Numbers::fixedText(distance, decimalsOf(gUnits->DistanceFormatString(units))) +
           QLatin1Char(' ') + gUnits->DistanceUnits(units);
}

// ---- Marker clicks ------------------------------------------------------------------------------

void frmMainNew::lamMinRange_Fire() {
    // Each marker opens the editor on its own parameter number; 45 and 46 are the setpoint and
    // width that the switch drawing reads for switch 1, and 55 and 56 for switch 2.
    if (LG)
        LG->LoadAndGo(&markerMinRange, 31);
}
void frmMainNew::lamMaxRange_Fire() {
    if (LG)
        LG->LoadAndGo(&markerMaxRange, 32);
}
void frmMainNew::lamMinEndpoint_Fire() {
    if (LG)
        LG->LoadAndGo(&markerMinEndpoint, 33);
}
void frmMainNew::lamMaxEndpoint_Fire() {
    if (LG)
        LG->LoadAndGo(&markerMaxEndpoint, 34);
}
void frmMainNew::lamSwitch1Setpoint_Fire() {
    if (LG)
        LG->LoadAndGo(&markerSwitch1Setpoint, 45);
}
void frmMainNew::lamSwitch1Setpoint2_Fire() {
    if (LG)
        LG->LoadAndGo(&markerSwitch1Setpoint2, 46);
}
void frmMainNew::lamSwitch2Setpoint_Fire() {
    if (LG)
        LG->LoadAndGo(&markerSwitch2Setpoint, 55);
}
void frmMainNew::lamSwitch2Setpoint2_Fire() {
    if (LG)
        LG->LoadAndGo(&markerSwitch2Setpoint2, 56);
}

void frmMainNew::lamMinOutput_Fire() {
    // One marker carries two levels; OutputParameterOfClick chooses between 35 and 37 from the
    // click position, label height and which outputs are enabled.
    OpenMinOutputEditor(clsLoadAndGo::OutputParameterOfClick(
        lamMinOutput->FromLabel(), lamMinOutput->Y(), lblMinOutput->MyHeight(),
        mrkMinOutput->Height(), voltageOutputEnabled, currentOutputEnabled, 35, 37));
}

void frmMainNew::lamMaxOutput_Fire() {
    OpenMaxOutputEditor(clsLoadAndGo::OutputParameterOfClick(
        lamMaxOutput->FromLabel(), lamMaxOutput->Y(), lblMaxOutput->MyHeight(),
        mrkMaxOutput->Height(), voltageOutputEnabled, currentOutputEnabled, 36, 38));
}

void frmMainNew::OpenMinOutputEditor(int pNumber) {
    // Anything but 35, including a number not meant for this marker, opens parameter 37.
    if (LG)
        LG->LoadAndGo(&markerMinOutput, pNumber == 35 ? 35 : 37);
}

void frmMainNew::OpenMaxOutputEditor(int pNumber) {
    // Anything but 36 opens parameter 38.
    if (LG)
        LG->LoadAndGo(&markerMaxOutput, pNumber == 36 ? 36 : 38);
}

// ---- Inversions ---------------------------------------------------------------------------------

bool frmMainNew::AskInvert(const QString& question) {
    // A pending edit is committed first; a failed commit or another view asks nothing.
    if (!LG || LG->CheckLoadAndGo() || gCurrentView != 0)
        return false;
    // Only an explicit Yes returns true; No is passed as the default result.
    return MessageService::plainMessageBox(
               question, MessageService::PlainButtons::YesNo, MessageService::PlainIcon::None,
               QString(), MessageService::PlainResult::No) == MessageService::PlainResult::Yes;
}

void frmMainNew::lamMinEndpoint_FireRight() {
    if (AskInvert(QStringLiteral("Do you wish to invert the slope of the Endpoints?")))
        InvertEndpointSlope();
}

void frmMainNew::lamMaxEndpoint_FireRight() {
    // Swapping acts on both endpoints at once, so the max endpoint asks the same question and runs
    // the same code.
    lamMinEndpoint_FireRight();
}

void frmMainNew::lamSwitch1Setpoint_FireRight() {
    if (AskInvert(QStringLiteral("Do you wish to invert the polarity of Switch1?")))
        InvertSwitchPolarity(1);
}

void frmMainNew::lamSwitch2Setpoint_FireRight() {
    if (AskInvert(QStringLiteral("Do you wish to invert the polarity of Switch2?")))
        InvertSwitchPolarity(2);
}

void frmMainNew::InvertEndpointSlope() {
    if (!gWorkspaceSetup)
        return;
    // Both values are read before either write, so the second write uses the original low: 2 and
    // 10 become 10 and 2.
    const double low = gWorkspaceSetup->Parameter(33);
    const double high = gWorkspaceSetup->Parameter(34);
    (void)gWorkspaceSetup->Parameter(33, high);
    (void)gWorkspaceSetup->Parameter(34, low);
    // Redraw and compare icons are refreshed here because the setup was changed directly, not
    // through LG.
    RedrawScreen();
    UpdateCompareIcons();
}

void frmMainNew::InvertSwitchPolarity(int switchNumber) {
    if (!gWorkspaceSetup)
        return;
    const short polarity = switchNumber == 1 ? 43 : 53;
    // Only 0 counts as closer; 0 becomes 1 and every other value, 2 for example, becomes 0.
    const bool closer = gWorkspaceSetup->Parameter(polarity) == 0;
    (void)gWorkspaceSetup->Parameter(polarity, closer ? 1 : 0);
    RedrawScreen();
    UpdateCompareIcons();
}

// ---- The box, the window's click, the editor's events -------------------------------------------

void frmMainNew::numParameter_LostFocus() {
    // The pending edit is ended only when FocusMovedWithinWindow reports true for the box.
    if (LG && FocusMovedWithinWindow(numParameter))
        LG->LostFocus();
}

void frmMainNew::numParameter_KeyPress(int& KeyAscii) {
    if (!LG)
        return;
    // LG sees the key before it is cleared below; clearing to 0 only keeps the box from acting on
    // it itself.
    LG->KeyPress(KeyAscii);
    // Handled here: Tab must not move the focus on, Esc must not undo the text of the next
    // edit, Enter has nothing more to do.
    if (KeyAscii == 9 || KeyAscii == 13 || KeyAscii == 27 || KeyAscii == 19)
        KeyAscii = 0;
}

void frmMainNew::numParameter_KeyDown(int& KeyCode, int Shift) {
    // F4 and Ctrl+S fetch the live distance.
    if (!LG || !(KeyCode == 115 || (KeyCode == 'S' && Shift == 2)))
        return;
    // F4 (115) and Ctrl+S (Shift exactly 2, so Ctrl with no Shift or Alt) are turned into the same
    // key 19 that LG takes through KeyPress, then KeyCode is cleared.
    int key = 19;
    LG->KeyPress(key);
    KeyCode = 0;
}

// A click on bare surface ends a pending edit the same way a focus loss does.
void frmMainNew::Form_Click() {
    if (LG)
        LG->LostFocus();
}

void frmMainNew::LG_Redraw() {
    RedrawScreen();
    UpdateCompareIcons();
}

void frmMainNew::LG_OpenNextMarker(int pNumber) {
    // The Tab order of parameters; each output lists 37 before 35 and 38 before 36.
    static constexpr int cycle[] = {31, 32, 33, 34, 37, 35, 38, 36, 45, 46, 55, 56};
    constexpr int n = int(std::size(cycle));
    // If pNumber is absent, from stays -1 and the first step lands on index 0, 31; from the last
    // entry, 56 at index 11, (11+1+12)%12 wraps to 31.
    int from = -1;
    for (int i = 0; i < n; ++i) {
        if (cycle[i] == pNumber)
            from = i;
    }
    // A parameter counts only if its marker is visible, and for an output level only if that
    // output is enabled too.
    auto available = [this](int p) {
        switch (p) {
        case 31:
            return markerMinRange.Visible();
        case 32:
            return markerMaxRange.Visible();
        case 33:
            return markerMinEndpoint.Visible();
        case 34:
            return markerMaxEndpoint.Visible();
        // The levels of an output not in use are not shown on the shared marker.
        case 35:
            return markerMinOutput.Visible() && voltageOutputEnabled;
        case 37:
            return markerMinOutput.Visible() && currentOutputEnabled;
        case 36:
            return markerMaxOutput.Visible() && voltageOutputEnabled;
        case 38:
            return markerMaxOutput.Visible() && currentOutputEnabled;
        case 45:
            return markerSwitch1Setpoint.Visible();
        case 46:
            return markerSwitch1Setpoint2.Visible();
        case 55:
            return markerSwitch2Setpoint.Visible();
        case 56:
            return markerSwitch2Setpoint2.Visible();
        default:
            return false;
        }
    };
    // Step n comes back to pNumber itself, so if nothing else is available the same marker
    // reopens; if nothing at all is available, no editor opens.
    for (int step = 1; step <= n; ++step) {
        const int p = cycle[(from + step + n) % n];
        if (!available(p))
            continue;
        switch (p) {
        case 31:
            lamMinRange_Fire();
            break;
        case 32:
            lamMaxRange_Fire();
            break;
        case 33:
            lamMinEndpoint_Fire();
            break;
        case 34:
            lamMaxEndpoint_Fire();
            break;
        case 35:
        case 37:
            OpenMinOutputEditor(p);
            break;
        case 36:
        case 38:
            OpenMaxOutputEditor(p);
            break;
        case 45:
            lamSwitch1Setpoint_Fire();
            break;
        case 46:
            lamSwitch1Setpoint2_Fire();
            break;
        case 55:
            lamSwitch2Setpoint_Fire();
            break;
        case 56:
            lamSwitch2Setpoint2_Fire();
            break;
        default:
            break;
        }
        // Only the first available marker is opened.
        return;
    }
}

// ---- The hysteresis pop-up ----------------------------------------------------------------------

void frmMainNew::Form_MouseMove(int, int, float X, float Y) {
    // Moves before the form is loaded or after it is unloaded are ignored.
    if (!ctlHysterisis || !loaded_ || unloaded_)
        return;
    // Recorded on every move so ctlHysterisis_Click can refuse edits when the pop-up was raised
    // over another view.
    hoverInWorkspace = gCurrentView == 0;
    // The zone is 300 twips square, centred on the box's vertical middle and the setpoint's x:
    // DrawTop 1000 and DrawBottom 2000 give mid 1500, so Y must lie strictly between 1350 and
    // 1650.
    auto inZone = [X, Y](const clsBox& box, double cx, double& mid) {
        mid = (box.DrawBottom() - box.DrawTop()) / 2 + box.DrawTop();
        return float(mid - 150) < Y && Y < float(mid + 150) && float(cx - 150) < X &&
               X < float(cx + 150);
    };
    double mid = 0;
    const double cx1 = markerSwitch1Setpoint.CenterX();
    // In switch 1's zone without setpoint mode, switch 2 is not checked and the code falls through
    // to the hide test.
    if (inZone(boxSwitch1, cx1, mid)) {
        if (switch1SetpointMode) {
            ShowHysteresisPopup(1, mid, cx1);
            return;
        }
    } else {
        const double cx2 = markerSwitch2Setpoint.CenterX();
        if (inZone(boxSwitch2, cx2, mid) && switch2SetpointMode) {
            ShowHysteresisPopup(2, mid, cx2);
            return;
        }
    }
    // The pop-up stays up while LG's HysteresisLoadAndGo returns true; otherwise leaving the zones
    // hides it.
    if (!LG || !LG->HysteresisLoadAndGo())
        ctlHysterisis->hide();
}

void frmMainNew::ShowHysteresisPopup(int switchNumber, double mid, double cx) {
    // View 1 shows the sensor's setup, view 2 the file's, and any other view the workspace.
    const clsSensor* shown = gCurrentView == 1   ? gSensorSetup
                             : gCurrentView == 2 ? gFileSetup
                                                 : gWorkspaceSetup;
    if (!shown)
        return;
    // Polarity 1 means farther; any other value sets the pop-up to the closer type.
    const bool farther = shown->Parameter(switchNumber == 1 ? 43 : 53) == 1;
    ctlHysterisis->setHType(farther);
    ctlHysterisis->setDistance(
        HysteresisDistanceText(shown->Parameter(switchNumber == 1 ? 46 : 56)));
    const double width = ::ctlHysterisis::FixedWidth;
    const double height = ::ctlHysterisis::FixedHeight;
    // The pop-up is centred on the setpoint, then shifted 680 twips left for farther or right
    // otherwise, and raised 400 twips above the box's middle: cx 3000 gives left 3000 - width/2 +
    // 680 when closer.
    const double left = cx - width / 2 + (farther ? -680 : 680);
    const double top = mid - height / 2 - 400;
    ctlHysterisis->move(Geometry::twipsToPixels(left), Geometry::twipsToPixels(top));
    ctlHysterisis->show();
    ctlHysterisis->raise();
    // Raising the pop-up could cover an open editor box, so the box is raised again on top.
    if (LG && LG->EditActive())
        numParameter->raise();
    gHysteresisSwitch = short(switchNumber);
}

void frmMainNew::ctlHysterisis_Click() {
    // Edits only from the workspace view and only while an editor exists.
    if (!hoverInWorkspace || !LG || !gWorkspaceSetup)
        return;
    const int p = gHysteresisSwitch == 1 ? 46 : 56;
    LG->LoadAndGoHysteresis(p);
    // The text is refreshed from the workspace value after LoadAndGoHysteresis, and the pop-up is
    // shown again.
    ctlHysterisis->setDistance(HysteresisDistanceText(gWorkspaceSetup->Parameter(short(p))));
    ctlHysterisis->show();
}

void frmMainNew::ctlHysterisis_LostFocus() {
    // A focus loss to outside the window leaves the pop-up as it is.
    if (!FocusMovedWithinWindow(ctlHysterisis))
        return;
    if (!LG || !LG->HysteresisLoadAndGo())
        ctlHysterisis->hide();
}
