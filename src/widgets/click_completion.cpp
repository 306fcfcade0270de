/*
 * Keeps at most one pending click and counts modal boxes shown, so a click completes in code only
 * when a box showed after it began.
 */
#include "widgets/click_completion.h"

#include <utility>

namespace widgets {

void ClickCompletion::Began(Control* target, std::function<void()> complete) {
  pending_ = Pending{target, boxes_shown_, std::move(complete)};
}

std::function<void()> ClickCompletion::Settle() {
  std::optional<Pending> click = std::exchange(pending_, std::nullopt);
  if (!click || click->boxes_shown_before == boxes_shown_) return nullptr;
  return std::move(click->complete);
}

void ClickCompletion::Forget(Control* control) {
  if (pending_ && pending_->target == control) pending_.reset();
}

}  // namespace widgets
