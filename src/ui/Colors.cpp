/*
 * Converts the program's stored colour numbers to QColors and back. Plain COLORREFs are split into
 * their red, green and blue bytes. System-colour codes are looked up in the application palette at
 * the time of the call, so the same code follows later palette changes.
 */
#include "ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace Colors {

// Accepts the code both as a negative signed 32-bit number and as its unsigned 32-bit form:
// -2147483643 and 0x80000005 both pass, while any value needing more than 32 bits fails.
bool isSystemColor(int64_t value) {
    // Stored in a signed 32-bit field, a system colour is negative.
    return (uint32_t(value) & kSystemColorFlag) != 0 && value >= INT32_MIN && value <= 0xFFFFFFFFll;
}

QColor fromColorRef(int64_t value) {
    const uint32_t v = uint32_t(value);
    // Red is the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    if (!isSystemColor(value))
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));

    const QPalette pal = QGuiApplication::palette();
    // The index is the code without its high bit, and several indices share one palette role.
    switch (v & ~kSystemColorFlag) {
    case WindowBackground:
        return pal.color(QPalette::Base);
    case WindowText:
    case MenuText:
        return pal.color(QPalette::Active, QPalette::WindowText);
    case ButtonFace:
    case Menu:
    case ScrollBar:
    case ActiveBorder:
    case InactiveBorder:
        return pal.color(QPalette::Button);
    case ButtonText:
        return pal.color(QPalette::ButtonText);
    case ButtonShadow:
    case AppWorkspace:
        return pal.color(QPalette::Dark);
    case ButtonHighlight:
        return pal.color(QPalette::Light);
    case Light3D:
        return pal.color(QPalette::Midlight);
    case DarkShadow3D:
    case WindowFrame:
        return pal.color(QPalette::Shadow);
    case Highlight:
    case ActiveCaption:
        return pal.color(QPalette::Highlight);
    case HighlightText:
    case CaptionText:
        return pal.color(QPalette::HighlightedText);
    case GrayText:
    case InactiveCaptionText:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case InactiveCaption:
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case InfoText:
        return pal.color(QPalette::ToolTipText);
    case InfoBackground:
        return pal.color(QPalette::ToolTipBase);
    case Desktop:
    default:
        return pal.color(QPalette::Window);
    }
}

int32_t toColorRef(const QColor& color) {
    const QColor c = color.toRgb();
    return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

} // namespace Colors
