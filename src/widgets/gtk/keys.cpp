// The keyboard as the layer names it: GDK's key events translated into the layer's key codes
// (Windows' virtual-key numbers), modifiers and characters.
#include "widgets/keys.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {

// Reads the key as if no modifier but Num Lock were held: the hardware keycode is translated in
// the event's group with only Num Lock kept, so Shift+1 yields the base keyval of 1 rather than
// "!". If the translation fails, the event's own keyval is used.
KeyCode KeyCodeOf(const GdkEventKey& event) {
  guint keyval = event.keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  guint base = 0;
  // Keeping Num Lock lets a keypad key translate to a digit (GDK_KEY_KP_7) while Num Lock is on,
  // and to its movement key (GDK_KEY_KP_Home) while it is off.
  const auto keep = static_cast<GdkModifierType>(event.state & GDK_MOD2_MASK);  // Num Lock
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, keep, event.group, &base,
                                          nullptr, nullptr, nullptr)) {
    keyval = base;
  }
  // ASCII keyvals equal their characters, so a lower-case letter becomes the upper-case code:
  // GDK_KEY_a (0x61) minus 0x20 gives 0x41, the virtual-key number of A. Upper-case letters and
  // digits already match.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<KeyCode>(keyval - 0x20);
  if ((keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) ||
      (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)) {
    return static_cast<KeyCode>(keyval);
  }
  // This relies on both ranges being contiguous, so GDK_KEY_KP_7 maps to kNumpad0 + 7.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
    return keys::kNumpad0 + static_cast<KeyCode>(keyval - GDK_KEY_KP_0);
  }
  // Only F1 to F12 are named; F13 and above fall through to 0.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
    return keys::kF1 + static_cast<KeyCode>(keyval - GDK_KEY_F1);
  }
  // Left and right modifiers and the keypad twins of the editing keys share one code. Any other
  // keyval returns 0, a key the layer has no name for.
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return keys::kBackspace;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return keys::kTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return keys::kEnter;
    case GDK_KEY_Escape:
      return keys::kEscape;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return keys::kSpace;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return keys::kPageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return keys::kPageDown;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return keys::kEnd;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return keys::kHome;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return keys::kLeft;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return keys::kUp;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return keys::kRight;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return keys::kDown;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return keys::kInsert;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return keys::kDelete;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return keys::kShift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return keys::kControl;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return keys::kAlt;
    default:
      return 0;
  }
}

// Alt is read from MOD1; other bits, such as Num Lock, are ignored.
ShiftState ShiftOf(guint state) {
  return {.shift = (state & GDK_SHIFT_MASK) != 0,
          .ctrl = (state & GDK_CONTROL_MASK) != 0,
          .alt = (state & GDK_MOD1_MASK) != 0};
}

// Keys whose character the layer fixes come first from FixedCharacterOf. Any other key types the
// character of the event's own keyval, which, unlike KeyCodeOf, includes what Shift makes it.
char32_t CharOf(const GdkEventKey& event, KeyCode key, ShiftState shift) {
  if (const std::optional<char32_t> fixed = FixedCharacterOf(key, shift)) return *fixed;
  const gunichar c = gdk_keyval_to_unicode(event.keyval);
  // Control characters and DEL come only from FixedCharacterOf. A keyval with no Unicode character
  // converts to 0 and is returned as 0 too.
  if (c < 0x20 || c == 0x7F) return 0;
  return c;
}

}  // namespace widgets::gtk
