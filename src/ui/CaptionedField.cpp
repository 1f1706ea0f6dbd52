/*
 * Lays out a caption label beside or above the field that a subclass hands to setField. Both
 * geometries are recomputed on each change of text, share, placement or size. Until setField runs,
 * nothing is laid out and the caption stays hidden. The size hints add the caption's own hint to
 * the field's.
 */
#include "ui/CaptionedField.h"

#include "ui/Colors.h"

#include <QLabel>

CaptionedField::CaptionedField(CaptionPlacement placement, QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), placement_(placement),
      captionBackColor_(Colors::systemColorCode(Colors::ButtonFace)) {
    caption_->setObjectName(QStringLiteral("Caption"));
    // A left caption is centred vertically beside the field; a caption above sits on its bottom
    // edge, next to the field.
    caption_->setAlignment(placement == CaptionPlacement::Left ? Qt::AlignLeft | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignBottom);
    caption_->hide();
}

QString CaptionedField::CaptionText() const {
    return caption_->text();
}

void CaptionedField::setCaptionText(const QString& text) {
    caption_->setText(text);
    layoutParts();
    // updateGeometry tells the parent layout that the size hint changed.
    updateGeometry();
}

void CaptionedField::setCaptionSizePercent(int percent) {
    // Clamped to -1 .. 100: e.g. -5 becomes -1 (size to text) and 150 becomes 100.
    captionPercent_ = percent < -1 ? -1 : (percent > 100 ? 100 : percent);
    layoutParts();
    updateGeometry();
}

void CaptionedField::setCaptionPlacement(CaptionPlacement placement) {
    placement_ = placement;
    caption_->setAlignment(placement == CaptionPlacement::Left ? Qt::AlignLeft | Qt::AlignVCenter
                                                               : Qt::AlignLeft | Qt::AlignBottom);
    layoutParts();
    updateGeometry();
}

void CaptionedField::setCaptionBackColor(long color) {
    captionBackColor_ = color;
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::Window, Colors::fromColorRef(color));
    caption_->setPalette(pal);
    // Auto-fill makes the label paint its Window colour; without it the colour would not show.
    caption_->setAutoFillBackground(true);
}

void CaptionedField::setField(QWidget* field) {
    field_ = field;
    // Focus given to the composite goes on to the field.
    setFocusProxy(field);
    layoutParts();
}

void CaptionedField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void CaptionedField::layoutParts() {
    if (!field_)
        return;
    // An empty caption is treated like share 0: the field takes the whole rectangle.
    const bool showCaption = captionPercent_ != 0 && !caption_->text().isEmpty();
    caption_->setVisible(showCaption);
    if (!showCaption) {
        field_->setGeometry(rect());
        return;
    }
    const QSize hint = caption_->sizeHint();
    if (placement_ == CaptionPlacement::Left) {
        // E.g. width 200 at 30 % gives a 60 px caption and a 140 px field; at -1 the caption gets
        // its text width plus 4 px.
        int w = captionPercent_ < 0 ? hint.width() + 4 : width() * captionPercent_ / 100;
        // The clamp keeps the field's width at 0 or more, e.g. with a long caption in a narrow
        // control.
        w = qMin(w, width());
        caption_->setGeometry(0, 0, w, height());
        field_->setGeometry(w, 0, width() - w, height());
    } else {
        int h = captionPercent_ < 0 ? hint.height() : height() * captionPercent_ / 100;
        h = qMin(h, height());
        caption_->setGeometry(0, 0, width(), h);
        field_->setGeometry(0, h, width(), height() - h);
    }
}

QSize CaptionedField::sizeHint() const {
    // Without a field, the field part counts as 60 x 20.
    const QSize f = field_ ? field_->sizeHint() : QSize(60, 20);
    if (captionPercent_ == 0 || caption_->text().isEmpty())
        return f;
    const QSize c = caption_->sizeHint();
    if (placement_ == CaptionPlacement::Left)
        return QSize(c.width() + 4 + f.width(), qMax(c.height(), f.height()));
    return QSize(qMax(c.width(), f.width()), c.height() + f.height());
}

QSize CaptionedField::minimumSizeHint() const {
    // The minimum equals the preferred size, so layouts do not squeeze the caption or field below
    // their hints.
    return sizeHint();
}
