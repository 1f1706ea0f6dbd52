#pragma once
// Types a key sequence, written in a small text syntax, into whatever widget of the program has
// the keyboard focus: "+", "^", "%" hold Shift, Ctrl, Alt for the next token; "(...)" a group;
// "{NAME}" or "{NAME count}" a named key; "~" Enter; anything else that character's key.
// The whole text is turned into key records first and handed over together, so the keys reach
// the program's event queue as one block. Keys go to this program only, never system-wide.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace MSendInput {

// Flags of a key record.
enum KeyFlags : uint32_t {
    KEYEVENTF_EXTENDEDKEY = 1,
    KEYEVENTF_KEYUP = 2,
    KEYEVENTF_UNICODE = 4,
};

// One keyboard input record.
struct KeyRecord {
    uint32_t type = 1; // keyboard
    uint16_t wVk = 0;
    uint16_t wScan = 0;
    uint32_t dwFlags = 0;
    uint32_t time = 0;
    uint32_t dwExtraInfo = 0;
    bool operator==(const KeyRecord&) const = default;
};

// The largest repeat count of "{name count}"; larger counts are cut to it.
constexpr int MaxRepeatCount = 10000;

// The records a key text gives, in order.
std::vector<KeyRecord> BuildKeyRecords(const QString& keys);

// Sends the sequence: the records are posted in one block and delivered, after the calling
// handler returns, to the widget that has the focus when each key is handled. `wait` is
// accepted for the callers' sake and has no effect.
void SendKeySequence(const QString& keys, bool wait = false);

// Caps Lock as the parser sees it (it inverts Shift for letters). Keys delivered inside the
// program carry their characters, so the default answers "off"; tests install a probe.
void setCapsLockProbe(std::function<bool()> probe);

} // namespace MSendInput
