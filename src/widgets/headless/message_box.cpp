#include "widgets/message_box.h"

#include "widgets/control.h"
#include "widgets/headless/backend.h"

namespace widgets::headless {

// Dismissed by whoever the test sets. While it is up the box takes the activation and the focus
// from its owner, the window, and gives them back when it closes, as a modal box does.
BoxDismissal Backend::ShowMessageBox(const MessageBoxRequest& request) {
  ++boxes_shown_;
  const Dismissal dismissal = dismiss ? dismiss(request) : Dismissal{};

  if (request.owner && request.owner == Window()) {
    const bool was_active = window_active_;
    SetWindowActive(false);
    if (was_active) SetWindowActive(true);
  }

  if (dismissal.by_enter) {
    QueueInput([this] {
      if (focused_ && window_active_) focused_->NativeKeyUp(keys::kEnter, {});
    });
  }
  return dismissal.how;
}

}  // namespace widgets::headless
