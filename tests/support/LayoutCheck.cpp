#include "LayoutCheck.h"

#include "ui/CaptionedField.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"
#include "ui/modSetControlStyles.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMovie>
#include <QPicture>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <cmath>

namespace LayoutCheck {
namespace {

// QLineEdit's own margin left and right of its text (fixed in Qt, not taken from the style),
// and the cursor it keeps room for after the text.
constexpr int kLineEditMargin = 2;
constexpr int kCursorWidth = 1;
constexpr int kUnlimited = 1 << 20;

class Checker {
public:
    explicit Checker(QWidget* window) : window_(window) {}

    void control(QWidget* w) {
        const QString name = nameOf(w);
        if (auto* c = qobject_cast<ChoiceList*>(w)) {
            caption(c, name);
            comboBox(c->combo(), name + QStringLiteral(".List"));
        } else if (auto* m = qobject_cast<MaskedEdit*>(w)) {
            caption(m, name);
            lineEdit(m->edit(), name + QStringLiteral(".Edit"));
        } else if (auto* l = qobject_cast<MyLabel*>(w)) {
            label(l->label(), name + QStringLiteral(".Label"));
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            label(l, name);
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            button(b, QStyle::SE_CheckBoxContents, name);
        } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
            button(b, QStyle::SE_RadioButtonContents, name);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            pushButton(b, name);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            groupBox(g, name);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            lineEdit(e, name);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            comboBox(c, name);
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            if (auto* e = s->findChild<QLineEdit*>())
                lineEdit(e, name);
        }
    }

    std::vector<CutText> cuts;

private:
    QWidget* window_;

    static QString nameOf(const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    }

    // What stays on screen of a text's room (in w's coordinates): w and its parents cut off
    // what lies outside them, and a control stacked above w or above one of its parents hides
    // what it covers of the text.
    QRect onScreen(const QWidget* w, QRect room, const QRect& text) const {
        room &= w->rect();
        QPoint offset; // of the current level's parent, relative to w
        const QWidget* level = w;
        while (level != window_ && !level->isWindow()) {
            offset -= level->pos();
            const QWidget* parent = level->parentWidget();
            room &= parent->rect().translated(offset);
            bool above = false;
            for (QObject* o : parent->children()) {
                if (o == level) {
                    above = true;
                    continue;
                }
                auto* sibling = qobject_cast<QWidget*>(o);
                if (!above || !sibling || sibling->isWindow() || !sibling->isVisibleTo(window_))
                    continue;
                room = uncovered(room, text, sibling->geometry().translated(offset));
            }
            level = parent;
        }
        return room;
    }

    // The room less what `cover` hides of the text: the side of the text it reaches in from.
    static QRect uncovered(QRect room, const QRect& text, const QRect& cover) {
        if (!cover.intersects(text & room))
            return room;
        if (cover.left() > text.left())
            room.setRight(qMin(room.right(), cover.left() - 1));
        else if (cover.right() < text.right())
            room.setLeft(qMax(room.left(), cover.right() + 1));
        else if (cover.top() > text.top())
            room.setBottom(qMin(room.bottom(), cover.top() - 1));
        else if (cover.bottom() < text.bottom())
            room.setTop(qMax(room.top(), cover.bottom() + 1));
        else
            room = QRect();
        return room;
    }

    // Records a text that does not fit what is shown of its room; `align` places the text in
    // the room as the control does.
    void report(const QWidget* w, const QString& name, const QString& text, QSize needed,
                const QRect& room, Qt::Alignment align) {
        const QRect placed = QStyle::alignedRect(w->layoutDirection(), align, needed, room);
        const QRect shown = onScreen(w, room, placed);
        const QSize have = shown.isValid() ? shown.size() : QSize(0, 0);
        if (needed.width() <= have.width() && needed.height() <= have.height())
            return;
        cuts.push_back({window_->objectName(), name, text, needed, have});
    }

    void caption(CaptionedField* field, const QString& name) {
        if (!field->caption()->isHidden())
            label(field->caption(), name + QStringLiteral(".Caption"));
    }

    // As QLabel lays out its text: inside the frame, less margin and indent. A label without
    // text yet (one the window fills at run time) must hold a line of its font; one showing a
    // picture has no text to check.
    void label(QLabel* l, const QString& name) {
        if (!l->isVisibleTo(window_) || hasPicture(l))
            return;
        const QString text = l->text();
        const QFontMetrics fm(l->font());
        QRect cr = l->contentsRect();
        const int margin = l->margin();
        cr.adjust(margin, margin, -margin, -margin);
        const Qt::Alignment align = l->alignment();
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
        if (indent > 0) {
            if (align & Qt::AlignLeft)
                cr.setLeft(cr.left() + indent);
            if (align & Qt::AlignRight)
                cr.setRight(cr.right() - indent);
            if (align & Qt::AlignTop)
                cr.setTop(cr.top() + indent);
            if (align & Qt::AlignBottom)
                cr.setBottom(cr.bottom() - indent);
        }
        if (text.isEmpty()) {
            report(l, name, text, QSize(0, lineHeight(l->font())), cr,
                   QStyle::visualAlignment(l->layoutDirection(), align));
            return;
        }
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize needed;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (l->wordWrap())
                doc.setTextWidth(cr.width());
            needed = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            int flags = int(align) | Qt::TextExpandTabs;
            if (l->wordWrap())
                flags |= Qt::TextWordWrap;
            if (l->buddy())
                flags |= Qt::TextShowMnemonic;
            const QRect bounds(0, 0, l->wordWrap() ? cr.width() : kUnlimited, kUnlimited);
            needed =
                fm.boundingRect(bounds, flags & ~Qt::AlignVertical_Mask & ~Qt::AlignHorizontal_Mask,
                                text)
                    .size();
        }
        report(l, name, text, needed, cr, QStyle::visualAlignment(l->layoutDirection(), align));
    }

    static bool hasPicture(const QLabel* l) {
        return !l->pixmap().isNull() || !l->picture().isNull() || l->movie();
    }

    // The height of one line of text at the font, as QLabel lays it out (the font's fractional
    // height rounded up, not QFontMetrics::height(), which rounds ascent and descent apart).
    static int lineHeight(const QFont& font) {
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, kUnlimited, kUnlimited), 0, QStringLiteral("Xg"))
            .height();
    }

    // Check and option boxes: the text beside the indicator.
    void button(QAbstractButton* b, QStyle::SubElement contents, const QString& name) {
        if (b->text().isEmpty() || !b->isVisibleTo(window_))
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        QSize needed = QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text());
        if (!b->icon().isNull())
            needed.rwidth() += b->iconSize().width() + 4;
        report(b, name, b->text(), needed, room, Qt::AlignLeft | Qt::AlignVCenter);
    }

    void pushButton(QPushButton* b, const QString& name) {
        if (b->text().isEmpty() || !b->isVisibleTo(window_))
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (b->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (b->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (b->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        QSize needed = QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text());
        if (!b->icon().isNull())
            needed.rwidth() += b->iconSize().width() + 4;
        report(b, name, b->text(), needed, room, Qt::AlignCenter);
    }

    // A frame's title: from where the style puts it to the frame's right edge.
    void groupBox(QGroupBox* g, const QString& name) {
        if (g->title().isEmpty() || !g->isVisibleTo(window_))
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const QSize needed = QFontMetrics(g->font()).size(Qt::TextShowMnemonic, g->title());
        const QRect room(label.left(), label.top(), g->width() - label.left(),
                         qMax(label.height(), 0));
        report(g, name, g->title(), needed, room, Qt::AlignLeft | Qt::AlignTop);
    }

    // As QLineEdit draws: inside the frame and text margins, two pixels each side; a text that
    // does not fit with the cursor after it scrolls, and its start goes out of sight.
    void lineEdit(QLineEdit* e, const QString& name) {
        const QString text = e->displayText();
        if (text.isEmpty() || !e->isVisibleTo(window_))
            return;
        QStyleOptionFrame panel;
        panel.initFrom(e);
        panel.rect = e->rect();
        panel.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, e) : 0;
        panel.midLineWidth = 0;
        panel.state |= QStyle::State_Sunken;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &panel, e);
        room = room.marginsRemoved(e->textMargins());
        room.adjust(kLineEditMargin, 0, -kLineEditMargin, 0);
        const QFontMetrics fm(e->font());
        const QSize needed(fm.horizontalAdvance(text) + kCursorWidth, fm.height());
        report(e, name, text, needed, room, Qt::AlignLeft | Qt::AlignVCenter);
    }

    // A list shows its chosen entry in its edit field; any entry may be chosen. An editable
    // list's field is a line edit of its own.
    void comboBox(QComboBox* c, const QString& name) {
        if (!c->isVisibleTo(window_))
            return;
        if (c->isEditable()) {
            if (c->lineEdit())
                lineEdit(c->lineEdit(), name);
            return;
        }
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = false;
        opt.frame = c->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect room =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const QFontMetrics fm(c->font());
        QString widest;
        int widestWidth = -1;
        for (int i = 0; i < c->count(); ++i) {
            const QString entry = c->itemText(i);
            const int width = fm.horizontalAdvance(entry);
            if (width > widestWidth) {
                widest = entry;
                widestWidth = width;
            }
        }
        if (widest.isEmpty())
            return;
        report(c, name, widest, QSize(widestWidth, fm.height()), room,
               Qt::AlignLeft | Qt::AlignVCenter);
    }
};

} // namespace

std::vector<CutText> cutTexts(QWidget* window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->ensurePolished();
    Checker checker(window);
    for (QWidget* w : modSetControlStyles::FormControls(window))
        checker.control(w);
    return checker.cuts;
}

QString describe(const std::vector<CutText>& cuts) {
    QStringList lines;
    for (const CutText& c : cuts) {
        QString line = QStringLiteral("%1: %2 \"%3\" needs %4 px wide, has %5")
                           .arg(c.window, c.control, c.text)
                           .arg(c.needed.width())
                           .arg(c.room.width());
        if (c.needed.height() > c.room.height())
            line += QStringLiteral("; needs %1 px high, has %2")
                        .arg(c.needed.height())
                        .arg(c.room.height());
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The height a widget's contents need at its present width.
int neededHeight(const QWidget* w) {
    if (w->layout() && w->layout()->hasHeightForWidth())
        return w->layout()->totalHeightForWidth(w->width());
    if (w->hasHeightForWidth())
        return w->heightForWidth(w->width());
    return w->sizeHint().height();
}

// A field of one line: never given more height than its own.
bool isOneLineField(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    if (qobject_cast<const CaptionedField*>(w))
        return true;
    // The parts of a choice list, number box, combo box or spin box go with their owner.
    if (qobject_cast<const CaptionedField*>(parent) || qobject_cast<const QComboBox*>(parent) ||
        qobject_cast<const QAbstractSpinBox*>(parent))
        return false;
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

} // namespace

::testing::AssertionResult packed(QWidget* window, int slack) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList findings;
    const QString windowName = window->objectName();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QString name = w->objectName().isEmpty()
                                 ? QString::fromLatin1(w->metaObject()->className())
                                 : w->objectName();
        if (isOneLineField(w) && w->height() > w->sizeHint().height()) {
            findings << QStringLiteral("%1: %2 is %3 px high, its own height is %4")
                            .arg(windowName, name)
                            .arg(w->height())
                            .arg(w->sizeHint().height());
        } else if (qobject_cast<QGroupBox*>(w) && w->layout()) {
            const int needed = neededHeight(w);
            if (w->height() > needed + slack)
                findings << QStringLiteral("%1: frame %2 is %3 px high, its contents need %4")
                                .arg(windowName, name)
                                .arg(w->height())
                                .arg(needed);
        }
    }
    if (window->layout()) {
        const QSize hint = window->layout()->totalSizeHint();
        const int needed = neededHeight(window);
        if (window->width() > hint.width() + slack || window->height() > needed + slack)
            findings << QStringLiteral("%1: the window is %2 x %3 px, what it shows needs %4 x %5")
                            .arg(windowName)
                            .arg(window->width())
                            .arg(window->height())
                            .arg(hint.width())
                            .arg(needed);
    }
    if (findings.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << findings.join(QLatin1Char('\n')).toStdString();
}

::testing::AssertionResult textsWhole(QWidget* window) {
    const std::vector<CutText> cuts = cutTexts(window);
    if (cuts.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(cuts).toStdString();
}

} // namespace LayoutCheck
