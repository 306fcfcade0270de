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

  void Click();

  // The left and top of the bounds, scaled; the size as the native box measured its caption.
  Rect NativeBounds() const override;

  NotifyEvent on_click;

  // Native entry points. The primary mouse button went down on the box: reported with the
  // focus moving to the box, before the loop runs the work posted meanwhile. A user's click
  // completes even when a box shown by that work (a field's confirmation) takes the button's
  // release away, as a modal box does; see Application::ClickBegan.
  void NativeMouseDown();
  // The user toggled the box, which now shows `checked`.
  void NativeToggled(bool checked);

 protected:
  std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) override;

 private:
  CheckBoxPeer* peer() const { return static_cast<CheckBoxPeer*>(Peer()); }
  // Sizes the box to its caption as the native box measures it.
  void AdjustSize(const Size& native_size);
  void Rescale() override;
  bool KeyDown(KeyCode key, ShiftState shift) override;
  // The user's click that the native box lost: toggled here instead.
  void CompleteClick();
  void WriteOut() override;

  // What the native box measured for its caption; the bounds hold it in description pixels.
  Size native_size_;
  bool checked_ = false;
  // The state the native box shows: a new box is unchecked, and the user's toggle changes it.
  bool shown_checked_ = false;
  // The layer completed the last click itself; should the native one still come, it is the
  // same click.
  bool click_completed_ = false;
};

}  // namespace widgets
