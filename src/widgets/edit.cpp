#include "widgets/edit.h"

#include "widgets/application.h"
#include "widgets/form.h"

namespace widgets {

Edit::Edit() {
  SetTabStop(true);
}

std::unique_ptr<ControlPeer> Edit::CreatePeer(Backend& backend, ControlPeer* parent) {
  return backend.CreateEditPeer(*this, *parent);
}

std::string Edit::Text() const {
  return peer() && !TextPending() ? peer()->GetText() : StoredText();
}

void Edit::SetText(std::string text) {
  StoreText(std::move(text));
}

void Edit::SelectAll() {
  if (!peer()) return;
  // A text written after the selection would move the caret back to the start: the text goes
  // out first.
  WriteOut();
  peer()->SelectAll();
}

void Edit::EditingDone() {
  if (!on_editing_done) return;
  // The handler may destroy this field.
  const PeerWatch watch(*this);
  try {
    on_editing_done(this);
  } catch (...) {
    if (!watch.Gone()) Application::Instance()->StrayEnter().ConfirmationFailed(this, Text());
    throw;
  }
}

bool Edit::KeyDown(KeyCode key, ShiftState shift) {
  // Ctrl+A selects on the press; its character (1) follows and meets the typed-character
  // event like any other.
  if (key == 'A' && shift.ctrl && !shift.alt) SelectAll();
  return Control::KeyDown(key, shift);
}

void Edit::KeyUp(KeyCode key, ShiftState) {
  // With any modifiers held: Shift+Enter, Ctrl+Enter and Alt+Enter confirm as well.
  if (key != keys::kEnter || Application::Instance()->StrayEnter().TakeRelease(this, Text())) {
    return;
  }
  const PeerWatch watch(*this);  // editing done may destroy this field
  EditingDone();
  if (!watch.Gone()) SelectAll();
}

std::optional<char32_t> Edit::NativeChar(char32_t c) {
  const PeerWatch watch(*this);
  const char32_t given = Application::Instance()->Dispatch(char32_t{0}, [&] {
    // Tab has already moved the focus when its character comes; it is never typed.
    if (c == U'\t') return char32_t{0};
    char32_t key = c;
    if (on_key_press) on_key_press(this, key);
    // A single-line field takes no line break; dropping it here also spares the beep.
    if (key == U'\r' || key == U'\n') return char32_t{0};
    return key;
  });
  if (watch.Gone()) return std::nullopt;
  return given;
}

void Edit::FocusOut(Control* to) {
  // Only a move inside the window names a control of ours, and only the active window's
  // focus moves inside it: the focus leaving for a box or another program names none, in
  // whatever order the backend reports the window's activation and the focus.
  Form* form = ParentForm();
  if (!to || !form || to->ParentForm() != form) return;
  // Run after the native focus change has finished: a box shown from inside it is fragile,
  // and the posted work still comes before the mouse-up of a click that moved the focus.
  Application::Instance()->Post(this, [this] { EditingDone(); });
}

}  // namespace widgets
