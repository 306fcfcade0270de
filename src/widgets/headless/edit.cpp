/*
 * Keeps the field's text as code points, with a selection given as a start and a length; the caret
 * sits at start plus length. A typed character reaches ApplyChar only after the layer's NativeChar
 * has seen it, and a key without a character goes to ApplyKey. Every edit passes through
 * ReplaceSelection, which leaves an empty selection just after what it inserted.
 */
#include "widgets/headless/edit.h"

#include <algorithm>

#include "widgets/edit.h"
#include "widgets/headless/utf.h"

namespace widgets::headless {

EditPeer::EditPeer(Backend& backend, Control& control)
    : PeerBase(backend, control), text_(Utf8ToUtf32(control.StoredText())) {}

void EditPeer::SetText(const std::string& text) {
  text_ = Utf8ToUtf32(text);
  // As a native field does when its text is replaced: the caret goes to the start.
  sel_start_ = 0;
  sel_length_ = 0;
}

std::string EditPeer::GetText() const {
  return Utf32ToUtf8(text_);
}

void EditPeer::SelectAll() {
  sel_start_ = 0;
  sel_length_ = text_.size();
}

std::string EditPeer::SelectedText() const {
  return Utf32ToUtf8(std::u32string_view(text_).substr(sel_start_, sel_length_));
}

void EditPeer::PlaceCaretAtEnd() {
  sel_start_ = text_.size();
  sel_length_ = 0;
}

void EditPeer::ReplaceSelection(std::u32string_view with) {
  text_.replace(sel_start_, sel_length_, with);
  sel_start_ += with.size();
  sel_length_ = 0;
}

void EditPeer::ApplyChar(char32_t c) {
  if (c == U'\b') {
    // With no selection, Backspace first selects the one code point before the caret, so
    // ReplaceSelection deletes it. At the start of the text nothing is selected and nothing
    // changes.
    if (sel_length_ == 0 && sel_start_ > 0) {
      --sel_start_;
      sel_length_ = 1;
    }
    ReplaceSelection({});
    return;
  }
  if (c < U' ') return;
  ReplaceSelection(std::u32string_view(&c, 1));
}

void EditPeer::ApplyKey(KeyCode key) {
  const std::size_t caret = sel_start_ + sel_length_;
  switch (key) {
    case keys::kDelete:
      if (sel_length_ == 0 && sel_start_ < text_.size()) sel_length_ = 1;
      ReplaceSelection({});
      break;
    case keys::kLeft:
      // Left collapses a selection to its start; otherwise the caret moves back one, stopping at
      // 0.
      sel_start_ = sel_length_ > 0 ? sel_start_ : (sel_start_ > 0 ? sel_start_ - 1 : 0);
      sel_length_ = 0;
      break;
    case keys::kRight:
      // Right collapses a selection to its end; otherwise the caret moves one step forward, capped
      // at the text's length, so a caret at 3 in "abc" stays at 3.
      sel_start_ = std::min(text_.size(), sel_length_ > 0 ? caret : caret + 1);
      sel_length_ = 0;
      break;
    case keys::kHome:
      sel_start_ = 0;
      sel_length_ = 0;
      break;
    case keys::kEnd:
      PlaceCaretAtEnd();
      break;
    default:
      break;
  }
}

void EditPeer::ActOnKey(bool pressed, KeyCode key, char32_t c) {
  if (!pressed) return;
  if (c == 0) {
    ApplyKey(key);
    return;
  }
  const std::optional<char32_t> given = static_cast<Edit&>(control_).NativeChar(c);
  if (given && *given != 0) ApplyChar(*given);
}

void EditPeer::Paste(const std::string& text) {
  ReplaceSelection(Utf8ToUtf32(text));
}

std::unique_ptr<widgets::EditPeer> Backend::CreateEditPeer(Edit& edit, ControlPeer&) {
  return std::make_unique<EditPeer>(*this, edit);
}

}  // namespace widgets::headless
