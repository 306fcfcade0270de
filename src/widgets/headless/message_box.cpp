#include "widgets/message_box.h"

#include <cstdio>
#include <cstdlib>

#include "widgets/control.h"
#include "widgets/headless/backend.h"

namespace widgets::headless {

// Answered from the script, and recorded. While it is up the box takes the activation and the
// focus from the window, and gives them back when it closes, as a modal box does.
BoxDismissal Backend::ShowMessageBox(const MessageBoxRequest& request) {
  Answer answer = Answer::kClickOk;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  shown.push_back({request.caption, request.text, request.icon, request.buttons, answer});

  const bool ok_only = request.buttons == MessageBoxButtons::kOk;
  if (ok_only && answer == Answer::kClickCancel) {
    std::fprintf(stderr, "test script: Cancel answered to a box without Cancel: %s\n",
                 request.text.c_str());
    std::abort();
  }

  const bool was_active = window_active_;
  SetWindowActive(false);
  if (was_active) SetWindowActive(true);

  if (answer == Answer::kEnter) {
    QueueInput([this] {
      if (focused_ && window_active_) focused_->NativeKeyUp(keys::kEnter, {});
    });
  }
  switch (answer) {
    case Answer::kClickOk:
    case Answer::kEnter:  // on OK, the default button, which has the focus
      return BoxDismissal::kOkButton;
    case Answer::kClickCancel:
      return BoxDismissal::kCancelButton;
    case Answer::kEscape:
      return BoxDismissal::kEscape;
    case Answer::kCloseButton:
      break;
  }
  return BoxDismissal::kCloseBox;
}

}  // namespace widgets::headless
