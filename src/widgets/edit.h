// A single-line edit field.
//
// Its typed-character event runs for every character typing produces, before the field gets
// it; editing done runs on the release of Enter (KeyUp), or when the focus moves to another
// control of the same window (FocusOut), once the move is over: the field decides it, from the
// focus facts alone, whatever the backend says of the window's activation meanwhile.
#pragma once

#include <optional>

#include "widgets/control.h"
#include "widgets/events.h"

namespace widgets {

class Edit : public Control {
 public:
  Edit();

  // The native field's text once it exists, since the user edits it there; a text given during
  // the event that has not gone out to the field yet until it has.
  std::string Text() const;
  void SetText(std::string text);

  Alignment GetAlignment() const { return alignment_; }
  // Read when the native field is created.
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  // The field holds a number: an on-screen keyboard offers digits. Typing is not restricted by
  // it (the typed-character event decides). Read when the native field is created.
  bool Numeric() const { return numeric_; }
  void SetNumeric(bool numeric) { numeric_ = numeric; }

  void SelectAll();
  void EditingDone();

  KeyPressEvent on_key_press;
  NotifyEvent on_editing_done;

  // Native entry point: a character typed into the field. Returns the character the native
  // field should receive, or 0 to drop it; nothing when a handler destroyed the field or its
  // peer meanwhile, which the backend then touches no more.
  std::optional<char32_t> NativeChar(char32_t c);

 protected:
  std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) override;
  bool KeyDown(KeyCode key, ShiftState shift) override;
  void KeyUp(KeyCode key, ShiftState shift) override;
  void FocusOut(Control* to) override;
  bool UserEditsText() const override { return true; }

 private:
  EditPeer* peer() const { return static_cast<EditPeer*>(Peer()); }

  Alignment alignment_ = Alignment::kLeft;
  bool numeric_ = false;
};

}  // namespace widgets
