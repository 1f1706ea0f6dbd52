#pragma once
// Colours as the program stores them: Windows COLORREF values (0x00BBGGRR) in preferences and
// files, and system-colour codes (0x80000000 + index) for "the system's colour of ...".
#include <QColor>
#include <cstdint>

namespace Colors {

// A system-colour code: the high bit set, the index of the system colour below it (a negative
// number where it is kept in a signed 32-bit field).
constexpr uint32_t kSystemColorFlag = 0x80000000u;
enum SystemColor : uint32_t {
    ScrollBar = 0,
    Desktop = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    WindowBackground = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBackground = 24,
};

bool isSystemColor(int64_t value);
constexpr uint32_t systemColorCode(SystemColor index) {
    return kSystemColorFlag | index;
}

// A COLORREF or system-colour code to the colour it shows now (system colours from the
// application palette; an unknown index gives the window colour).
QColor fromColorRef(int64_t value);
// The COLORREF of a colour (alpha dropped).
int32_t toColorRef(const QColor& color);

} // namespace Colors
