/*
 * Decides which key codes count as named keys, and what character a few keys give from the key and
 * its modifiers alone.
 */
#include "widgets/keys.h"

namespace widgets {

bool IsNamedKey(KeyCode key) {
  switch (key) {
    case keys::kBackspace:
    case keys::kTab:
    case keys::kEnter:
    case keys::kShift:
    case keys::kControl:
    case keys::kAlt:
    case keys::kEscape:
    case keys::kSpace:
    case keys::kInsert:
    case keys::kDelete:
      return true;
    default:
      break;
  }
  return (key >= keys::kPageUp && key <= keys::kDown) || (key >= '0' && key <= '9') ||
         (key >= 'A' && key <= 'Z') || (key >= keys::kNumpad0 && key <= keys::kNumpad9) ||
         (key >= keys::kF1 && key <= keys::kF12);
}

std::optional<char32_t> FixedCharacterOf(KeyCode key, ShiftState shift) {
  // Alt gives 0, meaning no character; nullopt leaves the key to other mapping.
  if (shift.alt) return 0;
  switch (key) {
    case keys::kEnter:
      return shift.ctrl ? U'\n' : U'\r';
    case keys::kBackspace:
      return shift.ctrl ? 127 : U'\b';
    case keys::kTab:
      return U'\t';
    case keys::kEscape:
      return 27;
    default:
      break;
  }
  // Ctrl with a letter gives its control code, so Ctrl+A is 1 and Ctrl+Z is 26. Ctrl with any
  // other key not handled above gives 0.
  if (shift.ctrl) return key >= 'A' && key <= 'Z' ? static_cast<char32_t>(key - 'A' + 1) : 0;
  return std::nullopt;
}

}  // namespace widgets
