/*
 * Base class of the modal settings dialogs, whose controls all edit the Workspace set-up. The
 * New... helpers create named controls owned by their parent. LoadList fills a list from its
 * parameter and selects the Workspace value, and ShowNumber or ShowText fills a box and records
 * the text in givenTexts_. At OK the dialog calls CheckRange for each box and then WriteBack,
 * which snapshots the Workspace record, runs WriteList, WriteBox and WriteValue, and puts the
 * snapshot back if any value was refused. AlignCaptions and KeepRoomWhenHidden hold the layout
 * steady.
 */
#include "dialogs/SettingsDialog.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsParameterDB.h"
#include "services/GlobalObjects.h"
#include "ui/CaptionedField.h"
#include "ui/ChoiceList.h"
#include "ui/LoadParameterCombo.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

SettingsDialog::SettingsDialog(QWidget* parent, const QString& name, const QString& caption)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    // Fixed border, a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // Registered here and removed again in the destructor, so the registry only lists dialogs that
    // still exist.
    WindowRegistry::add(this);
}

SettingsDialog::~SettingsDialog() {
    // Tips are removed while the window is still registered.
    modSetControlStyles::RemoveFormToolTips(this);
    WindowRegistry::remove(this);
}

void SettingsDialog::StyleForm(bool tips) {
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    if (tips)
        modSetControlStyles::AddFormToolTips(this);
}

void SettingsDialog::LoadList(ChoiceList* list, short pNumber) {
    // The list must be filled first, because the selection step compares the value against
    // ListCount.
    modComboOption::LoadParameterCombo(list, pNumber);
    SelectFromWorkspace(list, pNumber);
}

void SettingsDialog::SelectFromWorkspace(ChoiceList* list, short pNumber) {
    const double value = gWorkspaceSetup->Parameter(pNumber);
    // Only a value that is a whole number inside 0 .. ListCount-1 selects an entry. With 5
    // entries, 2.0 selects index 2, while 2.5 truncates to 2, fails the equality test and selects
    // nothing. Values of 7 or -1 also select nothing.
    const int index = value >= 0 && value < list->ListCount() ? static_cast<int>(value) : -1;
    list->setListIndex(index == value ? index : -1);
}

void SettingsDialog::ShowNumber(MaskedEdit* box, short pNumber) {
    // Numbers::shortestText turns the value into text, and ShowText records that exact string so
    // BoxChanged can compare against it at OK.
    ShowText(box, Numbers::shortestText(gWorkspaceSetup->Parameter(pNumber)));
}

void SettingsDialog::ShowText(MaskedEdit* box, const QString& text) {
    box->setText(text);
    // QHash::insert replaces any earlier text for the same box, so showing the box again resets
    // its baseline.
    givenTexts_.insert(box, text);
}

bool SettingsDialog::BoxChanged(const MaskedEdit* box) const {
    const auto given = givenTexts_.constFind(box);
    // A box that was never given a text counts as changed, so WriteBox writes whatever it holds.
    return given == givenTexts_.constEnd() || *given != box->Text();
}

bool SettingsDialog::CheckRange(MaskedEdit* box, short pNumber, const QString& prefix) {
    // The range check sees the box's text, tag and caption, not a parsed number.
    const ParameterEntry entry{box->Text(), box->Tag(), box->CaptionText()};
    if (gParameterDB->InRange(entry, pNumber))
        return true;
    ShowError(prefix + gParameterDB->RangeError());
    return false;
}

void SettingsDialog::ShowError(const QString& text) {
    Module1::ShowWarning(BoxError, windowTitle(), text);
}

void SettingsDialog::beginWrites() {
    // The whole record is copied before any write, so endWrites can undo every write, not just the
    // failed one.
    savedRecord_ = gWorkspaceSetup->Fields();
    failedParameter_ = -1;
    failedStatus_ = ParameterStatus::Ok;
}

bool SettingsDialog::endWrites() {
    if (failedParameter_ < 0)
        return true;
    // Nothing half-written: the Workspace goes back to what it was before OK.
    gWorkspaceSetup->Fields() = savedRecord_;
    ShowError(QStringLiteral("The Workspace was not changed: the value of parameter %1 could not "
                             "be stored (%2).")
                  .arg(failedParameter_)
                  .arg(ParameterStatusText(failedStatus_)));
    return false;
}

void SettingsDialog::WriteList(ChoiceList* list, short pNumber) {
    // The list index is the value. A list with no selection (-1) leaves its parameter untouched.
    if (list->ListIndex() >= 0)
        WriteValue(pNumber, list->ListIndex());
}

void SettingsDialog::WriteBox(MaskedEdit* box, short pNumber) {
    if (!BoxChanged(box))
        return;
    // A box whose Value() is empty writes nothing.
    if (const auto value = box->Value())
        WriteValue(pNumber, *value);
}

void SettingsDialog::WriteValue(short pNumber, double value) {
    // After the first refusal every later write is skipped, so the report names only that first
    // parameter.
    if (failedParameter_ >= 0)
        return;
    const ParameterStatus status = gWorkspaceSetup->Parameter(pNumber, value);
    if (status != ParameterStatus::Ok) {
        failedParameter_ = pNumber;
        failedStatus_ = status;
    }
}

ChoiceList* SettingsDialog::NewList(QWidget* parent, const char* name, const QString& caption) {
    auto* list = new ChoiceList(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setCaptionText(caption);
    return list;
}

MaskedEdit* SettingsDialog::NewBox(QWidget* parent, const char* name, const QString& caption,
                                   const QString& mask, const QString& tag) {
    auto* box = new MaskedEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCaptionText(caption);
    box->setMask(mask);
    box->setTag(tag);
    return box;
}

QGroupBox* SettingsDialog::NewFrame(QWidget* parent, const char* name, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

QLabel* SettingsDialog::NewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QPushButton* SettingsDialog::NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter in a number box moves on; it never presses OK.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

int SettingsDialog::CaptionWidth(const QList<CaptionedField*>& fields) {
    int width = 0;
    for (CaptionedField* field : fields)
        if (!field->CaptionText().isEmpty())
            width = std::max(width, field->caption()->sizeHint().width() + 6);
    return width;
}

void SettingsDialog::AlignCaptions(const QList<CaptionedField*>& fields, int fieldWidth,
                                   int captionWidth) {
    int height = 0;
    for (CaptionedField* field : fields) {
        field->setCaptionPlacement(CaptionedField::CaptionPlacement::Left);
        field->setCaptionSizePercent(-1);
        // Placement is set to Left and the percent to -1 before the heights are measured, so every
        // field is measured the same way.
        height = std::max(height, field->sizeHint().height());
    }
    captionWidth = std::max(captionWidth, CaptionWidth(fields));
    const int total = captionWidth + fieldWidth;
    // Rounded up, so the caption part is never narrower than the widest caption.
    const int percent = (100 * captionWidth + total - 1) / total;
    for (CaptionedField* field : fields) {
        const bool captioned = !field->CaptionText().isEmpty();
        field->setCaptionSizePercent(captioned ? percent : 0);
        // Uncaptioned fields get 0% and only the field width. Every field gets the same tallest
        // height.
        field->setFixedSize(captioned ? total : fieldWidth, height);
    }
}

void SettingsDialog::KeepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

bool SettingsDialog::OnBackground(const QPoint& point) const {
    // childAt returns null only where no child widget lies, so a press on a control never counts.
    return rect().contains(point) && childAt(point) == nullptr;
}

void SettingsDialog::mousePressEvent(QMouseEvent* event) {
    // The base handler still runs after the tips are reloaded.
    if (event->button() == Qt::RightButton && OnBackground(event->position().toPoint()))
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(event);
}
