#pragma once
// Colours as the stored settings and the windows' designs hold them: COLORREF values
// (0x00BBGGRR) and system-colour codes (0x80000000 | index), turned into QColor and back.
#include <QColor>

namespace UiColors {

// Flag bit of a system-colour code (the value of a "button face" setting is 0x8000000F).
constexpr quint32 SystemColorFlag = 0x80000000u;

// A few system-colour codes the designs use.
constexpr long ButtonFace = 0x8000000FL;
constexpr long ButtonText = 0x80000012L;
constexpr long WindowBackground = 0x80000005L;
constexpr long WindowText = 0x80000008L;

// RGB(r, g, b) as a COLORREF.
constexpr long RGB(int r, int g, int b) {
    return static_cast<long>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// True for a system-colour code. Works for the code stored as a negative 32-bit number too.
bool isSystemColor(long value);

// The colour of a COLORREF or system-colour code (system colours from the application palette).
QColor toQColor(long value);

// The COLORREF of a colour (alpha dropped).
long fromQColor(const QColor& color);

} // namespace UiColors
