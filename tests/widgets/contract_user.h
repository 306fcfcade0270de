// The user of the contract tests: what a test does to the window and reads back from it, on
// whichever backend runs it. The headless backend's simulated user implements it directly
// (headless_user.h); the GTK, Win32 and web ones with real input (tests/gtk, tests/win32,
// tests/web).
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "contract_boxes.h"
#include "widgets/backend.h"
#include "widgets/edit.h"
#include "widgets/keys.h"

class ContractUser {
 public:
  virtual ~ContractUser() = default;

  // The backend the application of the test runs on.
  virtual widgets::Backend& GetBackend() = 0;

  // Types each character of text (UTF-8) into the focused control.
  virtual void Type(std::string_view text) = 0;
  // Presses and releases a key, with the character it produces where it produces one.
  virtual void Press(widgets::KeyCode key, widgets::ShiftState shift) = 0;
  void Press(widgets::KeyCode key) { Press(key, {}); }
  void Enter() { Press(widgets::keys::kEnter); }
  void Tab() { Press(widgets::keys::kTab); }
  void Escape() { Press(widgets::keys::kEscape); }
  void Backspace() { Press(widgets::keys::kBackspace); }
  // Ctrl plus a letter, 'A' to 'Z'.
  void Ctrl(char letter) { Press(letter, {.ctrl = true}); }
  // A left click: a field takes the focus with the caret at the end of its text; a check box
  // takes the focus and toggles.
  virtual void Click(widgets::Control& control) = 0;
  // Another program takes the activation; coming back restores it.
  virtual void Deactivate() = 0;
  virtual void Activate() = 0;
  // The close box.
  virtual void Close() = 0;
  // Lets the loop run what is due (posted work, input already on its way).
  virtual void Pump() = 0;

  // How the next box is answered; a box with no answer left is answered by clicking OK.
  virtual void Answer(contract::Answer answer) = 0;
  // Every box shown so far, as it showed.
  virtual std::vector<contract::ShownBox> Shown() = 0;

  // Native state, as the window system holds it.
  virtual widgets::Control* Focused() = 0;
  virtual std::string Selected(widgets::Edit& edit) = 0;
  virtual bool Exited() = 0;
  virtual int ExitStatus() = 0;
};

// The user of a random session (tests/sessions) does a little more: pastes, empties a field,
// answers each box as it shows, and says whether the window is the active one.
class SessionUser : public ContractUser {
 public:
  // Pastes text over the focused field's selection, unfiltered.
  virtual void Paste(std::string_view text) = 0;
  // Empties the focused field with keys the typing filter never sees.
  virtual void Clear() = 0;
  // Each box is answered as decide says when it shows, in place of the answers asked for.
  virtual void AnswerWith(std::function<contract::Answer(const contract::ShownBox&)> decide) = 0;
  virtual bool WindowActive() = 0;
};

// The executable every contract test names: its title is "cv-calc".
inline constexpr const char* kContractExecutable = "/opt/tools/cv-calc.bin";

// A native backend as a contract test runs it: the real one, except that it names the
// executable as the other tiers do, lets the test turn the loop, and records the end of the
// process instead of ending the test.
template <class Native>
class ContractNativeBackend : public Native {
 public:
  std::string ExecutablePath() const override { return kContractExecutable; }
  void RunLoop() override { turn_loop(); }
  void ExitProcessNow(int status) override {
    exited = true;
    exit_status = status;
  }

  std::function<void()> turn_loop;
  bool exited = false;
  int exit_status = -1;
};

// Makes the user, and with it the backend, for one test.
struct ContractBackend {
  std::string name;
  std::function<std::unique_ptr<ContractUser>()> make;
};

inline void PrintTo(const ContractBackend& backend, std::ostream* out) {
  *out << backend.name;
}

// The backends this test binary runs the contract on.
std::vector<ContractBackend> ContractBackends();
