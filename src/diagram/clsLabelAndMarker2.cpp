/*
 * Turns mouse events from up to three controls into this marker's Fire and FireRight signals. Init
 * wires each given control's MouseDown to pressed and its Click to clicked, which records the
 * source before emitting Fire, so a Fire handler can read FromLabel and FromHeader.
 */
#include "diagram/clsLabelAndMarker2.h"

#include "diagram/PictureBox.h"
#include "ui/MyLabel.h"

clsLabelAndMarker2::clsLabelAndMarker2(QObject* parent) : QObject(parent) {}

void clsLabelAndMarker2::Init(MyLabel* label, PictureBox* glyph, MyLabel* header) {
    // Dropping the earlier connections lets Init run again without any control firing twice.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    auto press = [this](short button, short, float, float y) { pressed(button, y); };
    if (label) {
        connections_ << connect(label, &MyLabel::MouseDown, this, press);
        connections_ << connect(label, &MyLabel::Click, this, [this] { clicked(true, false); });
    }
    if (glyph) {
        connections_ << connect(glyph, &PictureBox::MouseDown, this, press);
        connections_ << connect(glyph, &PictureBox::Click, this, [this] { clicked(false, false); });
    }
    hasHeader_ = header != nullptr;
    if (header) {
        connections_ << connect(header, &MyLabel::MouseDown, this, press);
        connections_ << connect(header, &MyLabel::Click, this, [this] { clicked(false, true); });
    }
}

void clsLabelAndMarker2::pressed(short button, float y) {
    // Button code 2 is the right button; such a press leaves Y unchanged.
    if (button == 2) {
        Q_EMIT FireRight();
        return;
    }
    y_ = y;
}

void clsLabelAndMarker2::clicked(bool label, bool header) {
    fromLabel_ = label;
    fromHeader_ = header;
    Q_EMIT Fire();
}
