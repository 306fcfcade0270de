// A two-state check box, box left and caption right, sized to fit its caption.
//
// Its click event runs after the user toggles it, and at once whenever code changes its state
// (not when code sets the state it already has). Handlers may change other boxes from inside
// a click; that nests one click inside another.
#pragma once

#include "widgets/control.h"
#include "widgets/events.h"

namespace widgets {

class CheckBox : public Control {
 public:
  CheckBox();

  const std::string& Caption() const { return StoredText(); }
  void SetCaption(std::string caption);

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

  void Click();

  NotifyEvent on_click;

  // Native entry point: the user toggled the box, which now shows `checked`.
  void NativeToggled(bool checked);

 protected:
  std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) override;

 private:
  CheckBoxPeer* peer() const { return static_cast<CheckBoxPeer*>(Peer()); }
  void AdjustSize();

  bool checked_ = false;
  bool auto_size_ = true;
};

}  // namespace widgets
