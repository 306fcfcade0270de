// The in-memory field: its text as code points, the selection and the caret, and what a native
// field does with the characters and keys it is given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "widgets/headless/control.h"
#include "widgets/keys.h"

namespace widgets::headless {

class EditPeer : public PeerBase<widgets::EditPeer> {
 public:
  EditPeer(Backend& backend, Control& control);
  void SetText(const std::string& text) override;
  std::string GetText() const override;
  void SelectAll() override;

  // What the native field does with a character it is given (after the typed-character
  // event): Backspace deletes, other control characters do nothing, the rest is inserted.
  void ApplyChar(char32_t c);
  // What the native field does with a key that produces no character.
  void ApplyKey(KeyCode key);
  // Replaces the selection, unfiltered, as the context menu's Paste does.
  void Paste(const std::string& text);
  // A click into the field leaves the caret at the end of its text.
  void PlaceCaretAtEnd();
  // A key pressed in the field: its character meets the layer and the field applies what it
  // gave back (ApplyChar); a key without one edits or moves (ApplyKey).
  void ActOnKey(bool pressed, KeyCode key, char32_t c) override;

  std::string SelectedText() const;

 private:
  void ReplaceSelection(std::u32string_view with);

  std::u32string text_;
  std::size_t sel_start_ = 0;
  std::size_t sel_length_ = 0;
};

}  // namespace widgets::headless
