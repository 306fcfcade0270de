/*
 * The layer's state of a control (text, hint, bounds, parent and children, owned controls) is
 * mirrored to a native peer. Peers are made lazily by EnsurePeer once the chain of parents reaches
 * a form. Each change sets a mark, and WriteOut sends only marked values that differ from Shown.
 * The native entry points run their handlers under the application's dispatcher, and a PeerWatch
 * tells whether the peer went meanwhile.
 */
#include "widgets/control.h"

#include <algorithm>
#include <utility>

#include "widgets/application.h"
#include "widgets/form.h"
#include "widgets/static_text.h"

namespace widgets {

Control::Control() = default;

Control::~Control() {
  if (Application* app = Application::Instance()) app->ForgetControl(this);
  // Children that someone else owns outlive this control only as orphans without a peer; their
  // native windows go with ours.
  for (Control* child : children_) {
    child->parent_ = nullptr;
    child->DropPeer();
  }
  children_.clear();
  // Owned controls go after the children were orphaned, so an owned child finds no parent and
  // leaves children_ alone.
  DestroyOwnedControls();
  DetachFromParent();
  DropPeer();
}

void Control::DropPeer() {
  // Watches see the flag turn false, and dropping it makes the next watch take a fresh flag, so a
  // watch begun on this peer stays gone even once another peer is made.
  if (peer_standing_) *std::exchange(peer_standing_, nullptr) = false;
  peer_.reset();
}

Control::PeerWatch::PeerWatch(Control& control) {
  if (!control.peer_standing_) control.peer_standing_ = std::make_shared<bool>(true);
  standing_ = control.peer_standing_;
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
  DropPeer();
  parent_ = parent;
  if (!parent_) return;
  if (tab_order_ < 0) {
    int next = 0;
    // One past the highest place among the siblings: siblings at 0 and 2 give 3.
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
    // The control waits without a peer; the parent's own EnsurePeer creates it later through its
    // children.
    if (!parent_peer) return;
  } else if (!dynamic_cast<Form*>(this)) {
    return;  // a control without parent has nowhere to be drawn yet
  }
  Application* app = Application::Instance();
  if (!app) return;
  // The backend creates the peer showing what the control holds now.
  Shown created{text_, {}, NativeBounds()};
  peer_ = CreatePeer(app->GetBackend(), parent_peer);
  shown_ = std::move(created);
  // The peer was created showing text_, so no given text is left to write.
  text_pending_ = false;
  if (label_ && label_->Peer()) peer_->SetLabel(*label_->Peer(), label_->Caption());
  // The hint, and whatever changed while the peer was made (a box measured its caption).
  MarkChanged(kTextMark | kHintMark | kBoundsMark | kStateMark);
  for (Control* child : children_) child->EnsurePeer();
}

void Control::MarkChanged(unsigned marks) {
  marks_ |= marks;
  Application* app = Application::Instance();
  // Inside an event the write waits for the application; outside one it goes out at once.
  if (app && app->HoldingWrites()) {
    app->QueueWriteOut(this);
  } else {
    WriteOut();
  }
}

bool Control::TakeMark(Mark mark) {
  // Without a peer the mark stays set, to go out once the peer exists.
  if (!peer_ || (marks_ & mark) == 0) return false;
  marks_ &= ~static_cast<unsigned>(mark);
  return true;
}

void Control::WriteOut() {
  if (TakeMark(kTextMark)) {
    if (UserEditsText()) {
      // A user-edited text is compared with nothing: only a text given since the last write goes
      // out.
      if (std::exchange(text_pending_, false)) peer_->SetText(text_);
    } else if (text_ != shown_.text) {
      shown_.text = text_;
      peer_->SetText(text_);
    }
  }
  static const std::string kNoHint;
  // With the display switched off, the tooltip is cleared by writing an empty hint.
  if (const std::string& hint = show_hint_ ? hint_ : kNoHint;
      TakeMark(kHintMark) && hint != shown_.hint) {
    shown_.hint = hint;
    peer_->SetHint(shown_.hint);
  }
  if (!TakeMark(kBoundsMark)) return;
  if (const Rect bounds = NativeBounds(); bounds != shown_.bounds) {
    shown_.bounds = bounds;
    peer_->SetBounds(bounds);
  }
}

void Control::SetLabel(const StaticText& label) {
  label_ = &label;
  // Otherwise EnsurePeer passes the label when this control's peer is made, if the label's peer
  // stands by then.
  if (peer_ && label.Peer()) peer_->SetLabel(*label.Peer(), label.Caption());
}

void Control::StoreText(std::string text) {
  text_ = std::move(text);
  if (UserEditsText()) text_pending_ = true;
  MarkChanged(kTextMark);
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
  MarkChanged(kHintMark);
}

void Control::SetShowHint(bool show) {
  show_hint_ = show;
  MarkChanged(kHintMark);
}

void Control::SetFocus() {
  if (peer_) peer_->SetFocus();
}

bool Control::NativeKeyDown(KeyCode key, ShiftState shift) {
  Application* app = Application::Instance();
  app->StrayEnter().KeyWentDown();
  const KeyCode named = IsNamedKey(key) ? key : 0;
  const PeerWatch watch(*this);
  const bool consumed = app->Dispatch(true, [&] { return KeyDown(named, shift); });
  // A peer that went counts as consumed, so the backend passes nothing on to a destroyed window.
  return consumed || watch.Gone();
}

bool Control::NativeKeyUp(KeyCode key, ShiftState shift) {
  const KeyCode named = IsNamedKey(key) ? key : 0;
  const PeerWatch watch(*this);
  Application::Instance()->Dispatch([&] { KeyUp(named, shift); });
  return watch.Gone();
}

void Control::NativeFocusOut(Control* to) {
  Application* app = Application::Instance();
  // The application learns of the move before the control's FocusOut handler runs.
  app->FocusLeaving(to);
  app->Dispatch([&] { FocusOut(to); });
}

void Control::NativeFocusIn() {
  Application* app = Application::Instance();
  app->FocusArrived();
  app->Dispatch([&] {
    if (Form* form = ParentForm()) form->FocusEntered(this);
  });
}

bool Control::KeyDown(KeyCode key, ShiftState shift) {
  // Tab walks the form's cycle; Ctrl+Tab and Alt+Tab are not ours.
  if (key == keys::kTab && !shift.ctrl && !shift.alt) {
    // Forward unless Shift is held; Tab is consumed even when the control stands in no form.
    if (Form* form = ParentForm()) form->SelectNext(this, !shift.shift);
    return true;
  }
  return false;
}

void Control::KeyUp(KeyCode, ShiftState) {}

void Control::FocusOut(Control*) {}

}  // namespace widgets
