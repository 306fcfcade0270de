// A user's click on a control that a modal box may interrupt.
//
// The mouse button went down on the control, and the focus moved to it. The work that brings
// (the confirmation of the field the focus left) runs before the button comes up. Should that
// work show a box, the box takes the mouse and the click's native end never comes (on Windows
// the modal box takes the capture): the click is then completed once the work is done, so
// that it still happens, after the handlers that had to run first. Otherwise the native end
// comes on its own.
#pragma once

#include <functional>
#include <optional>

namespace widgets {

class Control;

class ClickCompletion {
 public:
  // The click on target has begun; complete finishes it should its native end be lost.
  void Began(Control* target, std::function<void()> complete);
  // A modal box is about to show.
  void BoxShowing() { ++boxes_shown_; }
  // The work that the press brought has run: what completes the click, when a box showed
  // meanwhile; empty otherwise. Forgets the click either way.
  std::function<void()> Settle();
  // The program ends: no click completes any more.
  void Clear() { pending_.reset(); }
  // The control is going.
  void Forget(Control* control);

 private:
  struct Pending {
    Control* target = nullptr;
    unsigned boxes_shown_before = 0;
    std::function<void()> complete;
  };
  std::optional<Pending> pending_;
  unsigned boxes_shown_ = 0;
};

}  // namespace widgets
