// The headless backend's simulated user, as the contract tests and the random sessions see it,
// with the boxes answered the way every backend's user answers them (contract_boxes.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "contract_boxes.h"
#include "contract_user.h"
#include "widgets/headless/backend.h"
#include "widgets/headless/edit.h"
#include "widgets/headless/user.h"

namespace contract {

// The headless box's hands: the dismissal it reports.
class HeadlessBoxHands : public BoxHands {
 public:
  // Each click and Escape reports the second member as false; only PressEnter, below, sets it
  // true.
  void ClickOk() override { dismissal = {widgets::BoxDismissal::kOkButton, false}; }
  void ClickCancel() override { dismissal = {widgets::BoxDismissal::kCancelButton, false}; }
  // On OK, the default button, which has the focus.
  void PressEnter() override { dismissal = {widgets::BoxDismissal::kOkButton, true}; }
  void PressEscape() override { dismissal = {widgets::BoxDismissal::kEscape, false}; }
  void ClickCloseBox() override { dismissal = {widgets::BoxDismissal::kCloseBox, false}; }

  // Returned as it stands to the backend, so whichever hand Give calls last decides the dismissal,
  // and a box where Give calls none gets a default-constructed Dismissal.
  widgets::headless::Dismissal dismissal;
};

// Has every box of backend answered from answers.
inline void AnswerBoxes(widgets::headless::Backend& backend, BoxAnswers& answers) {
  // The lambda holds answers by reference, so answers must outlive every box the backend shows;
  // each box gets fresh hands.
  backend.dismiss = [&answers](const widgets::MessageBoxRequest& request) {
    HeadlessBoxHands hands;
    answers.Give({request.caption, request.text, request.icon, request.buttons}, hands);
    return hands.dismissal;
  };
}

class HeadlessUser : public SessionUser {
 public:
  // The backend is built from this path, so by default the application takes the title the
  // contract tests expect.
  explicit HeadlessUser(std::string executable = kContractExecutable)
      : backend_(std::move(executable)) {
    // Hooked in the constructor, before a test can make an application on the backend and show a
    // box.
    AnswerBoxes(backend_, boxes_);
  }

  widgets::headless::Backend& GetBackend() override { return backend_; }
  void Type(std::string_view text) override { user_.Type(text); }
  void Press(widgets::KeyCode key, widgets::ShiftState shift) override { user_.Press(key, shift); }
  void Click(widgets::Control& control) override { user_.Click(control); }
  void Deactivate() override { user_.Deactivate(); }
  void Activate() override { user_.Activate(); }
  void Close() override { user_.Close(); }
  void Pump() override { backend_.Pump(); }
  void Answer(contract::Answer answer) override { boxes_.Queue(answer); }
  std::vector<ShownBox> Shown() override { return boxes_.Shown(); }
  widgets::Control* Focused() override { return backend_.Focused(); }
  std::string Selected(widgets::Edit& edit) override {
    // Valid because this backend makes every edit's peer as a headless EditPeer; the edit must
    // already have its peer.
    return static_cast<widgets::headless::EditPeer*>(edit.Peer())->SelectedText();
  }
  bool Exited() override { return backend_.Exited(); }
  int ExitStatus() override { return backend_.ExitStatus(); }

  void Paste(std::string_view text) override { user_.Paste(text); }
  void Clear() override { user_.Clear(); }
  void AnswerWith(std::function<contract::Answer(const ShownBox&)> decide) override {
    boxes_.decide = std::move(decide);
  }
  bool WindowActive() override { return backend_.WindowActive(); }

  widgets::headless::User& Simulated() { return user_; }

 private:
  // Declared before user_, which is built from it and so must come after it; boxes_ is complete
  // before the constructor body hands it to AnswerBoxes.
  widgets::headless::Backend backend_;
  widgets::headless::User user_{backend_};
  BoxAnswers boxes_;
};

}  // namespace contract
