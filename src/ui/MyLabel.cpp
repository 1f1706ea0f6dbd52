/*
 * Wraps one QLabel in a control widget that keeps the design's label settings in its own fields
 * and pushes them to the label through the apply helpers. Refit either sizes the label to fill the
 * control or, with AutoSize on, sizes the control to the label's text, and then rechecks the top
 * inset. An event filter turns the label's mouse events into design-style signals with twips
 * coordinates. The position setters remember the twips they were given, so the same value can be
 * read back.
 */
#include "ui/MyLabel.h"

#include "platform/Geometry.h"

#include "ui/Twips.h"

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/ScreenPointer.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// These are the indices into twips_.
enum { kLeft, kTop, kWidth, kHeight };

// The twips set last while the pixel value still matches them, else the pixels in twips.
float readBack(float set, int pixels) {
    // For example, after setMyTop(100) the control reads back 100 for as long as it stands on the
    // pixel that 100 twips gives. Once a layout moves it elsewhere, the current pixel position is
    // converted to twips instead. NaN means the value was never set.
    if (!std::isnan(set) && Geometry::twipsToPixels(set) == pixels)
        return set;
    return static_cast<float>(Geometry::pixelsToTwips(pixels));
}

} // namespace

MyLabel::MyLabel(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    // NaN marks each edge as never set, for readBack.
    std::fill(std::begin(twips_), std::end(twips_), std::numeric_limits<float>::quiet_NaN());
    label_->setObjectName(QStringLiteral("Label"));
    // The label covers the whole control, so its mouse events are caught here and re-emitted as
    // this control's signals.
    label_->installEventFilter(this);
    label_->move(0, 0);
    Load(Settings());
}

void MyLabel::Load(const Settings& s) {
    loading_ = true;
    backColor_ = s.BackColor;
    foreColor_ = s.ForeColor;
    label_->setEnabled(s.Enabled);
    mousePointer_ = s.MousePointer;
    font_.Name = s.FontName;
    font_.Size = s.FontSize;
    font_.Bold = s.FontBold;
    font_.Italic = s.FontItalic;
    font_.Strikethrough = s.FontStrikethru;
    font_.Underline = s.FontUnderline;
    fontTransparent_ = s.FontTransparent;
    mouseIcon_ = s.MouseIcon;
    // A whole Font replaces the single font settings applied just above.
    if (s.Font)
        font_ = *s.Font;
    appearance_ = s.Appearance;
    rightToLeft_ = s.RightToLeft;
    backStyle_ = s.BackStyle;
    borderStyle_ = s.BorderStyle;
    label_->setText(s.Caption);
    autoSize_ = s.AutoSize;
    alignment_ = s.Alignment;
    // Font and frame must be applied before applyAlignment, which measures the label's font and
    // frame width.
    applyColors();
    applyFont();
    applyFrame();
    applyAlignment();
    applyCursor();
    setLayoutDirection(rightToLeft_ ? Qt::RightToLeft : Qt::LeftToRight);
    // Refit returns early while loading_ is set, so it runs exactly once here, after every setting
    // is in place.
    loading_ = false;
    Refit();
}

void MyLabel::applyColors() {
    QPalette lp = label_->palette();
    lp.setColor(QPalette::WindowText, Colors::fromColorRef(foreColor_));
    lp.setColor(QPalette::Window, Colors::fromColorRef(backColor_));
    label_->setPalette(lp);
    // Only an opaque style fills the background; both the label and the control stay unfilled when
    // transparent, so the parent shows through.
    label_->setAutoFillBackground(backStyle_ == 1);
    QPalette own = palette();
    own.setColor(QPalette::Window, Colors::fromColorRef(backColor_));
    setPalette(own);
    setAutoFillBackground(backStyle_ == 1);
}

void MyLabel::applyFont() {
    label_->setFont(DesignFonts::toQFont(font_));
}

void MyLabel::applyFrame() {
    if (borderStyle_ == 1)
        label_->setFrameStyle(appearance_ == 1 ? (QFrame::Panel | QFrame::Sunken)
                                               : (QFrame::Box | QFrame::Plain));
    else
        label_->setFrameStyle(QFrame::NoFrame);
}

void MyLabel::applyAlignment() {
    Qt::Alignment h = Qt::AlignLeft;
    if (alignment_ == 1)
        h = Qt::AlignRight;
    else if (alignment_ == 2)
        h = Qt::AlignHCenter;
    // QLabel insets a framed label's text by half an "x" from every edge it is aligned to, the
    // top one included. Many of the design's framed labels hold just one line inside their
    // frame, where that inset at the top cuts off the line's lower part: their text starts right
    // inside the frame (a horizontal alignment alone puts it at the top without the inset),
    // while labels with room for it keep the inset. The inset at the side stays.
    bool topInset = true;
    // Unframed labels always keep AlignTop.
    if (label_->frameWidth() > 0) {
        const int inset = QFontMetrics(label_->font()).horizontalAdvance(QLatin1Char('x')) / 2;
        // For example, with an "x" 6 pixels wide the inset is 3. If the line height is 13, a
        // contents height of 16 keeps the inset, while 15 drops AlignTop.
        topInset = label_->contentsRect().height() >= Fonts::lineHeight(label_->font()) + inset;
    }
    label_->setAlignment(topInset ? h | Qt::AlignTop : h);
    // With AutoSize the label grows along its one line; without, it wraps inside the control.
    label_->setWordWrap(!autoSize_);
}

void MyLabel::applyCursor() {
    // Pointer 99 without an icon falls through to cursorFor(99).
    if (mousePointer_ == 99 && !mouseIcon_.isNull())
        label_->setCursor(QCursor(mouseIcon_));
    else if (mousePointer_ == 0)
        label_->unsetCursor();
    else
        label_->setCursor(ScreenPointer::cursorFor(mousePointer_));
}

void MyLabel::Refit() {
    // refitting_ stops re-entry, because resize() below raises a resize event that calls Refit
    // again.
    if (loading_ || refitting_)
        return;
    refitting_ = true;
    label_->move(0, 0);
    if (autoSize_) {
        label_->adjustSize();
        resize(label_->size());
    } else {
        // Without AutoSize the label fills the control and wraps inside it.
        label_->resize(size());
    }
    applyAlignment(); // whether the text keeps its inset at the top depends on the height
    refitting_ = false;
}

void MyLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refit();
}

void MyLabel::setBackColor(long color) {
    backStyle_ = 1; // a colour makes the label opaque
    backColor_ = color;
    applyColors();
}

void MyLabel::setForeColor(long color) {
    foreColor_ = color;
    applyColors();
}

bool MyLabel::Enabled() const {
    return label_->isEnabled();
}
void MyLabel::setEnabled(bool enabled) {
    // Only the inner label is enabled or disabled; the wrapping widget keeps its own state.
    label_->setEnabled(enabled);
}

void MyLabel::setMousePointer(short pointer) {
    mousePointer_ = pointer;
    applyCursor();
}

void MyLabel::setFontName(const QString& name) {
    font_.Name = name;
    applyFont();
    Refit();
}

void MyLabel::setFontSize(double size) {
    font_.Size = size;
    applyFont();
    Refit();
}

void MyLabel::setFontBold(bool on) {
    font_.Bold = on;
    applyFont();
    Refit();
}

void MyLabel::setFontItalic(bool on) {
    font_.Italic = on;
    applyFont();
    Refit();
}

void MyLabel::setFontStrikethru(bool on) {
    font_.Strikethrough = on;
    applyFont();
    Refit();
}

void MyLabel::setFontUnderline(bool on) {
    font_.Underline = on;
    applyFont();
    Refit();
}

void MyLabel::setFontTransparent(bool on) {
    fontTransparent_ = on;
    Refit();
}

void MyLabel::setMouseIcon(const QPixmap& icon) {
    mouseIcon_ = icon;
    applyCursor();
}

void MyLabel::setStdFont(const StdFont& font) {
    font_ = font;
    applyFont();
    Refit();
}

void MyLabel::setAppearance(short appearance) {
    appearance_ = appearance;
    applyFrame();
    Refit();
}

void MyLabel::setRightToLeft(bool on) {
    rightToLeft_ = on;
    setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight);
    Refit();
}

void MyLabel::setBackStyle(short style) {
    backStyle_ = style;
    applyColors();
    Refit();
}

void MyLabel::setBorderStyle(short style) {
    borderStyle_ = style;
    applyFrame();
    Refit();
}

QString MyLabel::Caption() const {
    return label_->text();
}

void MyLabel::setCaption(const QString& caption) {
    label_->setText(caption);
    Refit();
}

void MyLabel::setAutoSize(bool on) {
    autoSize_ = on;
    applyAlignment();
    Refit();
}

void MyLabel::setAlignment(short alignment) {
    alignment_ = alignment;
    applyAlignment();
}

float MyLabel::MyTop() const {
    return readBack(twips_[kTop], y());
}
void MyLabel::setMyTop(float twips) {
    twips_[kTop] = twips;
    // The twips are stored before moving, so readBack matches the pixel they give.
    move(x(), Geometry::twipsToPixels(twips));
}
float MyLabel::MyLeft() const {
    return readBack(twips_[kLeft], x());
}
void MyLabel::setMyLeft(float twips) {
    twips_[kLeft] = twips;
    move(Geometry::twipsToPixels(twips), y());
}
float MyLabel::MyHeight() const {
    return readBack(twips_[kHeight], height());
}
void MyLabel::setMyHeight(float twips) {
    twips_[kHeight] = twips;
    // With AutoSize on, the Refit run from the resize event sizes the control back to the text, so
    // a height set here may not hold, and MyHeight then reads the pixels.
    resize(width(), Geometry::twipsToPixels(twips));
}
float MyLabel::MyWidth() const {
    return readBack(twips_[kWidth], width());
}
void MyLabel::setMyWidth(float twips) {
    twips_[kWidth] = twips;
    resize(Geometry::twipsToPixels(twips), height());
}
// Visible in the window's terms: the control's own flag, not whether the window is shown.
bool MyLabel::MyVisible() const {
    return !isHidden();
}
void MyLabel::setMyVisible(bool visible) {
    setVisible(visible);
}

bool MyLabel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);

    auto* m = static_cast<QMouseEvent*>(event);
    // This builds the button mask: 1 left, 2 right, 4 middle.
    auto code = [](Qt::MouseButtons b) {
        return static_cast<short>((b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
                                  (b & Qt::MiddleButton ? 4 : 0));
    };
    const auto mods = m->modifiers();
    const short shift =
        static_cast<short>((mods & Qt::ShiftModifier ? 1 : 0) |
                           (mods & Qt::ControlModifier ? 2 : 0) | (mods & Qt::AltModifier ? 4 : 0));
    const QPointF p = m->position();
    // The label stands at 0,0 in the control, so its pixel position is also the control's,
    // converted to twips.
    const float x = static_cast<float>(p.x() * Geometry::kTwipsPerPixel);
    const float y = static_cast<float>(p.y() * Geometry::kTwipsPerPixel);
    switch (t) {
    case QEvent::MouseButtonPress:
        // For a press or release, button() is the one button that changed; a move reports every
        // button held, through buttons().
        Q_EMIT MouseDown(code(m->button()), shift, x, y);
        break;
    case QEvent::MouseMove:
        Q_EMIT MouseMove(code(m->buttons()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        Q_EMIT MouseUp(code(m->button()), shift, x, y);
        // Click fires only for a left-button release inside the label, so pressing and dragging
        // off the label gives no Click.
        if (m->button() == Qt::LeftButton && label_->rect().contains(p.toPoint()))
            Q_EMIT Click();
        break;
    case QEvent::MouseButtonDblClick:
        // Qt delivers the second press of a double click as this event, so that press emits
        // DblClick but no MouseDown.
        Q_EMIT DblClick();
        break;
    default:
        break;
    }
    // The event is never consumed, so the label still handles it itself.
    return false;
}
