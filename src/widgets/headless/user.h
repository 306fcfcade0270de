// The simulated user of the headless backend. Each action is delivered as a window system
// would deliver it (key down, character, key up; mouse down moving the focus, then the
// toggle), followed by one turn of the message loop. After the process has ended, actions do
// nothing.
#pragma once

#include <string>
#include <string_view>

#include "widgets/headless/backend.h"
#include "widgets/keys.h"

namespace widgets {
class Control;
}

namespace widgets::headless {

class EditPeer;

class User {
 public:
  explicit User(Backend& backend) : backend_(backend) {}

  // Types each character of text (UTF-8) into the focused control.
  void Type(std::string_view text);
  // Presses and releases a key, with the character it produces where it produces one.
  void Press(KeyCode key, ShiftState shift = {});
  void Enter() { Press(keys::kEnter); }
  void Tab() { Press(keys::kTab); }
  void ShiftTab() { Press(keys::kTab, {.shift = true}); }
  void Escape() { Press(keys::kEscape); }
  void Backspace() { Press(keys::kBackspace); }
  // Ctrl plus a letter, 'A' to 'Z'.
  void Ctrl(char letter) { Press(letter, {.ctrl = true}); }

  // A left click: a field takes the focus with the caret at the end of its text; a check box
  // takes the focus and toggles.
  void Click(Control& control);
  // Paste through the focused field's context menu: unfiltered, replacing the selection.
  void Paste(std::string_view text);
  // Empties the focused field by selecting all and deleting, keys the filter never sees.
  void Clear();

  // Another program takes the activation; coming back restores it.
  void Deactivate();
  void Activate();
  // The close box.
  void Close();

  // What the tooltip shows on hovering over control.
  std::string Tooltip(Control& control) const;
  // What a screen reader announces control as.
  std::string AccessibleName(Control& control) const;

 private:
  bool Live() const { return !backend_.Exited(); }
  EditPeer* FocusedEdit() const;
  void Deliver(KeyCode key, ShiftState shift, char32_t c);

  Backend& backend_;
};

}  // namespace widgets::headless
