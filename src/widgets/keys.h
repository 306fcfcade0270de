// Key codes and modifier state as the backends report them. The codes are the virtual-key
// numbers that Windows uses; other backends translate into them. The rules see only the codes
// named here: the layer turns any other into 0 as the key comes in (Control::NativeKeyDown).
#pragma once

#include <optional>

namespace widgets {

using KeyCode = int;

namespace keys {
inline constexpr KeyCode kBackspace = 8;
inline constexpr KeyCode kTab = 9;
inline constexpr KeyCode kEnter = 13;
inline constexpr KeyCode kShift = 16;
inline constexpr KeyCode kControl = 17;
inline constexpr KeyCode kAlt = 18;
inline constexpr KeyCode kEscape = 27;
inline constexpr KeyCode kSpace = 32;
inline constexpr KeyCode kPageUp = 33;
inline constexpr KeyCode kPageDown = 34;
inline constexpr KeyCode kEnd = 35;
inline constexpr KeyCode kHome = 36;
inline constexpr KeyCode kLeft = 37;
inline constexpr KeyCode kUp = 38;
inline constexpr KeyCode kRight = 39;
inline constexpr KeyCode kDown = 40;
inline constexpr KeyCode kInsert = 45;
inline constexpr KeyCode kDelete = 46;
// Letters and digits use their upper-case ASCII codes: 'A' is 65, '0' is 48.
// The keypad's digits, 0 to 9, whatever Num Lock says they type.
inline constexpr KeyCode kNumpad0 = 0x60;
inline constexpr KeyCode kNumpad9 = kNumpad0 + 9;
// The function keys F1 to F12.
inline constexpr KeyCode kF1 = 0x70;
inline constexpr KeyCode kF12 = kF1 + 11;
}  // namespace keys

// Whether key is one of the codes named above (or a letter or digit).
bool IsNamedKey(KeyCode key);

struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The character a key types where Windows decides it whatever the keyboard layout: Enter 13
// (10 with Ctrl), Backspace 8 (127 with Ctrl), Tab 9, Escape 27, Ctrl plus a letter its
// control character (Ctrl+A is 1); 0 for none (anything with Alt, Ctrl with another key).
// Empty where the layout decides (a letter, a digit, a blank without Ctrl).
std::optional<char32_t> FixedCharacterOf(KeyCode key, ShiftState shift);

}  // namespace widgets
