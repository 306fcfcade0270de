#include "widgets/control.h"

#include <algorithm>

#include "widgets/application.h"
#include "widgets/form.h"
#include "widgets/static_text.h"

namespace widgets {

Control::Control() = default;

Control::~Control() {
  // Children that someone else owns outlive this control only as orphans without a peer; their
  // native windows go with ours.
  for (Control* child : children_) {
    child->parent_ = nullptr;
    child->peer_.reset();
  }
  children_.clear();
  DestroyOwnedControls();
  if (Application* app = Application::Instance()) app->ForgetControl(this);
  DetachFromParent();
  peer_.reset();
}

void Control::DestroyOwnedControls() {
  while (!owned_.empty()) owned_.pop_back();
}

void Control::DetachFromParent() {
  if (!parent_) return;
  if (Form* form = ParentForm()) form->ForgetControl(this);
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Control::SetParent(Control* parent) {
  if (parent == parent_) return;
  DetachFromParent();
  peer_.reset();
  parent_ = parent;
  if (!parent_) return;
  if (tab_order_ < 0) {
    int next = 0;
    for (Control* sibling : parent_->children_) next = std::max(next, sibling->tab_order_ + 1);
    tab_order_ = next;
  }
  parent_->children_.push_back(this);
  EnsurePeer();
}

Form* Control::ParentForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<Form*>(c);
}

void Control::EnsurePeer() {
  if (peer_) return;
  ControlPeer* parent_peer = nullptr;
  if (parent_) {
    parent_->EnsurePeer();
    parent_peer = parent_->peer_.get();
    if (!parent_peer) return;
  } else if (!dynamic_cast<Form*>(this)) {
    return;  // a control without parent has nowhere to be drawn yet
  }
  Application* app = Application::Instance();
  if (!app) return;
  peer_ = CreatePeer(app->GetBackend(), parent_peer);
  PushStateToPeer();
  for (Control* child : children_) child->EnsurePeer();
}

void Control::PushStateToPeer() {
  peer_->SetBounds(NativeBounds());
  peer_->SetText(text_);
  peer_->SetHint(show_hint_ ? hint_ : std::string());
  if (label_ && label_->Peer()) peer_->SetLabel(*label_->Peer(), label_->Caption());
}

void Control::SetLabel(const StaticText& label) {
  label_ = &label;
  if (peer_ && label.Peer()) peer_->SetLabel(*label.Peer(), label.Caption());
}

void Control::StoreText(std::string text) {
  text_ = std::move(text);
  if (peer_) peer_->SetText(text_);
}

bool Control::StoreCaption(std::string caption) {
  if (caption == text_) return false;
  StoreText(std::move(caption));
  return true;
}

Rect Control::NativeBounds() const {
  const Application* app = Application::Instance();
  return app ? app->GetScale().Apply(bounds_) : bounds_;
}

void Control::SetBounds(const Rect& bounds) {
  if (bounds == bounds_) return;
  bounds_ = bounds;
  PushNativeBounds();
}

void Control::PushNativeBounds() {
  if (peer_) peer_->SetBounds(NativeBounds());
}

void Control::Rescale() {
  PushNativeBounds();
  for (Control* child : children_) child->Rescale();
}

void Control::SetLeft(int left) {
  SetBounds({left, bounds_.top, bounds_.width, bounds_.height});
}

void Control::SetTop(int top) {
  SetBounds({bounds_.left, top, bounds_.width, bounds_.height});
}

void Control::SetHint(std::string hint) {
  hint_ = std::move(hint);
  if (peer_) peer_->SetHint(show_hint_ ? hint_ : std::string());
}

void Control::SetShowHint(bool show) {
  show_hint_ = show;
  if (peer_) peer_->SetHint(show_hint_ ? hint_ : std::string());
}

void Control::SetFocus() {
  if (peer_) peer_->SetFocus();
}

bool Control::NativeKeyDown(KeyCode key, ShiftState shift) {
  Application* app = Application::Instance();
  app->StrayEnter().KeyWentDown();
  const KeyCode named = IsNamedKey(key) ? key : 0;
  return app->Dispatch(true, [&] { return KeyDown(named, shift); });
}

void Control::NativeKeyUp(KeyCode key, ShiftState shift) {
  const KeyCode named = IsNamedKey(key) ? key : 0;
  Application::Instance()->Dispatch([&] { KeyUp(named, shift); });
}

void Control::NativeFocusOut(Control* to) {
  Application::Instance()->Dispatch([&] { FocusOut(to); });
}

void Control::NativeFocusIn() {
  Application::Instance()->Dispatch([&] {
    if (Form* form = ParentForm()) form->FocusEntered(this);
  });
}

bool Control::KeyDown(KeyCode key, ShiftState shift) {
  // Tab walks the form's cycle; Ctrl+Tab and Alt+Tab are not ours.
  if (key == keys::kTab && !shift.ctrl && !shift.alt) {
    if (Form* form = ParentForm()) form->SelectNext(this, !shift.shift);
    return true;
  }
  return false;
}

void Control::KeyUp(KeyCode, ShiftState) {}

void Control::FocusOut(Control*) {}

}  // namespace widgets
