// The headless backend: the toolkit layer in memory, for tests.
//
// Implemented: forms, panels, static texts, edits (text, selection, caret keys, Backspace,
// Delete, paste), check boxes (state, automatic size), hints, accessible names (from labels),
// focus and activation, message boxes dismissed by whoever the test sets, the posted-work
// queue, process exit. Drawing is not implemented: nothing is drawn. The loop returns as soon
// as it is idle, since nothing happens here without the simulated user (see User).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "widgets/backend.h"

namespace widgets {
class Control;
class Form;
}  // namespace widgets

namespace widgets::headless {

// How a box was dismissed: with by_enter, by the press of Enter on its OK button, whose
// release then reaches the focused control, as it does when a person presses Enter.
struct Dismissal {
  BoxDismissal how = BoxDismissal::kOkButton;
  bool by_enter = false;
};

class Backend : public widgets::Backend {
 public:
  explicit Backend(std::string executable_path = "C:\\Program Files\\Quillet\\quillet.exe");

  void Initialize() override;
  std::string ExecutablePath() const override { return executable_path_; }
  std::unique_ptr<FormPeer> CreateFormPeer(Form& form) override;
  std::unique_ptr<ControlPeer> CreatePanelPeer(Panel& panel, ControlPeer& parent) override;
  std::unique_ptr<ControlPeer> CreateStaticTextPeer(StaticText& text, ControlPeer& parent) override;
  std::unique_ptr<widgets::EditPeer> CreateEditPeer(Edit& edit, ControlPeer& parent) override;
  std::unique_ptr<widgets::CheckBoxPeer> CreateCheckBoxPeer(CheckBox& box,
                                                            ControlPeer& parent) override;
  BoxDismissal ShowMessageBox(const MessageBoxRequest& request) override;
  void RunLoop() override;
  void Quit() override { quit_ = true; }
  void WakeForPosted() override {}
  void ExitProcessNow(int status) override;

  // Who dismisses each box, asked as it shows; with nobody there, its OK button.
  std::function<Dismissal(const MessageBoxRequest&)> dismiss;
  // How many boxes have been shown.
  std::size_t BoxesShown() const { return boxes_shown_; }

  bool Initialized() const { return initialized_; }
  bool QuitRequested() const { return quit_; }
  bool Exited() const { return exited_; }
  int ExitStatus() const { return exit_status_; }

  // Native state, as a window system would hold it.
  Control* Focused() const { return focused_; }
  bool WindowActive() const { return window_active_; }
  // The window: the layer's main form (Application::MainForm), once its peer is made.
  static Form* Window();
  void MoveFocus(Control* to);
  void SetWindowActive(bool active);
  void PeerDestroyed(Control& control);

  // Runs the posted work, then input that arrives on its own (the release of a key that
  // dismissed a box), each followed by the work it posted: one turn of the message loop.
  void Pump();
  void QueueInput(std::function<void()> input) { input_.push_back(std::move(input)); }

 private:
  std::string executable_path_;
  std::deque<std::function<void()>> input_;
  Control* focused_ = nullptr;
  bool window_active_ = false;
  bool initialized_ = false;
  bool quit_ = false;
  bool exited_ = false;
  int exit_status_ = -1;
  std::size_t boxes_shown_ = 0;
};

}  // namespace widgets::headless
