// The part every in-memory peer has. Each keeps what a native control would: bounds, text,
// hint, the label that names it, and the focus, which it hands to the backend.
#pragma once

#include <string>

#include "widgets/backend.h"
#include "widgets/control.h"
#include "widgets/headless/backend.h"
#include "widgets/keys.h"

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

  // What the native control does with a key that reached it and that the layer left to it
  // (pressed and not consumed, or released), with the character the key produces, 0 for none.
  // The peer may no longer exist when this returns.
  virtual void ActOnKey(bool /*pressed*/, KeyCode /*key*/, char32_t /*c*/) {}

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
  // A new peer shows what the control holds (see Control::StoredText): its bounds here, its
  // text in the peer of its kind.
  PeerBase(Backend& backend, Control& control) : backend_(backend), control_(control) {
    bounds_ = control.NativeBounds();
  }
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

// Panels and static texts: a caption and nothing to do.
class CaptionPeer : public PeerBase<ControlPeer> {
 public:
  CaptionPeer(Backend& backend, Control& control)
      : PeerBase(backend, control), caption_(control.StoredText()) {}
  void SetText(const std::string& text) override { caption_ = text; }
  const std::string& Caption() const { return caption_; }

 protected:
  std::string OwnName() const override { return caption_; }

 private:
  std::string caption_;
};

}  // namespace widgets::headless
