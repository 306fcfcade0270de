#include "widgets/application.h"

#include "core/conversion.h"

#include <cstdlib>
#include <stdexcept>

namespace widgets {

Application* Application::instance_ = nullptr;

Application::Application(Backend& backend) : backend_(backend) {
  if (instance_) throw std::logic_error("only one application per process");
  instance_ = this;
}

Application::~Application() {
  posted_.clear();
  while (!forms_.empty()) forms_.pop_back();
  instance_ = nullptr;
}

void Application::Initialize() {
  backend_.Initialize();
}

Form* Application::AddForm(std::unique_ptr<Form> form) {
  Form* raw = form.get();
  forms_.push_back(std::move(form));
  if (!main_form_) main_form_ = raw;
  return raw;
}

void Application::Run() {
  if (main_form_ && !terminated_) {
    Dispatch([&] { main_form_->Show(); });
  }
  if (!terminated_ && !killed_) backend_.RunLoop();
}

void Application::Terminate() {
  terminated_ = true;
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

void Application::ShowException(std::exception_ptr error) {
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const core::ConvertError& e) {
    message = e.Message();  // the text may hold a NUL, which what() would stop at
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  MessageBoxResult result = MessageBoxResult::kCancel;
  try {
    result = backend_.ShowMessageBox(
        {Title(), ErrorReportText(message), MessageBoxIcon::kError, MessageBoxButtons::kOkCancel});
  } catch (...) {
    // Not even the report could be shown: ending is the only safe answer left.
  }
  if (result == MessageBoxResult::kCancel) {
    killed_ = true;
    posted_.clear();
    backend_.ExitProcessNow(0);
    return;
  }
  stray_enter_release_ = true;
}

void Application::Post(Control* target, std::function<void()> work) {
  posted_.emplace_back(target, std::move(work));
  backend_.WakeForPosted();
}

void Application::RunPosted() {
  // A handler that shows a box runs a nested loop, which may call here again; the outer call
  // keeps the order by doing all the work itself.
  if (running_posted_) return;
  running_posted_ = true;
  while (!posted_.empty() && !killed_) {
    std::function<void()> work = std::move(posted_.front().second);
    posted_.pop_front();
    Dispatch([&] { work(); });
  }
  running_posted_ = false;
}

void Application::ForgetControl(Control* control) {
  std::erase_if(posted_, [control](const auto& item) { return item.first == control; });
}

}  // namespace widgets
