/*
 * Walks a form's child widgets and gives each a kind, taken from a declared ControlKind property
 * or from its class. It then styles each control by kind with the form colour, and the same walk
 * attaches balloon tips read from a tip file. Tip values go through a TipLookup function, so
 * redirection, title splitting and line breaking work on any source; the file lookup wraps an
 * IniDocument loaded on each call. AddFormToolTips deletes the form's existing BalloonTTT child
 * before making a new one.
 */
#include "ui/modSetControlStyles.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/BalloonToolTip.h"
#include "ui/ChoiceList.h"
#include "ui/Colors.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QVariant>

namespace modSetControlStyles {

namespace {

constexpr long rgb(int r, int g, int b) {
    // Packs red into the low byte, then green, then blue. Example: rgb(1, 2, 3) = 1 + 512 + 196608
    // = 197121.
    return r | (g << 8) | (b << 16);
}
constexpr long kOddRows = rgb(194, 213, 252);
constexpr long kFocus = rgb(255, 247, 200);

void setBackColor(QWidget* w, long color, bool fill = true) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Colors::fromColorRef(color));
    w->setPalette(pal);
    // Check boxes and option buttons fill their background with the button colour unless told
    // otherwise, which drew them as grey strips on a coloured window.
    if (qobject_cast<QAbstractButton*>(w))
        w->setBackgroundRole(QPalette::Window);
    // With fill false the background is left unfilled, though the palette still records the
    // colour.
    w->setAutoFillBackground(fill);
}

// Kinds whose inside belongs to the control and is not walked.
bool isContainer(short kind) {
    return kind == KindOther || kind == KindFrame || kind == KindPictureBox;
}

// Qt's own composite widgets keep their parts to themselves.
bool isQtComposite(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w);
}

// The style draws a frame's inside a shade darker than the frame's colour, so a control in a
// frame filled with the form colour would show as a lighter strip there. Such a control keeps
// the colour it records but leaves its background unfilled: it shows what it sits on.
bool insideFrame(const QWidget* w, const QWidget* form) {
    // The search stops at the form, so frames outside it do not count. Example: a check box inside
    // a group box gives true.
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (GetControlType(p) == KindFrame)
            return true;
    return false;
}

void collect(QWidget* parent, QList<QWidget*>& out) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows parented to the form are skipped along with their contents.
        if (!w || w->isWindow())
            continue;
        out << w;
        // Recurses only into widgets whose kind passes isContainer and that are not Qt composites.
        // Example: a QGroupBox is a Frame, so its children are collected.
        if (isContainer(GetControlType(w)) && !isQtComposite(w))
            collect(w, out);
    }
}

} // namespace

void SetFormBackColor(QWidget* form) {
    if (form)
        setBackColor(form, gFormBackColor);
}

short GetControlType(const QObject* c) {
    if (!c)
        return KindOther;
    // A ControlKind property set on the object overrides every class test.
    const QVariant declared = c->property("ControlKind");
    if (declared.isValid())
        return static_cast<short>(declared.toInt());
    // The first match wins, so a class tested earlier takes precedence over any later test it
    // would also pass.
    if (qobject_cast<const ChoiceList*>(c))
        return KindListBox;
    if (qobject_cast<const MaskedEdit*>(c))
        return KindMaskedEdit;
    // These are matched by class name through the meta-object.
    if (c->inherits("PictureButton"))
        return KindPictureButton;
    if (qobject_cast<const MyLabel*>(c))
        return KindMyLabel;
    if (c->inherits("AmpMeter"))
        return KindAmpMeter;
    if (c->inherits("Voltmeter"))
        return KindVoltmeter;
    if (c->inherits("Transistor"))
        return KindTransistor;
    if (c->inherits("ctlHysterisis"))
        return KindHysteresis;
    if (c->inherits("PictureBox"))
        return KindPictureBox;
    if (auto* l = qobject_cast<const QLabel*>(c))
        return l->text().isEmpty() && !l->pixmap().isNull() ? KindImage : KindLabel;
    if (qobject_cast<const QGroupBox*>(c))
        return KindFrame;
    if (qobject_cast<const QRadioButton*>(c))
        return KindOptionButton;
    if (qobject_cast<const QCheckBox*>(c))
        return KindCheckBox;
    if (auto* s = qobject_cast<const QScrollBar*>(c))
        return s->orientation() == Qt::Horizontal ? KindHScrollBar : KindVScrollBar;
    if (qobject_cast<const QPushButton*>(c))
        return KindCommandButton;
    if (qobject_cast<const QTableView*>(c))
        return KindGrid;
    // Only QListView and its subclasses count here; other item views fall to KindOther unless a
    // test above caught them.
    if (qobject_cast<const QListView*>(c))
        return KindFileListBox;
    if (qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c) ||
        qobject_cast<const QTextEdit*>(c))
        return KindTextBox;
    return KindOther;
}

QList<QWidget*> FormControls(QWidget* form) {
    QList<QWidget*> out;
    if (form)
        collect(form, out);
    return out;
}

void SetControlStyles(QWidget* form) {
    if (!form)
        return;
    SetFormBackColor(form);
    for (QWidget* w : FormControls(form)) {
        // Worked out for each control; it decides between a filled and a transparent background
        // below.
        const bool inFrame = insideFrame(w, form);
        switch (GetControlType(w)) {
        case KindListBox:
            if (auto* l = qobject_cast<ChoiceList*>(w)) {
                l->setBackColorOdd(kOddRows);
                l->setUseThemes(false);
            }
            break;
        case KindMaskedEdit:
            if (auto* m = qobject_cast<MaskedEdit*>(w)) {
                m->setBackColorFocus(kFocus);
                // Masked edits and MyLabels also take the form colour, and go transparent inside a
                // frame for the reason given at insideFrame.
                m->setCaptionBackColor(gFormBackColor);
                if (inFrame)
                    m->caption()->setAutoFillBackground(false);
                m->setUseThemes(false);
            }
            break;
        case KindPictureButton:
            // Set by property name, so the call needs only QObject.
            w->setProperty("UseThemes", false);
            break;
        case KindLabel:
            w->setAutoFillBackground(false); // transparent
            break;
        case KindMyLabel:
            if (auto* l = qobject_cast<MyLabel*>(w)) {
                l->setBackColor(gFormBackColor);
                if (inFrame)
                    l->setBackStyle(0); // transparent
            }
            break;
        case KindFrame:
        case KindOptionButton:
        case KindCheckBox:
            setBackColor(w, gFormBackColor, !inFrame);
            break;
        default:
            break;
        }
    }
}

QString TipKeyOf(const QString& objectName) {
    // Example: "txtValue(3)" gives "txtValue", so every element of a control array shares one tip,
    // while "(x)" keeps its name because the parenthesis must come after the start.
    const qsizetype paren = objectName.indexOf(QLatin1Char('('));
    if (paren > 0 && objectName.endsWith(QLatin1Char(')')))
        return objectName.left(paren);
    return objectName;
}

namespace {
constexpr qsizetype kMaxValue = 1000;

QString readValue(const TipLookup& lookup, const QString& section, const QString& key) {
    // Values are trimmed and cut to 1000 characters before any redirection check.
    return lookup(section, key).trimmed().left(kMaxValue);
}
} // namespace

QString ResolveTipValue(const TipLookup& lookup, const QString& section, const QString& key) {
    const QString value = readValue(lookup, section, key);
    // One level only: a value reached by a redirection is text, marks and all.
    if (value.startsWith(QLatin1Char('@')))
        return readValue(lookup, section, value.mid(1));
    // Example: "%Save" reads key Save from section Common, while "@Save" reads Save from the same
    // section.
    if (value.startsWith(QLatin1Char('%')))
        return readValue(lookup, QStringLiteral("Common"), value.mid(1));
    return value;
}

QString BreakTipLines(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    int count = 0;
    for (const QChar c : text) {
        // A bar always breaks the line and is dropped. A space breaks it only once more than 50
        // characters have passed since the last break, and is then dropped too. Example: after 51
        // characters, the next space becomes CR LF.
        if (c == QLatin1Char('|') || (c == QLatin1Char(' ') && count > 50)) {
            out += QLatin1String("\r\n");
            count = 0;
        } else {
            out += c;
            ++count;
        }
    }
    return out;
}

TipText SplitTipValue(const QString& value) {
    TipText t;
    // Only the first tilde splits; later ones stay in the text. Example: "Speed~Sets the speed"
    // gives the title "Speed".
    const qsizetype tilde = value.indexOf(QLatin1Char('~'));
    if (tilde < 0) {
        t.title = QStringLiteral("Parameter Tip");
        t.text = BreakTipLines(value);
    } else {
        t.title = value.left(tilde);
        t.text = BreakTipLines(value.mid(tilde + 1));
    }
    return t;
}

std::optional<TipText> ReadTip(const TipLookup& lookup, const QString& section,
                               const QString& key) {
    // An empty key gives no tip without a lookup.
    if (key.isEmpty())
        return std::nullopt;
    const TipText t = SplitTipValue(ResolveTipValue(lookup, section, key));
    // A value whose text part is empty gives no tip, since a title alone is not enough.
    if (t.text.isEmpty())
        return std::nullopt;
    return t;
}

} // namespace modSetControlStyles

// ---------------------------------------------------------------------------------------------
// Balloon tips

namespace modSetControlStyles {

namespace {

const QString kTipFile = QStringLiteral("tttfile.ini");

struct TipSettings {
    // These defaults apply when no preferences object exists: tips on, a 200 ms delay and 32000 ms
    // visible.
    bool show = true;
    int delayMs = 200;
    int visibleMs = 32000;
};

TipSettings tipSettings() {
    TipSettings s;
    if (gPreferences) {
        s.show = gPreferences->BoolParameter(Pref::SystemShowTTT);
        s.delayMs = gPreferences->LongParameter(Pref::SystemTTTDelayTime);
        s.visibleMs = gPreferences->LongParameter(Pref::SystemTTTVisibleTime);
    }
    return s;
}

// The tip file, read once for one registration call. A missing or unreadable file gives an
// empty document: no tips, no message.
IniDocument loadTipFile() {
    IniDocument doc(IniEncoding::Utf8);
    // After a failed load the document is replaced by a fresh empty one, so nothing from that load
    // is used.
    if (!doc.load(Paths::dataFile(kTipFile)))
        doc = IniDocument(IniEncoding::Utf8);
    return doc;
}

TipLookup lookupIn(const IniDocument& doc) {
    // The lookup captures doc by reference, so it must not outlive the document; each caller keeps
    // both as locals in one scope.
    return [&doc](const QString& section, const QString& key) {
        return doc.value(section, key, QString());
    };
}

void registerTip(BalloonToolTip* tips, QWidget* control, const TipText& tip) {
    // The kind picks how the tip attaches: as plain Qt tooltip text, as a balloon on the control,
    // or on the control with all of its children or only its children. Kinds not listed get
    // nothing.
    switch (GetControlType(control)) {
    case KindLabel:
    case KindImage:
        control->setToolTip(tip.text); // no window of its own: the text alone
        break;
    case KindFrame:
    case KindOptionButton:
    case KindCheckBox:
    case KindPictureBox:
    case KindHScrollBar:
    case KindVScrollBar:
    case KindCommandButton:
    case KindGrid:
    case KindFileListBox:
    case KindTextBox:
        tips->AddToolTip(tip.title, tip.text, control);
        break;
    case KindMaskedEdit:
    case KindPictureButton:
        tips->AddToolTipHWND(tip.title, tip.text, control);
        break;
    case KindListBox:
    case KindAmpMeter:
    case KindVoltmeter:
    case KindTransistor:
    case KindMyLabel:
        tips->AddToolTipHWNDWithAllChildren(tip.title, tip.text, control);
        break;
    case KindHysteresis:
        tips->AddToolTipHWNDJustChildren(tip.title, tip.text, control);
        break;
    default:
        break;
    }
}

} // namespace

BalloonToolTip* BalloonTTT(QWidget* form) {
    if (!form)
        return nullptr;
    // Only direct children are searched, so a tip object belonging to a nested widget is not taken
    // for the form's.
    return form->findChild<BalloonToolTip*>(QStringLiteral("BalloonTTT"),
                                            Qt::FindDirectChildrenOnly);
}

void RemoveFormToolTips(QWidget* form) {
    // Deleting nullptr does nothing, so a form without tips needs no check.
    delete BalloonTTT(form);
}

void AddFormToolTips(QWidget* form) {
    if (!form)
        return;
    // The old set is removed first, even when tips are now off, so turning the preference off
    // clears them on the next call.
    RemoveFormToolTips(form);
    const TipSettings settings = tipSettings();
    if (!settings.show)
        return;
    // Parented to the form, so it is destroyed with the form.
    auto* tips = new BalloonToolTip(form);
    tips->setObjectName(QStringLiteral("BalloonTTT"));
    tips->setDelayTime(settings.delayMs);
    tips->setVisibleTime(settings.visibleMs);

    const IniDocument doc = loadTipFile();
    const TipLookup lookup = lookupIn(doc);
    // The form's objectName names the tip file section.
    const QString section = form->objectName();
    for (QWidget* control : FormControls(form)) {
        const QString name = control->objectName();
        // Unnamed widgets and Qt's internal parts, whose names start "qt_", are skipped.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (const auto tip = ReadTip(lookup, section, TipKeyOf(name)))
            registerTip(tips, control, *tip);
    }
}

void AddControlToolTips(QWidget* form, QWidget* control, const QString& key) {
    if (!form || !control || !tipSettings().show)
        return;
    BalloonToolTip* tips = BalloonTTT(form);
    // Adds only to an existing set; without an earlier AddFormToolTips it does nothing.
    if (!tips)
        return;
    const IniDocument doc = loadTipFile();
    if (const auto tip = ReadTip(lookupIn(doc), form->objectName(), key))
        registerTip(tips, control, *tip);
}

void CheckToolTipFile(bool flag) {
    const IniDocument doc = loadTipFile();
    for (const QString& section : doc.sections()) {
        if (!flag)
            continue;
        for (const QString& key : doc.keys(section))
            (void)doc.value(section, key);
    }
}

} // namespace modSetControlStyles
