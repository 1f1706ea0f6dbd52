#include "ui/UiColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace UiColors {

bool isSystemColor(long value) {
    return (static_cast<quint32>(value) & SystemColorFlag) != 0;
}

namespace {

QColor systemColor(int index) {
    const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 1: // desktop
    case 4: // menu
        return pal.color(QPalette::Window);
    case 2:  // active caption
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 3: // inactive caption
        return pal.color(QPalette::Mid);
    case 5: // window
        return pal.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return pal.color(QPalette::Shadow);
    case 7: // menu text
        return pal.color(QPalette::WindowText);
    case 8: // window text
        return pal.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 12: // application workspace
    case 16: // button shadow
        return pal.color(QPalette::Dark);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 19: // inactive caption text
        return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 22: // 3D light
        return pal.color(QPalette::Midlight);
    case 23: // tool-tip text
        return pal.color(QPalette::ToolTipText);
    case 24: // tool-tip back
        return pal.color(QPalette::ToolTipBase);
    case 0:  // scroll bar
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
    default:
        return pal.color(QPalette::Button);
    }
}

} // namespace

QColor toQColor(long value) {
    const quint32 v = static_cast<quint32>(value);
    if (v & SystemColorFlag)
        return systemColor(static_cast<int>(v & 0xFF));
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

long fromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

} // namespace UiColors
