// The in-memory check box: its caption and state, measured as a fixed-pitch font would be.
#pragma once

#include <string>

#include "widgets/headless/control.h"

namespace widgets::headless {

class CheckBoxPeer : public PeerBase<widgets::CheckBoxPeer> {
 public:
  CheckBoxPeer(Backend& backend, Control& control)
      : PeerBase(backend, control), caption_(control.StoredText()) {}
  void SetText(const std::string& text) override { caption_ = text; }
  void SetChecked(bool checked) override { checked_ = checked; }
  Size PreferredSize(const std::string& caption) const override;

  const std::string& Caption() const { return caption_; }
  bool Checked() const { return checked_; }
  // The user's toggle: the native state flips, then the layer hears of it.
  void Toggle();
  // Space released on the box toggles it.
  void ActOnKey(bool pressed, KeyCode key, char32_t) override {
    if (!pressed && key == keys::kSpace) Toggle();
  }

 protected:
  std::string OwnName() const override { return caption_; }

 private:
  std::string caption_;
  bool checked_ = false;
};

}  // namespace widgets::headless
