// The gain editor's input: the lists, the sliders and their number boxes, the hidden gestures
// and the caption timer.
#include "dialogs/GainGraphPicture.h"
#include "dialogs/frmGainSettings.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "services/GlobalObjects.h"
#include "ui/ChoiceList.h"
#include "ui/MSendInput.h"
#include "ui/MaskedEdit.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

constexpr long kFocusedColor = 0xB8E2D3; // RGB(211, 226, 184)
constexpr long kEditedColor = 0xC8F7FF;  // RGB(255, 247, 200)

const QString kBaseStepMessage = QStringLiteral("Base Step Value < Minimum, Set to Minimum Value!");

// The slider's auto-repeat (a held arrow or track) must not go on behind a message box that took
// the mouse release.
class SliderAccess : public QScrollBar {
public:
    // Reaches QScrollBar's protected setRepeatAction through a member pointer taken in this
    // derived class. Setting SliderNoAction ends any running repeat. The 500 and 50 are the delay
    // and repeat interval in milliseconds.
    static void stopRepeat(QScrollBar* slider) {
        (slider->*(&SliderAccess::setRepeatAction))(QAbstractSlider::SliderNoAction, 500, 50);
    }
};

bool shiftAndAlt(int shift) {
    // Bits 1 and 4 of the Shift mask must both be set.
    return (shift & 1) && (shift & 4);
}

int16_t toInt16(int32_t v) {
    // Values outside the 16-bit range saturate instead of wrapping; for example, 40000 becomes
    // 32767 and −40000 becomes −32768.
    return int16_t(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                       std::numeric_limits<int16_t>::max()));
}

} // namespace

void frmGainSettings::ConnectInput() {
    connect(cboStartingGain, &ChoiceList::SelectionChange, this,
            &frmGainSettings::cboStartingGain_SelectionChange);
    connect(cboEndingGainLimit, &ChoiceList::SelectionChange, this,
            &frmGainSettings::cboEndingGainLimit_SelectionChange);
    connect(cboEndingGainLimit, &ChoiceList::MouseDown, this,
            [this](int Button, int Shift, float, float) {
                cboEndingGainLimit_MouseDown(Button, Shift);
            });
    for (ValueField* f : {&ringDown_, &baseStep_, &stepIncrement_}) {
        // Each lambda captures a pointer to a ValueField member of this dialog, so it stays valid
        // as long as the connection does.
        connect(f->slider, &QScrollBar::valueChanged, this, [this, f] { Slider_Change(*f); });
        connect(f->box, &MaskedEdit::KeyPress, this,
                [this, f](int& KeyAscii) { Box_KeyPress(*f, KeyAscii); });
        connect(f->box, &MaskedEdit::Change, this, [this, f] { Box_Change(*f); });
        connect(f->box, &MaskedEdit::GotFocus, this, [this, f] { MarkBoxFocused(f->box); });
        connect(f->box, &MaskedEdit::LostFocus, this, [this, f] { Box_LostFocus(*f); });
    }
    connect(PicGraph, &GainGraphPicture::DblClick, this, &frmGainSettings::PicGraph_DblClick);
    connect(timSetCaption, &QTimer::timeout, this, &frmGainSettings::timSetCaption_Timer);
    connect(cmdRestoreEntry, &QPushButton::clicked, this, &frmGainSettings::cmdRestoreEntry_Click);
    connect(cmdLoadPreset, &QPushButton::clicked, this, &frmGainSettings::cmdLoadPreset_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmGainSettings::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGainSettings::cmdCancel_Click);
    connect(cmdAdvanced, &QPushButton::clicked, this, &frmGainSettings::cmdAdvanced_Click);
}

GainProfileValues frmGainSettings::CurrentValues() const {
    GainProfileValues v;
    // The starting and ending gains and the limit max gain are the lists' indices, not dB values.
    // Ringdown keeps its full 32-bit value, while the base step and increment are clamped to 16
    // bits.
    v.StartingGain = short(cboStartingGain->ListIndex());
    v.EndingGain = short(cboEndingGainLimit->ListIndex());
    v.BaseStep = toInt16(FieldValue(baseStep_));
    v.Increment = toInt16(FieldValue(stepIncrement_));
    v.Ringdown = FieldValue(ringDown_);
    v.LimitMaxGain = short(cboLimitMaxGain->ListIndex());
    return v;
}

void frmGainSettings::SetValues(const GainProfileValues& v) {
    cboStartingGain->setListIndex(v.StartingGain);
    cboEndingGainLimit->setListIndex(v.EndingGain);
    // Runs after both lists are set, because it reads their indices.
    RefreshGainsFromLists();
    SetFieldText(ringDown_, v.Ringdown);
    SetFieldText(baseStep_, v.BaseStep);
    SetFieldText(stepIncrement_, v.Increment);
    // The sliders follow the finished texts. ValueToSlider suppresses Slider_Change, so a slider
    // position can't round a text that was just set.
    for (ValueField* f : {&ringDown_, &baseStep_, &stepIncrement_})
        ValueToSlider(*f);
}

void frmGainSettings::RefreshGainsFromLists() {
    // Each starting list step is 3 dB, so index 4 gives 12 dB. The ending index is stored negated.
    startGainDb_ = 3.0 * cboStartingGain->ListIndex();
    negEndingIndex_ = -double(cboEndingGainLimit->ListIndex());
}

void frmGainSettings::cboStartingGain_SelectionChange() {
    startGainDb_ = 3.0 * cboStartingGain->ListIndex();
    RedrawGainGraph();
}

void frmGainSettings::cboEndingGainLimit_SelectionChange() {
    negEndingIndex_ = -double(cboEndingGainLimit->ListIndex());
    RedrawGainGraph();
}

void frmGainSettings::cboEndingGainLimit_MouseDown(int Button, int Shift) {
    // A right click (button 2) with Shift and Alt reveals the hidden limit max gain list.
    if (Button == 2 && shiftAndAlt(Shift))
        cboLimitMaxGain->show();
}

bool frmGainSettings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (ValueField* f : {&ringDown_, &baseStep_, &stepIncrement_}) {
            if (watched != f->frame)
                continue;
            auto* e = static_cast<QMouseEvent*>(event);
            // Presses other than the right button go on to normal handling. A right press on a
            // frame is consumed even without both modifiers, and with Shift and Alt it also shows
            // the hidden number box.
            if (e->button() != Qt::RightButton)
                break;
            const Qt::KeyboardModifiers m = e->modifiers();
            if ((m & Qt::ShiftModifier) && (m & Qt::AltModifier))
                f->box->show();
            return true; // a frame's press is the frame's, not the window's
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGainSettings::Slider_Change(ValueField& field) {
    // Set while code moves the slider itself, so only user moves rewrite the text.
    if (settingSlider_)
        return;
    // A drag is the slider's scroll: the base-step message stays out of it.
    const bool drag = field.slider->isSliderDown();
    SetFieldText(field, GainProfileModel::SliderToValue(field.scale, field.slider->value()));
    if (&field == &baseStep_) {
        dragging_ = drag;
        // The correction to the minimum still happens during a drag; only the message is held
        // back. dragging_ is cleared afterwards so later checks don't see a stale drag.
        CheckBaseStepMinimum(!dragging_);
        dragging_ = false;
    }
    RedrawGainGraph();
}

bool frmGainSettings::CheckBaseStepMinimum(bool message) {
    if (!gParameterDB)
        return false;
    // The minimum is rounded half to even, so 2.5 gives 2 and 3.5 gives 4. Without a parameter
    // database no correction happens.
    const int32_t minimum = int32_t(Numbers::roundHalfEven(gParameterDB->MinValue(66)));
    // The comparison uses the 16-bit clamped value, as CurrentValues would report it.
    if (toInt16(FieldValue(baseStep_)) >= minimum)
        return false;
    SetFieldText(baseStep_, minimum);
    if (message)
        PostBaseStepMessage();
    // The slider is moved to match after the message is posted, with feedback suppressed by
    // ValueToSlider.
    ValueToSlider(baseStep_);
    return true;
}

void frmGainSettings::PostBaseStepMessage() {
    // Shown once the handler that found the fault has returned (a focus change completes
    // first); several corrections before that give one message.
    if (messagePending_)
        return;
    messagePending_ = true;
    // The window title is captured when the message is posted, not when it is shown.
    const QString caption = windowTitle();
    QTimer::singleShot(0, this, [this, caption] {
        if (!messagePending_)
            return; // dropped by Cancel
        messagePending_ = false;
        // Any slider repeat is stopped first, because the modal warning would take the mouse
        // release.
        SliderAccess::stopRepeat(hscBaseStep);
        Module1::ShowWarning(BoxError, caption, kBaseStepMessage);
    });
}

void frmGainSettings::Box_KeyPress(ValueField& field, int& KeyAscii) {
    if (KeyAscii == 13) {
        // Enter becomes a Tab, so focus leaves the box and Box_LostFocus validates the entry.
        // Setting KeyAscii to 0 swallows the key.
        MSendInput::SendKeySequence(QStringLiteral("{Tab}"), false);
        KeyAscii = 0;
    } else if (KeyAscii == 27) {
        // Escape reverts every edit since focus arrived and restores the focused colour.
        field.box->UndoAll();
        MarkBoxFocused(field.box);
        KeyAscii = 0;
    } else {
        MarkBoxEdited(field.box);
    }
}

void frmGainSettings::Box_Change(ValueField& field) {
    // Only text that parses as a whole number updates lastValid. Partial text such as "-" keeps
    // the previous value for the graph.
    const auto v = Numbers::parseInteger(field.box->Text(), std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max());
    if (v)
        field.lastValid = int32_t(*v);
}

void frmGainSettings::Box_LostFocus(ValueField& field) {
    // Skipped while cancelling or finishing, so closing the window neither changes values nor
    // posts the message.
    if (cancelling_ || finishing_)
        return;
    // A text that is no whole number goes back to the last one.
    if (!Numbers::parseInteger(field.box->Text(), std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()))
        SetFieldText(field, field.lastValid);
    if (&field == &baseStep_)
        CheckBaseStepMinimum(true);
    // Then the mask's limits.
    const int32_t v = FieldValue(field);
    // Clamping applies only when the mask range isn't empty. For example, with limits 0..500 a
    // value of 650 becomes 500.
    if (field.maskMax >= field.maskMin && (v < field.maskMin || v > field.maskMax))
        SetFieldText(field, int32_t(std::clamp<long long>(v, field.maskMin, field.maskMax)));
    ValueToSlider(field);
    RedrawGainGraph();
}

void frmGainSettings::ValueToSlider(ValueField& field) {
    const int16_t position = GainProfileModel::ValueToSlider(field.scale, FieldValue(field));
    settingSlider_ = true;
    // Without the settingSlider_ guard, setValue would call Slider_Change, which would replace the
    // text with the slider's rounded value.
    field.slider->setValue(position); // beyond its range the slider stays at its end
    settingSlider_ = false;
}

void frmGainSettings::MarkBoxFocused(MaskedEdit* box) {
    box->setBackColorFocus(kFocusedColor);
}

void frmGainSettings::MarkBoxEdited(MaskedEdit* box) {
    box->setBackColorFocus(kEditedColor);
}

int32_t frmGainSettings::FieldValue(const ValueField& field) const {
    const auto v = Numbers::parseInteger(field.box->Text(), std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max());
    // Falls back to the last whole number, so half-typed text never reaches the curve.
    return v ? int32_t(*v) : field.lastValid;
}

void frmGainSettings::SetFieldText(ValueField& field, int32_t value) {
    // lastValid is set before setText, so a Change signal fired by setText finds the same value.
    field.lastValid = value;
    field.box->setText(QString::number(value));
}

void frmGainSettings::timSetCaption_Timer() {
    // The caption names whichever standard profile RecognizePreset matches for the current values
    // and modelIndex_.
    setWindowTitle(GainProfileModel::PresetCaption(
        GainProfileModel::RecognizePreset(modelIndex_, CurrentValues())));
}
