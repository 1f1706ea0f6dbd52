/*
 * Collects a window's controls in three passes over the same FormControls list: frames, then the
 * plain kinds, then frames and plain kinds again as position entries. Each rectangle is the
 * control's geometry taken into twips and back into pixels, so it carries whatever rounding that
 * pair of conversions gives. A control of any other kind shows a message box with its class name
 * in the second pass and appears in no entry.
 */
#include "tools/FormLayoutExporter.h"

#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "ui/modSetControlStyles.h"

#include <QWidget>

namespace FormLayoutExporter {

namespace {

using namespace modSetControlStyles;

// The five kinds that the second pass takes without complaint; the third pass also takes exactly
// these, plus frames.
bool isPlainControl(short kind) {
    return kind == KindListBox || kind == KindLabel || kind == KindMyLabel ||
           kind == KindMaskedEdit || kind == KindCommandButton;
}

// The control's place in twips, the design's unit.
QRectF twipsRect(const QWidget* control) {
    const QRect g = control->geometry();
    return {Geometry::pixelsToTwips(g.x()), Geometry::pixelsToTwips(g.y()),
            Geometry::pixelsToTwips(g.width()), Geometry::pixelsToTwips(g.height())};
}

QRect pixelRect(const QWidget* control) {
    const QRectF t = twipsRect(control);
    return {Geometry::twipsToPixels(t.x()), Geometry::twipsToPixels(t.y()),
            Geometry::twipsToPixels(t.width()), Geometry::twipsToPixels(t.height())};
}

} // namespace

// A null window gives an empty list. Each control is classified again in every pass, so the list
// order is pass 1, then 2, then 3, each in FormControls order.
QList<Entry> exportLayout(QWidget* window) {
    QList<Entry> out;
    if (!window)
        return out;
    const QList<QWidget*> controls = FormControls(window);

    for (QWidget* c : controls) {
        if (GetControlType(c) == KindFrame)
            out.append({1, c->objectName(), KindFrame, pixelRect(c)});
    }
    for (QWidget* c : controls) {
        const short kind = GetControlType(c);
        if (kind == KindFrame)
            continue;
        if (isPlainControl(kind))
            out.append({2, c->objectName(), kind, pixelRect(c)});
        else
            MessageService::plainMessageBox(QString::fromLatin1(c->metaObject()->className()));
    }
    for (QWidget* c : controls) {
        const short kind = GetControlType(c);
        if (kind == KindFrame || isPlainControl(kind))
            out.append({3, c->objectName(), kind, pixelRect(c)});
    }
    return out;
}

} // namespace FormLayoutExporter
