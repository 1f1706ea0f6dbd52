#pragma once
// The program's look and help tips for every window: the form colour and the styles of each
// control kind, and balloon tips read from the tip file "tttfile.ini" of the program's data
// folder (one section per window, one key per control; "Common" for shared texts).
//
// Control arrays: members are named "name(index)" and share the key "name".
// Controls made elsewhere declare their kind with the dynamic property "ControlKind" (int).
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;
class BalloonToolTip;

namespace modSetControlStyles {

enum ControlKind : short {
    KindOther = 0,
    KindListBox = 1,       // ChoiceList
    KindMaskedEdit = 2,    // MaskedEdit
    KindPictureButton = 3, // picture button of the toolbars and tools
    KindLabel = 4,
    KindFrame = 5,
    KindOptionButton = 6,
    KindCheckBox = 7,
    KindImage = 8,
    KindPictureBox = 9,
    KindAmpMeter = 10,
    KindVoltmeter = 11,
    KindTransistor = 12,
    KindHScrollBar = 13,
    KindVScrollBar = 14,
    KindCommandButton = 15,
    KindMyLabel = 16,
    KindGrid = 17,
    KindHysteresis = 18,
    KindFileListBox = 19,
    KindTextBox = 20,
};

// The window's back colour = gFormBackColor.
void SetFormBackColor(QWidget* form);
// The window's back colour, then each control's colours and styles by its kind.
void SetControlStyles(QWidget* form);
// The kind of a control.
short GetControlType(const QObject* control);

// The window's controls in their order, nested ones included (not the parts inside a control).
QList<QWidget*> FormControls(QWidget* form);

// (Re)builds the window's tip object and registers the tips of all its controls; with
// preference 60 off the window is left without one.
void AddFormToolTips(QWidget* form);
// Registers the tip stored under `key` of the window's section for one control, on the
// window's existing tip object.
void AddControlToolTips(QWidget* form, QWidget* control, const QString& key);
// Releases the window's tip object.
void RemoveFormToolTips(QWidget* form);
// The window's tip object (its "BalloonTTT"), nullptr when it has none.
BalloonToolTip* BalloonTTT(QWidget* form);
// Walks the tip file's sections (and, with the flag, every key and value); keeps nothing.
void CheckToolTipFile(bool flag);

// --- tip-file rules, free of files and windows ---

// A value as the tip file holds it: (section, key) -> value, "" when missing.
using TipLookup = std::function<QString(const QString& section, const QString& key)>;

struct TipText {
    QString title;
    QString text; // lines joined with CR LF
    bool operator==(const TipText&) const = default;
};

// Key of a control: its name without an array index ("optAveraging(1)" -> "optAveraging").
QString TipKeyOf(const QString& objectName);
// The value of a key with one "@" (same section) or "%" (section "Common") redirection.
QString ResolveTipValue(const TipLookup& lookup, const QString& section, const QString& key);
// Title and text of a value: title before the first "~" ("Parameter Tip" without one).
TipText SplitTipValue(const QString& value);
// "|" and a blank after more than 50 characters of a line become CR LF.
QString BreakTipLines(const QString& text);
// The tip of a key, nullopt when it has no text.
std::optional<TipText> ReadTip(const TipLookup& lookup, const QString& section, const QString& key);

} // namespace modSetControlStyles
