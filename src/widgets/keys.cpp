#include "widgets/keys.h"

namespace widgets {

std::optional<char32_t> FixedCharacterOf(KeyCode key, ShiftState shift) {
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
  if (shift.ctrl) return key >= 'A' && key <= 'Z' ? static_cast<char32_t>(key - 'A' + 1) : 0;
  return std::nullopt;
}

}  // namespace widgets
