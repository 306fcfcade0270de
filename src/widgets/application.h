// The application object: owns the backend's loop, the forms, the title and the top-level error
// report that every native entry point falls back on, and runs the posted work. The special
// rules it feeds from the dispatch each have their own small object: the stray release of Enter
// after the report (stray_enter.h), the completion of a click that a box interrupted
// (click_completion.h).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "widgets/backend.h"
#include "widgets/click_completion.h"
#include "widgets/form.h"
#include "widgets/posted_work.h"
#include "widgets/stray_enter.h"

namespace widgets {

// Line break inside message texts.
inline constexpr const char* kLineBreak = "\r\n";

class Application {
 public:
  explicit Application(Backend& backend);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application of the process (null when none exists).
  static Application* Instance() { return instance_; }

  void Initialize();

  // Creates a form of class F, which publishes F::Published() and stores F::Description().
  // The reference is set before the form's creation handler runs; the first form created
  // becomes the main form.
  template <class F>
  void CreateForm(F*& reference) {
    Dispatch([&] {
      F* form = static_cast<F*>(AddForm(std::make_unique<F>()));
      reference = form;
      auto names = F::Published().For(*form);
      form->Load(F::Description(), names);
    });
  }

  // Shows the main form and runs the event loop until Terminate. Returns the status the
  // process exits with: 0 once the application was told to end (its main window closed, or
  // the user ended it in the error report); EXIT_FAILURE when the native loop stopped without
  // that, as a failing GetMessage stops it.
  int Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The executable's file name without directory and extension.
  std::string Title() const;
  // The first form created, until the forms go. A backend asks here for the main window (the
  // one whose activation follows the page, whose window leaves the screen as the program
  // ends, that owns the tooltips); no form peer makes itself the main window.
  Form* MainForm() const { return main_form_; }
  Backend& GetBackend() const { return backend_; }

  // The factor by which every window stands larger than its description (see Scale); 1 until
  // the backend reports another.
  const Scale& GetScale() const { return scale_; }
  // Native entry point: the system's text scale or resolution is now `factor` times the
  // description's. Every form is laid out again at once; a report of the factor in force
  // changes nothing.
  void NativeScaleChanged(double factor);

  // Runs f, catching any error at this edge and showing the error report: an error never
  // crosses into a native caller. Returns on_error when f failed. After the user chose to end
  // the program in the report, nothing further runs. The outermost call, the native event's,
  // holds the controls' writes to their peers back until it returns (see Control::MarkChanged)
  // and tells the backend where the event begins and ends (Backend::BeginEvent).
  template <class R, class F>
  R Dispatch(R on_error, F&& f) {
    if (killed_) return on_error;
    const EventScope scope(*this);
    try {
      return std::forward<F>(f)();
    } catch (...) {
      ShowException(std::current_exception());
      return on_error;
    }
  }
  template <class F>
  void Dispatch(F&& f) {
    Dispatch(0, [&] {
      std::forward<F>(f)();
      return 0;
    });
  }

  // The top-level error report: the error's message, OK to go on, Cancel to end the process.
  void ShowException(std::exception_ptr error);
  // Every modal box the layer shows goes through here; one that names no owner is the main
  // form's.
  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);

  // The rule for the release of Enter that answered the error report (see StrayEnterRule).
  StrayEnterRule& StrayEnter() { return stray_enter_; }

  // A user's click on target has begun (see ClickCompletion): complete runs, after the work
  // the press brought, should a box shown by that work take the click's native end.
  void ClickBegan(Control* target, std::function<void()> complete);

  // Queues work for `target` to run after the current native event; forgotten if the target
  // is destroyed first.
  void Post(Control* target, std::function<void()> work);
  // Called by the backend's loop after WakeForPosted: runs the work that is due. Work posted
  // while the focus moves waits until the focus has arrived (see PostedWork), however the
  // backend orders the facts of the move and whenever its loop comes back.
  void RunPosted();
  bool HasPosted() const { return !posted_.Empty(); }
  // The focus facts, from Control's entry points, before the rules hear of them.
  void FocusLeaving(Control* to);
  void FocusArrived();
  void ForgetControl(Control* control);

  // Inside a native event, until it ends or a modal box shows: a control's changes wait in a
  // list and each control is written out once (Control::WriteOut), in the order it first
  // changed. Outside one, a change goes out at once.
  bool HoldingWrites() const { return holding_updates_; }
  void QueueWriteOut(Control* control);

 private:
  // The outermost dispatch holds the controls' writes back until it returns.
  class EventScope {
   public:
    explicit EventScope(Application& app) : app_(app) {
      if (app_.event_depth_++ == 0) app_.HoldUpdates();
    }
    ~EventScope() {
      if (--app_.event_depth_ == 0) app_.ReleaseUpdates();
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

   private:
    Application& app_;
  };
  void HoldUpdates();
  void ReleaseUpdates();
  void WriteOutMarked();

  Form* AddForm(std::unique_ptr<Form> form);

  static Application* instance_;

  Backend& backend_;
  Scale scale_;
  std::vector<std::unique_ptr<Form>> forms_;
  Form* main_form_ = nullptr;
  PostedWork posted_;
  bool running_posted_ = false;
  bool terminated_ = false;
  bool killed_ = false;
  std::optional<int> exit_status_;
  int event_depth_ = 0;
  bool holding_updates_ = false;
  std::vector<Control*> write_queue_;
  StrayEnterRule stray_enter_;
  ClickCompletion clicks_;
};

// The message that an error escaping a handler is reported with: the whole message of an error
// meant for the user (core::Error), what() of any other standard exception, "Unknown error" for
// anything else.
std::string ErrorMessage(std::exception_ptr error);
// What a box's dismissal answers: its button; Escape and the close box answer Cancel where the
// box has it, and OK on a box that has only OK.
MessageBoxResult BoxAnswer(BoxDismissal how, MessageBoxButtons buttons);
// Formats the error report's text from an error message.
std::string ErrorReportText(const std::string& message);

}  // namespace widgets
