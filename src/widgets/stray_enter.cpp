/*
 * Carries one failed confirmation from the failure to the report's OK answer, then matches it
 * against the next Enter release; a key press or the control's removal drops it.
 */
#include "widgets/stray_enter.h"

#include <utility>

namespace widgets {

void StrayEnterRule::ConfirmationFailed(Control* field, std::string text) {
  failed_ = Raised{field, std::move(text)};
}

std::optional<StrayEnterRule::Raised> StrayEnterRule::ReportShowing() {
  return std::exchange(failed_, std::nullopt);
}

void StrayEnterRule::ReportAnsweredOk(std::optional<Raised> raised) {
  stray_ = std::move(raised);
}

bool StrayEnterRule::TakeRelease(Control* field, const std::string& text) {
  // Taken before comparing, so a release that does not match still clears it.
  const std::optional<Raised> stray = std::exchange(stray_, std::nullopt);
  return stray && stray->field == field && stray->text == text;
}

void StrayEnterRule::KeyWentDown() {
  stray_.reset();
}

void StrayEnterRule::Forget(Control* control) {
  if (stray_ && stray_->field == control) stray_.reset();
  if (failed_ && failed_->field == control) failed_.reset();
}

}  // namespace widgets
