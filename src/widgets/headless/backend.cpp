// What belongs to the whole in-memory backend: the window system's state (the active window,
// the focus), the loop and the posted work, and the end of the process. Each control's peer is
// in its own file.
#include "widgets/headless/backend.h"

#include "widgets/application.h"
#include "widgets/form.h"

namespace widgets::headless {

Backend::Backend(std::string executable_path) : executable_path_(std::move(executable_path)) {}

void Backend::Initialize() {
  initialized_ = true;
}

void Backend::MoveFocus(Control* to) {
  if (to == focused_) return;
  Control* from = focused_;
  focused_ = to;
  if (from) from->NativeFocusOut(to);
  if (to && focused_ == to) to->NativeFocusIn();
}

Form* Backend::Window() {
  const Application* app = Application::Instance();
  Form* form = app ? app->MainForm() : nullptr;
  return form && form->Peer() ? form : nullptr;
}

void Backend::SetWindowActive(bool active) {
  Form* window = Window();
  if (!window) return;
  window_active_ = active;
  if (active) {
    window->NativeActivate(true);
    return;
  }
  // As on Windows: the window hears of its deactivation first, then the focused control
  // loses the focus to somewhere outside the window.
  window->NativeActivate(false);
  if (Control* from = focused_) {
    focused_ = nullptr;
    from->NativeFocusOut(nullptr);
  }
}

void Backend::PeerDestroyed(Control& control) {
  if (focused_ == &control) focused_ = nullptr;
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
