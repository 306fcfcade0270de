/*
 * A check box whose checked state the layer holds and mirrors to its native box. Code changes
 * raise the click at once, and the user's toggles arrive through NativeToggled. A press whose
 * native end a modal box swallows is finished here by CompleteClick, through the application's
 * click tracking. The size is the native box's measurement of the caption, kept in native pixels
 * and stored unscaled in the bounds.
 */
#include "widgets/check_box.h"

#include <utility>

#include "widgets/application.h"

namespace widgets {

CheckBox::CheckBox() {
  SetTabStop(true);
}

std::unique_ptr<ControlPeer> CheckBox::CreatePeer(Backend& backend, ControlPeer* parent) {
  auto peer = backend.CreateCheckBoxPeer(*this, *parent);
  // The backend creates the box unchecked whatever checked_ holds; the state mark that EnsurePeer
  // sets afterwards sends a checked state out.
  shown_checked_ = false;
  // The new peer is not ours yet: this only stores the size, which goes out with the rest.
  AdjustSize(peer->PreferredSize(Caption()));
  return peer;
}

Rect CheckBox::NativeBounds() const {
  const Rect scaled = Control::NativeBounds();
  // Only the position goes through the scale; the size is the measurement itself, with no rounding
  // through Unapply and Apply.
  return {scaled.left, scaled.top, native_size_.width, native_size_.height};
}

void CheckBox::SetCaption(std::string caption) {
  if (StoreCaption(std::move(caption)) && peer()) AdjustSize(peer()->PreferredSize(Caption()));
}

void CheckBox::AdjustSize(const Size& native_size) {
  const bool native_changed = native_size != native_size_;
  native_size_ = native_size;
  const Size size = Application::Instance()->GetScale().Unapply(native_size);
  const Rect bounds{Bounds().left, Bounds().top, size.width, size.height};
  if (bounds != Bounds()) {
    SetBounds(bounds);
  } else if (native_changed) {
    PushNativeBounds();
  }
}

void CheckBox::Rescale() {
  // The font changed with the scale: the caption takes another width.
  if (peer()) AdjustSize(peer()->PreferredSize(Caption()));
  Control::Rescale();
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  MarkChanged(kStateMark);
  Click();
}

void CheckBox::WriteOut() {
  if (TakeMark(kStateMark) && checked_ != shown_checked_) {
    shown_checked_ = checked_;
    peer()->SetChecked(checked_);
  }
  Control::WriteOut();
}

void CheckBox::Click() {
  if (on_click) on_click(this);
}

void CheckBox::NativeMouseDown() {
  Application* app = Application::Instance();
  app->Dispatch([&] {
    click_completed_ = false;
    app->ClickBegan(this, [this] { CompleteClick(); });
  });
}

void CheckBox::CompleteClick() {
  checked_ = !checked_;
  MarkChanged(kStateMark);
  click_completed_ = true;
  Click();
}

bool CheckBox::KeyDown(KeyCode key, ShiftState shift) {
  // A key may toggle the box next; its native toggle is then a new one, not the late end of a
  // completed click.
  click_completed_ = false;
  return Control::KeyDown(key, shift);
}

void CheckBox::NativeToggled(bool checked) {
  Application::Instance()->Dispatch([&] {
    shown_checked_ = checked;
    // The layer already toggled for this click: the native toggle is re-marked so WriteOut
    // restores the layer's state if the box now differs.
    if (std::exchange(click_completed_, false)) {
      MarkChanged(kStateMark);  // the box shows the state the layer gave it
      return;
    }
    if (checked == checked_) return;
    checked_ = checked;
    Click();
  });
}

}  // namespace widgets
