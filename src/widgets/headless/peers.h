// The in-memory peers. Each keeps what a native control would: bounds, text, hint, and for an
// edit its selection, for a check box its state.
#pragma once

#include <string>

#include "widgets/backend.h"
#include "widgets/headless/backend.h"

namespace widgets::headless {

// What every in-memory peer holds, whatever its kind.
class PeerState {
 public:
  virtual ~PeerState() = default;
  const Rect& Bounds() const { return bounds_; }
  // The tooltip shown on hover; empty when none.
  const std::string& Tooltip() const { return hint_; }
  // What a screen reader names the control: its label's caption when it has a label, else its
  // own caption (a field has none).
  std::string AccessibleName() const { return labelled_ ? label_caption_ : OwnName(); }

 protected:
  virtual std::string OwnName() const { return {}; }

  Rect bounds_;
  std::string hint_;
  bool labelled_ = false;
  std::string label_caption_;
};

template <class Interface>
class PeerBase : public Interface, public PeerState {
 public:
  PeerBase(Backend& backend, Control& control) : backend_(backend), control_(control) {}
  ~PeerBase() override { backend_.PeerDestroyed(control_); }

  void SetBounds(const Rect& bounds) override { bounds_ = bounds; }
  void SetHint(const std::string& hint) override { hint_ = hint; }
  void SetFocus() override { backend_.MoveFocus(&control_); }
  void SetLabel(ControlPeer&, const std::string& caption) override {
    labelled_ = true;
    label_caption_ = caption;
  }

 protected:
  Backend& backend_;
  Control& control_;
};

class FormPeer : public PeerBase<widgets::FormPeer> {
 public:
  using PeerBase::PeerBase;
  void SetText(const std::string& text) override { caption_ = text; }
  void Show() override;
  const std::string& Caption() const { return caption_; }

 private:
  std::string caption_;
};

// Panels and static texts: a caption and nothing to do.
class CaptionPeer : public PeerBase<ControlPeer> {
 public:
  using PeerBase::PeerBase;
  void SetText(const std::string& text) override { caption_ = text; }
  const std::string& Caption() const { return caption_; }

 protected:
  std::string OwnName() const override { return caption_; }

 private:
  std::string caption_;
};

class EditPeer : public PeerBase<widgets::EditPeer> {
 public:
  using PeerBase::PeerBase;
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

  std::string SelectedText() const;

 private:
  void ReplaceSelection(std::u32string_view with);

  std::u32string text_;
  std::size_t sel_start_ = 0;
  std::size_t sel_length_ = 0;
};

class CheckBoxPeer : public PeerBase<widgets::CheckBoxPeer> {
 public:
  using PeerBase::PeerBase;
  void SetText(const std::string& text) override { caption_ = text; }
  void SetChecked(bool checked) override { checked_ = checked; }
  Size PreferredSize(const std::string& caption) const override;

  const std::string& Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  // The user's toggle: the native state flips, then the layer hears of it.
  void Toggle();

 protected:
  std::string OwnName() const override { return caption_; }

 private:
  std::string caption_;
  bool checked_ = false;
};

}  // namespace widgets::headless
