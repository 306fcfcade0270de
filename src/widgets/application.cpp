#include "widgets/application.h"

#include "core/error.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace widgets {

Application* Application::instance_ = nullptr;

Application::Application(Backend& backend) : backend_(backend) {
  if (instance_) throw std::logic_error("only one application per process");
  instance_ = this;
}

Application::~Application() {
  posted_.Clear();
  // The windows go as one batch too: the backend may take them down together at the end.
  if (event_depth_ == 0) HoldUpdates();
  main_form_ = nullptr;
  while (!forms_.empty()) forms_.pop_back();
  ReleaseUpdates();
  instance_ = nullptr;
}

void Application::Initialize() {
  backend_.Initialize();
}

void Application::NativeScaleChanged(double factor) {
  Dispatch([&] {
    const Scale scale(factor);
    if (scale == scale_) return;
    scale_ = scale;
    for (const std::unique_ptr<Form>& form : forms_) form->Rescale();
  });
}

Form* Application::AddForm(std::unique_ptr<Form> form) {
  Form* raw = form.get();
  forms_.push_back(std::move(form));
  if (!main_form_) main_form_ = raw;
  return raw;
}

int Application::Run() {
  if (main_form_ && !terminated_) {
    Dispatch([&] { main_form_->Show(); });
  }
  if (!terminated_ && !killed_) backend_.RunLoop();
  return exit_status_.value_or(EXIT_FAILURE);
}

void Application::Terminate() {
  terminated_ = true;
  exit_status_ = 0;
  backend_.Quit();
}

std::string Application::Title() const {
  std::string path = backend_.ExecutablePath();
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) path.erase(0, slash + 1);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot > 0) path.erase(dot);
  return path;
}

std::string ErrorReportText(const std::string& message) {
  std::string first = message;
  if (first.empty() || first.back() != '.') first += '.';
  return first + kLineBreak + kLineBreak + "Press OK to ignore and risk data corruption." +
         kLineBreak + "Press Cancel to kill the program.";
}

void Application::HoldUpdates() {
  holding_updates_ = true;
  backend_.BeginEvent();
}

void Application::ReleaseUpdates() {
  if (!holding_updates_) return;
  WriteOutMarked();
  holding_updates_ = false;
  backend_.EndEvent();
}

void Application::QueueWriteOut(Control* control) {
  if (std::exchange(control->write_queued_, true)) return;
  write_queue_.push_back(control);
}

void Application::WriteOutMarked() {
  // One at a time from the list: a control that goes meanwhile has left it (ForgetControl).
  while (!write_queue_.empty()) {
    Control* control = write_queue_.front();
    write_queue_.erase(write_queue_.begin());
    control->write_queued_ = false;
    control->WriteOut();
  }
}

MessageBoxResult Application::ShowMessageBox(const MessageBoxRequest& request) {
  clicks_.BoxShowing();
  // While the box shows, the window shows what the handlers wrote before it, and the events of
  // the box's own loop show theirs at once; the rest of the event is held back again after it.
  const bool held = holding_updates_;
  ReleaseUpdates();
  MessageBoxRequest owned = request;
  if (!owned.owner) owned.owner = main_form_;
  if (owned.owner && !owned.owner->Peer()) owned.owner = nullptr;
  const MessageBoxResult result = BoxAnswer(backend_.ShowMessageBox(owned), request.buttons);
  if (held) HoldUpdates();
  return result;
}

MessageBoxResult BoxAnswer(BoxDismissal how, MessageBoxButtons buttons) {
  switch (how) {
    case BoxDismissal::kOkButton:
      return MessageBoxResult::kOk;
    case BoxDismissal::kCancelButton:
      break;
    case BoxDismissal::kEscape:
    case BoxDismissal::kCloseBox:
      if (buttons == MessageBoxButtons::kOk) return MessageBoxResult::kOk;
      break;
  }
  return MessageBoxResult::kCancel;
}

std::string ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::Error& e) {
    return e.Message();  // it may hold a NUL, which what() would stop at
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

void Application::ShowException(std::exception_ptr error) {
  const std::string message = ErrorMessage(error);
  std::optional<StrayEnterRule::Raised> raised_by = stray_enter_.ReportShowing();
  MessageBoxResult result = MessageBoxResult::kCancel;
  try {
    result = ShowMessageBox(
        {Title(), ErrorReportText(message), MessageBoxIcon::kError, MessageBoxButtons::kOkCancel});
  } catch (...) {
    // Not even the report could be shown: ending is the only safe answer left.
  }
  if (result == MessageBoxResult::kCancel) {
    killed_ = true;
    exit_status_ = 0;
    posted_.Clear();
    clicks_.Clear();
    backend_.ExitProcessNow(0);
    return;
  }
  stray_enter_.ReportAnsweredOk(std::move(raised_by));
}

void Application::ClickBegan(Control* target, std::function<void()> complete) {
  clicks_.Began(target, std::move(complete));
  // Settled once the work that the press brings (a field's confirmation) has run.
  backend_.WakeForPosted();
}

void Application::Post(Control* target, std::function<void()> work) {
  posted_.Add(target, std::move(work));
  backend_.WakeForPosted();
}

void Application::RunPosted() {
  // A handler that shows a box runs a nested loop, which may call here again; the outer call
  // keeps the order by doing all the work itself.
  if (running_posted_) return;
  running_posted_ = true;
  while (posted_.Due() && !killed_) {
    std::function<void()> work = posted_.TakeOldest();
    Dispatch([&] { work(); });
  }
  // A click is settled once the work its press brought has run (see ClickCompletion).
  if (posted_.Empty()) {
    if (std::function<void()> complete = clicks_.Settle(); complete && !killed_) {
      Dispatch([&] { complete(); });
    }
  }
  running_posted_ = false;
}

void Application::FocusLeaving(Control* to) {
  posted_.FocusLeaving(to);
}

void Application::FocusArrived() {
  // The work that waited for the change to end is due: the loop comes back for it.
  if (posted_.FocusArrived()) backend_.WakeForPosted();
}

void Application::ForgetControl(Control* control) {
  if (std::exchange(control->write_queued_, false)) std::erase(write_queue_, control);
  posted_.Forget(control);
  clicks_.Forget(control);
  stray_enter_.Forget(control);
}

}  // namespace widgets
