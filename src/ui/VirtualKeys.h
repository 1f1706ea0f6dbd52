#pragma once
// Virtual-key codes (the numbering key records and KeyDown handlers use) and the keyboard
// layout of the program's keys: which key and shift state types a character, the scan code of
// a key, and the Qt key of a virtual key.
#include <QChar>
#include <QString>
#include <cstdint>

namespace VirtualKeys {

enum : uint16_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18, // Alt
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_SELECT = 41,
    VK_PRINT = 42,
    VK_SNAPSHOT = 44,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_HELP = 47,
    VK_F1 = 112,
    VK_F4 = 115,
    VK_F16 = 127,
    VK_NUMLOCK = 144,
    VK_SCROLL = 145,
};

// The layout's key for a character: virtual-key code in the low byte, shift state in the high
// byte (bit 0 Shift, bit 1 Ctrl, bit 2 Alt); 0xFFFF when no key types it.
uint16_t keyScan(QChar c);

// The scan code of a virtual key (0 when the layout has none).
uint16_t scanCode(uint16_t vk);

// The character a virtual key types with or without Shift (null when it types none).
QChar characterOf(uint16_t vk, bool shift);

// The Qt key of a virtual key (0 when none), and the virtual key of a Qt key (0 when none).
int toQtKey(uint16_t vk);
uint16_t fromQtKey(int qtKey);

} // namespace VirtualKeys
