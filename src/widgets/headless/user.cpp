#include "widgets/headless/user.h"

#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/headless/check_box.h"
#include "widgets/headless/edit.h"
#include "widgets/headless/utf.h"

namespace widgets::headless {
namespace {

// The key a character is typed with on a plain keyboard layout.
KeyCode KeyFor(char32_t c) {
  if (c >= U'a' && c <= U'z') return static_cast<KeyCode>(c - U'a' + U'A');
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || c == U' ') {
    return static_cast<KeyCode>(c);
  }
  return 0;
}

// The character a key produces on a plain layout, 0 for none.
char32_t CharFor(KeyCode key, ShiftState shift) {
  if (const std::optional<char32_t> fixed = FixedCharacterOf(key, shift)) return *fixed;
  if (key >= 'A' && key <= 'Z') return static_cast<char32_t>(shift.shift ? key : key - 'A' + 'a');
  if ((key >= '0' && key <= '9') || key == keys::kSpace) return static_cast<char32_t>(key);
  return 0;
}

}  // namespace

EditPeer* User::FocusedEdit() const {
  Control* focused = backend_.Focused();
  if (!focused || !dynamic_cast<Edit*>(focused)) return nullptr;
  return static_cast<EditPeer*>(focused->Peer());
}

void User::Deliver(KeyCode key, ShiftState shift, char32_t c) {
  if (!Live()) return;
  Control* target = backend_.Focused();
  if (!target || !backend_.WindowActive()) return;

  // What the layer leaves of the key is the native control's, whatever its kind.
  const auto leave_to_peer = [&](Control& control, bool pressed) {
    if (!Live() || backend_.Focused() != &control) return;
    if (auto* peer = dynamic_cast<PeerState*>(control.Peer())) peer->ActOnKey(pressed, key, c);
  };
  if (!target->NativeKeyDown(key, shift)) leave_to_peer(*target, true);
  backend_.Pump();

  // The release goes wherever the focus is by now.
  if (!Live()) return;
  Control* released_on = backend_.Focused();
  if (!released_on || !backend_.WindowActive()) return;
  if (!released_on->NativeKeyUp(key, shift)) leave_to_peer(*released_on, false);
  backend_.Pump();
}

void User::Type(std::string_view text) {
  for (char32_t c : Utf8ToUtf32(text)) Deliver(KeyFor(c), {}, c);
}

void User::Press(KeyCode key, ShiftState shift) {
  Deliver(key, shift, CharFor(key, shift));
}

void User::Click(Control& control) {
  if (!Live() || !control.Peer()) return;
  backend_.SetWindowActive(true);
  auto* box = dynamic_cast<CheckBox*>(&control);
  const std::size_t boxes_before = backend_.BoxesShown();
  // Mouse down: the control takes the focus; work posted by that runs before the mouse up.
  if (box) box->NativeMouseDown();
  if (control.TabStop()) control.Peer()->SetFocus();
  if (auto* edit = dynamic_cast<Edit*>(&control)) {
    static_cast<EditPeer*>(edit->Peer())->PlaceCaretAtEnd();
  }
  backend_.Pump();
  if (!Live()) return;
  // Mouse up over the box toggles it, unless a box shown meanwhile took the mouse, as a modal
  // box does on every window system: then the button's release never reaches the box.
  if (box && box->Peer() && backend_.BoxesShown() == boxes_before) {
    static_cast<CheckBoxPeer*>(box->Peer())->Toggle();
  }
  backend_.Pump();
}

void User::Paste(std::string_view text) {
  if (!Live()) return;
  if (EditPeer* peer = FocusedEdit()) peer->Paste(std::string(text));
  backend_.Pump();
}

void User::Clear() {
  if (!Live()) return;
  if (EditPeer* peer = FocusedEdit()) {
    peer->SelectAll();
    peer->ApplyKey(keys::kDelete);
  }
  backend_.Pump();
}

void User::Deactivate() {
  if (!Live()) return;
  backend_.SetWindowActive(false);
  backend_.Pump();
}

void User::Activate() {
  if (!Live()) return;
  backend_.SetWindowActive(true);
  backend_.Pump();
}

void User::Close() {
  if (!Live() || !backend_.Window()) return;
  backend_.Window()->NativeCloseRequest();
  backend_.Pump();
}

std::string User::Tooltip(Control& control) const {
  auto* state = dynamic_cast<PeerState*>(control.Peer());
  return state ? state->Tooltip() : std::string();
}

std::string User::AccessibleName(Control& control) const {
  auto* state = dynamic_cast<PeerState*>(control.Peer());
  return state ? state->AccessibleName() : std::string();
}

}  // namespace widgets::headless
