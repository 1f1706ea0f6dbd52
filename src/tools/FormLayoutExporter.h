#pragma once
// A developer's tool: walks a window's controls the way a layout export would (frames first,
// then the plain controls, then every position converted from twips to pixels) and gathers
// what it finds. It writes nothing; a control of a kind it cannot export is named in a plain
// message box.
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace FormLayoutExporter {

struct Entry {
    int pass = 0;   // 1 frames, 2 lists, labels, masked fields and command buttons, 3 positions
    QString name;   // the control's objectName
    short kind = 0; // modSetControlStyles::ControlKind
    QRect rect;     // position in its container and size, in pixels
    bool operator==(const Entry&) const = default;
};

// The entries in pass order (the program itself ignores them).
QList<Entry> exportLayout(QWidget* window);

} // namespace FormLayoutExporter
