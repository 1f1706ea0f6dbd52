/*
 * Wraps a non-editable combo box as the field of a CaptionedField. A counter, programmatic_, is
 * raised by a scoped guard around each change made from code; while it is above zero, the combo's
 * index and activation signals are not passed on. Row colours are kept as per-item background data
 * and reapplied after entries are added or removed. A filter on the combo turns its button presses
 * into MouseDown with coordinates in twips.
 */
#include "ui/ChoiceList.h"

#include "platform/Geometry.h"

#include "ui/Colors.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
// Raises the counter for its scope and lowers it on exit; a counter instead of a flag lets guards
// nest.
struct Guard {
    int& n;
    explicit Guard(int& c) : n(c) { ++n; }
    ~Guard() { --n; }
};
} // namespace

ChoiceList::ChoiceList(QWidget* parent)
    : CaptionedField(CaptionPlacement::Above, parent), combo_(new QComboBox(this)) {
    combo_->setObjectName(QStringLiteral("List"));
    combo_->setEditable(false);
    // The styled delegate paints the rows' own back colours in the drop-down.
    combo_->setItemDelegate(new QStyledItemDelegate(combo_));
    combo_->installEventFilter(this);
    setField(combo_);
    setFocusPolicy(Qt::StrongFocus);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
        // currentIndexChanged also fires for changes from code, e.g. the first AddItem selecting
        // entry 0; the counter keeps those silent.
        if (!programmatic_)
            Q_EMIT SelectionChange();
    });
    connect(combo_, &QComboBox::activated, this, [this] {
        if (!programmatic_)
            Q_EMIT Click();
    });
}

void ChoiceList::AddItem(const QString& text) {
    Guard g(programmatic_);
    combo_->addItem(text);
    // All rows are recoloured, so the new row gets the colour for its position.
    colorRows();
}

void ChoiceList::Clear() {
    Guard g(programmatic_);
    combo_->clear();
}

void ChoiceList::RemoveItem(int index) {
    Guard g(programmatic_);
    if (index >= 0 && index < combo_->count())
        combo_->removeItem(index);
    // Rows after the removed one move up by one and change parity, so all are recoloured.
    colorRows();
}

int ChoiceList::ListCount() const {
    return combo_->count();
}

QString ChoiceList::List(int index) const {
    return combo_->itemText(index);
}

int ChoiceList::ListIndex() const {
    return combo_->currentIndex();
}

void ChoiceList::setListIndex(int index) {
    Guard g(programmatic_);
    // An out-of-range index, e.g. 5 in a three-entry list, clears the selection to -1.
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
}

QString ChoiceList::Text() const {
    return combo_->currentText();
}

void ChoiceList::setBackColor(long color) {
    backColor_ = color;
    if (color != -1) {
        QPalette pal = combo_->palette();
        const QColor c = Colors::fromColorRef(color);
        // All three groups are set so the colour holds while disabled or unfocused, in each of the
        // roles a combo may paint its field with.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
                pal.setColor(group, role, c);
        combo_->setPalette(pal);
    } else {
        // A default-constructed palette resolves no roles, so the combo goes back to its inherited
        // colours.
        combo_->setPalette(QPalette());
    }
}

void ChoiceList::setBackColorOdd(long color) {
    backColorOdd_ = color;
    colorRows();
}

void ChoiceList::colorRows() {
    for (int i = 0; i < combo_->count(); ++i) {
        // Rows count from 0, so the second, fourth, ... entries get the odd colour; the rest get
        // null data, which clears any colour set before.
        if (backColorOdd_ != -1 && i % 2 == 1)
            combo_->setItemData(i, Colors::fromColorRef(backColorOdd_), Qt::BackgroundRole);
        else
            combo_->setItemData(i, QVariant(), Qt::BackgroundRole);
    }
}

bool ChoiceList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_ && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        // Buttons use the bit values 1, 2 and 4; any other button gives 0.
        int button = 0;
        switch (m->button()) {
        case Qt::LeftButton:
            button = 1;
            break;
        case Qt::RightButton:
            button = 2;
            break;
        case Qt::MiddleButton:
            button = 4;
            break;
        default:
            break;
        }
        const auto mods = m->modifiers();
        // E.g. Ctrl+Alt gives 2 | 4 = 6.
        const int shift = (mods & Qt::ShiftModifier ? 1 : 0) |
                          (mods & Qt::ControlModifier ? 2 : 0) | (mods & Qt::AltModifier ? 4 : 0);
        const QPointF p = m->position();
        // The position is in pixels relative to the combo, scaled to twips by
        // Geometry::kTwipsPerPixel.
        Q_EMIT MouseDown(button, shift, static_cast<float>(p.x() * Geometry::kTwipsPerPixel),
                         static_cast<float>(p.y() * Geometry::kTwipsPerPixel));
    }
    // The event goes on to the combo either way.
    return CaptionedField::eventFilter(watched, event);
}
