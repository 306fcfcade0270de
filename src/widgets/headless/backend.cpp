#include "widgets/headless/backend.h"

#include <cstdio>
#include <cstdlib>

#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/headless/peers.h"
#include "widgets/panel.h"
#include "widgets/static_text.h"

namespace widgets::headless {

Backend::Backend(std::string executable_path) : executable_path_(std::move(executable_path)) {}

void Backend::Initialize() {
  initialized_ = true;
}

std::unique_ptr<widgets::FormPeer> Backend::CreateFormPeer(Form& form) {
  window_ = &form;
  return std::make_unique<FormPeer>(*this, form);
}

std::unique_ptr<ControlPeer> Backend::CreatePanelPeer(Panel& panel, ControlPeer&) {
  return std::make_unique<CaptionPeer>(*this, panel);
}

std::unique_ptr<ControlPeer> Backend::CreateStaticTextPeer(StaticText& text, ControlPeer&) {
  return std::make_unique<CaptionPeer>(*this, text);
}

std::unique_ptr<widgets::EditPeer> Backend::CreateEditPeer(Edit& edit, ControlPeer&) {
  return std::make_unique<EditPeer>(*this, edit);
}

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box, ControlPeer&) {
  return std::make_unique<CheckBoxPeer>(*this, box);
}

void Backend::MoveFocus(Control* to) {
  if (to == focused_) return;
  Control* from = focused_;
  focused_ = to;
  if (from) from->NativeFocusOut(to);
  if (to && focused_ == to) to->NativeFocusIn();
}

void Backend::SetWindowActive(bool active) {
  if (!window_) return;
  window_active_ = active;
  if (active) {
    window_->NativeActivate(true);
    return;
  }
  // As on Windows: the window hears of its deactivation first, then the focused control
  // loses the focus to somewhere outside the window.
  window_->NativeActivate(false);
  if (Control* from = focused_) {
    focused_ = nullptr;
    from->NativeFocusOut(nullptr);
  }
}

void Backend::PeerDestroyed(Control& control) {
  if (focused_ == &control) focused_ = nullptr;
  if (window_ == &control) window_ = nullptr;
}

MessageBoxResult Backend::ShowMessageBox(const MessageBoxRequest& request) {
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

  // The box takes the activation and the focus while it is up, and gives them back.
  const bool was_active = window_active_;
  SetWindowActive(false);
  if (was_active) SetWindowActive(true);

  if (answer == Answer::kEnter) {
    QueueInput([this] {
      if (focused_ && window_active_) focused_->NativeKeyUp(keys::kEnter, {});
    });
  }
  return answer == Answer::kClickOk || answer == Answer::kEnter ? MessageBoxResult::kOk
                                                                : MessageBoxResult::kCancel;
}

void Backend::RunLoop() {
  Pump();
}

void Backend::ExitProcessNow(int status) {
  exited_ = true;
  exit_status_ = status;
  input_.clear();
}

void Backend::Pump() {
  Application* app = Application::Instance();
  if (app) app->RunPosted();
  while (!input_.empty() && !exited_) {
    std::function<void()> input = std::move(input_.front());
    input_.pop_front();
    input();
    if (app) app->RunPosted();
  }
}

}  // namespace widgets::headless
