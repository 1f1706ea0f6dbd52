/*
 * Translates between characters, virtual-key codes, scan codes and Qt keys using fixed tables and
 * code ranges; letters and digits use their ASCII codes as virtual keys. keyScan and characterOf
 * read the same tables in opposite directions. So for letters, digits and punctuation, the key and
 * shift that keyScan finds give the character back through characterOf.
 */
#include "ui/VirtualKeys.h"

#include <Qt>
#include <array>

namespace VirtualKeys {

namespace {

// Punctuation keys of the layout: key, unshifted and shifted character.
struct OemKey {
    uint16_t vk;
    char plain;
    char shifted;
};
// Searched front to back; no code or character appears twice, so the first match is the only one.
constexpr std::array<OemKey, 11> kOem{{
    {0xBA, ';', ':'},
    {0xBB, '=', '+'},
    {0xBC, ',', '<'},
    {0xBD, '-', '_'},
    {0xBE, '.', '>'},
    {0xBF, '/', '?'},
    {0xC0, '`', '~'},
    {0xDB, '[', '{'},
    {0xDC, '\\', '|'},
    {0xDD, ']', '}'},
    {0xDE, '\'', '"'},
}};

// Index d holds the character Shift types on digit d: index 0 is ')' and index 2 is '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct QtPair {
    uint16_t vk;
    int qt;
};
// Searched in both directions; 12 and 43 have no enum name.
constexpr std::array<QtPair, 30> kQtKeys{{
    {VK_BACK, Qt::Key_Backspace},    {VK_TAB, Qt::Key_Tab},        {12, Qt::Key_Clear},
    {VK_RETURN, Qt::Key_Return},     {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control},
    {VK_MENU, Qt::Key_Alt},          {VK_PAUSE, Qt::Key_Pause},    {VK_CAPITAL, Qt::Key_CapsLock},
    {VK_ESCAPE, Qt::Key_Escape},     {VK_SPACE, Qt::Key_Space},    {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},     {VK_END, Qt::Key_End},        {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},         {VK_UP, Qt::Key_Up},          {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},         {VK_SELECT, Qt::Key_Select},  {VK_PRINT, Qt::Key_Printer},
    {43, Qt::Key_Execute},           {VK_SNAPSHOT, Qt::Key_Print}, {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},     {VK_HELP, Qt::Key_Help},      {VK_NUMLOCK, Qt::Key_NumLock},
    {VK_SCROLL, Qt::Key_ScrollLock}, {0x5B, Qt::Key_Meta},         {0x5D, Qt::Key_Menu},
}};

} // namespace

// Lowercase letters give the uppercase code with no shift ('a' gives 0x41), uppercase letters the
// same code with the Shift bit ('A' gives 0x141), and a shifted digit the digit key with Shift
// ('@' gives 0x100 | '2' = 0x132).
uint16_t keyScan(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return static_cast<uint16_t>(u - 'a' + 'A');
    if (u >= 'A' && u <= 'Z')
        return static_cast<uint16_t>(0x100 | u);
    if (u >= '0' && u <= '9')
        return static_cast<uint16_t>(u);
    for (int d = 0; d < 10; ++d)
        if (u == static_cast<char16_t>(kShiftedDigits[d]))
            return static_cast<uint16_t>(0x100 | ('0' + d));
    for (const auto& k : kOem) {
        if (u == static_cast<char16_t>(k.plain))
            return k.vk;
        if (u == static_cast<char16_t>(k.shifted))
            return static_cast<uint16_t>(0x100 | k.vk);
    }
    switch (u) {
    case ' ':
        return VK_SPACE;
    case '\b':
        return VK_BACK;
    case '\t':
        return VK_TAB;
    case '\r':
    case '\n':
        return VK_RETURN;
    case 0x1B:
        return VK_ESCAPE;
    default:
        return 0xFFFF;
    }
}

// Letters take their place in three fixed rows plus 16, 30 or 44: 'E' is index 2 of the first row
// and gives 18, 'M' is index 6 of the third and gives 50.
uint16_t scanCode(uint16_t vk) {
    static constexpr char kRow1[] = "QWERTYUIOP";
    static constexpr char kRow2[] = "ASDFGHJKL";
    static constexpr char kRow3[] = "ZXCVBNM";
    if (vk >= '1' && vk <= '9')
        return static_cast<uint16_t>(2 + vk - '1');
    if (vk == '0')
        return 11;
    for (int i = 0; kRow1[i]; ++i)
        if (vk == kRow1[i])
            return static_cast<uint16_t>(16 + i);
    for (int i = 0; kRow2[i]; ++i)
        if (vk == kRow2[i])
            return static_cast<uint16_t>(30 + i);
    for (int i = 0; kRow3[i]; ++i)
        if (vk == kRow3[i])
            return static_cast<uint16_t>(44 + i);
    // F1 to F10 give 59 to 68 and F13 to F16 give 100 to 103 (127 gives 100 + 127 - 112 - 12); F11
    // and F12 reach the switch.
    if (vk >= VK_F1 && vk < VK_F1 + 10)
        return static_cast<uint16_t>(59 + vk - VK_F1);
    if (vk >= VK_F1 + 12 && vk <= VK_F16)
        return static_cast<uint16_t>(100 + vk - VK_F1 - 12);
    switch (vk) {
    case VK_ESCAPE:
        return 1;
    case 0xBD:
        return 12;
    case 0xBB:
        return 13;
    case VK_BACK:
        return 14;
    case VK_TAB:
        return 15;
    case 0xDB:
        return 26;
    case 0xDD:
        return 27;
    case VK_RETURN:
        return 28;
    case VK_CONTROL:
        return 29;
    case 0xBA:
        return 39;
    case 0xDE:
        return 40;
    case 0xC0:
        return 41;
    case VK_SHIFT:
        return 42;
    case 0xDC:
        return 43;
    case 0xBC:
        return 51;
    case 0xBE:
        return 52;
    case 0xBF:
        return 53;
    case VK_SNAPSHOT:
        return 84;
    case VK_MENU:
        return 56;
    case VK_SPACE:
        return 57;
    case VK_CAPITAL:
        return 58;
    case VK_F1 + 10:
        return 87;
    case VK_F1 + 11:
        return 88;
    case VK_NUMLOCK:
        return 69;
    case VK_PAUSE:
    case VK_SCROLL:
        return 70;
    case VK_HOME:
        return 71;
    case VK_UP:
        return 72;
    case VK_PRIOR:
        return 73;
    case VK_LEFT:
        return 75;
    case VK_RIGHT:
        return 77;
    case VK_END:
        return 79;
    case VK_DOWN:
        return 80;
    case VK_NEXT:
        return 81;
    case VK_INSERT:
        return 82;
    case VK_DELETE:
        return 83;
    // Any other code, function keys above VK_F16 among them, gives 0.
    default:
        return 0;
    }
}

// A letter is lowercase unless shift is set; a digit with shift gives its kShiftedDigits entry
// ('2' gives '@'). Return, Tab and the other keys that keyScan finds for control characters give
// null here.
QChar characterOf(uint16_t vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z')
        return QChar(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9')
        return QChar(shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk));
    for (const auto& k : kOem)
        if (k.vk == vk)
            return QChar(shift ? k.shifted : k.plain);
    if (vk == VK_SPACE)
        return QChar(' ');
    return QChar();
}

// Punctuation keys fall back on their unshifted character, whose code Qt uses as the key: 0xBA
// gives ';', 0x3B.
int toQtKey(uint16_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk; // Qt::Key_A.. and Qt::Key_0.. share the codes
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const auto& p : kQtKeys)
        if (p.vk == vk)
            return p.qt;
    const QChar c = characterOf(vk, false);
    return c.isNull() ? 0 : c.unicode();
}

// Key_Enter and Key_Backtab have no pair in kQtKeys, so they are mapped first onto Return and Tab.
uint16_t fromQtKey(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    if (qtKey == Qt::Key_Enter)
        return VK_RETURN;
    if (qtKey == Qt::Key_Backtab)
        return VK_TAB;
    for (const auto& p : kQtKeys)
        if (p.qt == qtKey)
            return p.vk;
    // Only single-byte codes go to keyScan; Qt::Key_Exclam (0x21) gives 0x131 there, and the low
    // byte leaves the '1' key.
    if (qtKey > 0 && qtKey < 0x80) {
        const uint16_t scan = keyScan(QChar(static_cast<char16_t>(qtKey)));
        if (scan != 0xFFFF)
            return static_cast<uint16_t>(scan & 0xFF);
    }
    return 0;
}

} // namespace VirtualKeys
