/*
 * Keeps one program-wide pointer code and mirrors it onto the application's override-cursor stack,
 * holding at most one entry of its own there. A non-default code pushes that entry or replaces it,
 * and Default pops it. The code is stored even without a QApplication, so MousePointer still
 * returns the last value set.
 */
#include "ui/ScreenPointer.h"

#include <QApplication>

namespace ScreenPointer {

namespace {
short gCode = Default;
bool gPushed = false; // an override cursor of ours is on the application's stack
} // namespace

// SizeAll and SizeAll2 give the same cursor; Arrow and every unlisted code fall to the arrow.
QCursor cursorFor(short code) {
    switch (code) {
    case Crosshair:
        return QCursor(Qt::CrossCursor);
    case IBeam:
        return QCursor(Qt::IBeamCursor);
    case SizeAll:
    case SizeAll2:
        return QCursor(Qt::SizeAllCursor);
    case SizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case SizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case UpArrow:
        return QCursor(Qt::UpArrowCursor);
    case Hourglass:
        return QCursor(Qt::WaitCursor);
    case NoDrop:
        return QCursor(Qt::ForbiddenCursor);
    case ArrowHourglass:
        return QCursor(Qt::BusyCursor);
    case ArrowQuestion:
        return QCursor(Qt::WhatsThisCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

short MousePointer() {
    return gCode;
}

void SetMousePointer(short code) {
    gCode = code;
    // Without a QApplication, for example in a core-only test, no cursor is touched.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (code == Default) {
        if (gPushed) {
            QApplication::restoreOverrideCursor();
            gPushed = false;
        }
        return;
    }
    // Replacing instead of pushing again keeps a single entry, so one restore at Default is
    // enough.
    if (gPushed) {
        QApplication::changeOverrideCursor(cursorFor(code));
    } else {
        QApplication::setOverrideCursor(cursorFor(code));
        gPushed = true;
    }
}

} // namespace ScreenPointer
