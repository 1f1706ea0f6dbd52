#pragma once
// The click source of one marker: listens to its label, glyph and optional header and turns a
// left click into Fire (telling which control it came from) and a right-button press into
// FireRight. Y keeps where the last press with another button than the right one was made, in
// twips from the top of the control pressed.
#include <QObject>

class MyLabel;
class PictureBox;

class clsLabelAndMarker2 : public QObject {
    Q_OBJECT
public:
    explicit clsLabelAndMarker2(QObject* parent = nullptr);

    // Binds label and glyph, and the header when one is given.
    void Init(MyLabel* label, PictureBox* glyph, MyLabel* header = nullptr);

    bool HasHeader() const { return hasHeader_; }
    bool FromLabel() const { return fromLabel_; }
    bool FromHeader() const { return fromHeader_; }
    float Y() const { return y_; }

Q_SIGNALS:
    void Fire();
    void FireRight();

private:
    void pressed(short button, float y);
    void clicked(bool label, bool header);

    bool hasHeader_ = false;
    bool fromLabel_ = false;
    bool fromHeader_ = false;
    float y_ = 0;
    QList<QMetaObject::Connection> connections_;
};
