// The user of the Win32 backend's tests (the contract, tests/win32/win32_contract.cpp, and the
// random sessions, tests/sessions), in the test's own process under wine. The user acts through
// SendInput as a person at the keyboard and mouse would: the system queues the keys and clicks
// for whichever window has the focus or lies under the pointer, and the window's thread takes
// them from its queue. Another top-level window takes the activation; the close box is clicked
// on the caption.
//
// The test is the window's thread and turns its loop itself: after each action it runs the
// queue until the action's input has been taken from it (a thread hook counts the messages),
// then until the queue is empty, posted work included; every wait is bounded. Boxes are answered
// from inside their own modal loop, by a thread timer started when one activates. The backend
// under test is the real one, except that it names the executable as the other tiers do, lets
// the user turn the loop, and records the end of the process instead of ending the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract_boxes.h"
#include "contract_user.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/win32/utf16.h"
#include "widgets/win32/win32.h"
#include "win_input.h"

namespace win32_test {

using widgets::win32::HandleOf;

constexpr DWORD kWaitMs = 10000;

using Win32TestBackend = ContractNativeBackend<widgets::win32::Backend>;

inline std::wstring WindowText(HWND w) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

inline std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

inline void Send(std::vector<INPUT> inputs) {
  if (!win_input::Send(std::move(inputs))) {
    ADD_FAILURE() << "SendInput refused the input, error " << GetLastError();
  }
}

// Presses the modifiers, then the key, and lets go of all in reverse.
inline void Chord(WORD key, widgets::ShiftState shift) {
  std::vector<WORD> keys;
  if (shift.shift) keys.push_back(VK_SHIFT);
  if (shift.ctrl) keys.push_back(VK_CONTROL);
  if (shift.alt) keys.push_back(VK_MENU);
  keys.push_back(key);
  Send(win_input::ChordInputs(keys));
}

class Win32User : public SessionUser {
 public:
  Win32User() {
    current_ = this;
    backend_.turn_loop = [this] {
      if (!WaitUntil([&] { return Active(); })) ADD_FAILURE() << "the window never took the focus";
    };
    const DWORD thread = GetCurrentThreadId();
    message_hook_ = SetWindowsHookExW(WH_GETMESSAGE, &OnGetMessage, nullptr, thread);
    activate_hook_ = SetWindowsHookExW(WH_CBT, &OnCbt, nullptr, thread);
  }
  ~Win32User() override {
    if (answering_) KillTimer(nullptr, answering_);
    UnhookWindowsHookEx(activate_hook_);
    UnhookWindowsHookEx(message_hook_);
    if (other_) DestroyWindow(other_);
    current_ = nullptr;
  }

  widgets::Backend& GetBackend() override { return backend_; }

  // A character of the layout's keys is typed with its key (and Shift); any other, a control
  // character included, comes as text from no key (KEYEVENTF_UNICODE), as an input method
  // gives it.
  void Type(std::string_view text) override {
    for (const wchar_t c : widgets::win32::Widen(std::string(text))) {
      if (!ReadyForKeys()) return;
      const SHORT scan = c >= 0x20 && c < 0x7f ? VkKeyScanW(c) : SHORT{-1};
      if (scan != -1 && (scan & 0x600) == 0) {
        const int keys = keys_ + ((scan & 0x100) ? 4 : 2);
        Chord(static_cast<WORD>(scan & 0xff), {.shift = (scan & 0x100) != 0});
        Handled(keys_, keys, "keys");
      } else {
        const int keys = keys_ + 2;
        Send(win_input::CharacterInputs(std::wstring(1, c)));
        Handled(keys_, keys, "keys");
      }
    }
  }

  void Press(widgets::KeyCode key, widgets::ShiftState shift) override {
    if (!ReadyForKeys()) return;
    const int keys = keys_ + 2 * (1 + shift.shift + shift.ctrl + shift.alt);
    // Our key codes are Windows' virtual keys.
    Chord(static_cast<WORD>(key), shift);
    Handled(keys_, keys, "keys");
  }

  // A field is clicked inside its text area, to the right of its text; a check box on its box.
  void Click(widgets::Control& control) override {
    if (!Live() || !control.Peer()) return;
    const HWND hwnd = HandleOf(*control.Peer());
    // Clicking into a window activates it.
    if (!Active()) Activate();
    RECT r{};
    GetWindowRect(hwnd, &r);
    LONG x = (r.left + r.right) / 2;
    if (dynamic_cast<widgets::Edit*>(&control)) x = r.right - 6;
    if (dynamic_cast<widgets::CheckBox*>(&control))
      x = r.left + std::min(8L, (r.right - r.left) / 2);
    const int buttons = buttons_;
    const std::size_t boxes = boxes_.Shown().size();
    ClickAt({x, (r.top + r.bottom) / 2});
    // A box that the press brought up takes the mouse: the system drops the release, meant for
    // the window the box has disabled, unless the box's own answer was a click.
    const bool handled = WaitUntil([&] {
      if (answering_) return false;
      return buttons_ >= buttons + 2 || (buttons_ > buttons && boxes_.Shown().size() > boxes);
    });
    if (!handled) ADD_FAILURE() << "never handled: the click";
    Drain();
  }

  // A window of another program takes the activation.
  void Deactivate() override {
    if (!Live()) return;
    if (!other_) {
      other_ = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE | WS_BORDER, 500, 500,
                               40, 40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    deactivated_ = true;
    SetForegroundWindow(other_);
    if (!WaitUntil([&] { return !Active(); })) ADD_FAILURE() << "the window stayed active";
  }

  void Activate() override {
    if (!Live()) return;
    deactivated_ = false;
    if (!WaitUntil([&] {
          if (!Active()) SetForegroundWindow(backend_.MainWindow());
          return Active();
        })) {
      ADD_FAILURE() << "the window did not take the focus";
    }
  }

  // A click on the close box of the window's caption.
  void Close() override {
    if (!Live() || !backend_.MainWindow()) return;
    if (!Active()) Activate();
    const int buttons = buttons_;
    ClickCloseBox(backend_.MainWindow());
    Handled(buttons_, buttons + 2, "the click on the close box");
  }

  void Pump() override { Drain(); }

  void Answer(contract::Answer answer) override { boxes_.Queue(answer); }
  std::vector<contract::ShownBox> Shown() override { return boxes_.Shown(); }

  // Through the clipboard and Shift+Insert, which the edit pastes on without a character.
  void Paste(std::string_view text) override {
    if (!ReadyForKeys()) return;
    if (!win_input::PutOnClipboard(widgets::win32::Widen(std::string(text)))) {
      ADD_FAILURE() << "the clipboard took no text, error " << GetLastError();
    }
    Press(widgets::keys::kInsert, {.shift = true});
  }
  // End, Shift+Home, Delete.
  void Clear() override {
    if (!ReadyForKeys() || !dynamic_cast<widgets::Edit*>(Focused())) return;
    Press(widgets::keys::kEnd, {});
    Press(widgets::keys::kHome, {.shift = true});
    Press(widgets::keys::kDelete, {});
  }
  void AnswerWith(std::function<contract::Answer(const contract::ShownBox&)> decide) override {
    boxes_.decide = std::move(decide);
  }
  bool WindowActive() override {
    if (!dispatching_ && Live()) WaitUntil([&] { return deactivated_ || Active(); });
    return Active();
  }

  // Read from the test itself, the state is read once the window has settled; from inside a
  // handler, as it stands.
  widgets::Control* Focused() override {
    if (!dispatching_ && Live()) WaitUntil([&] { return deactivated_ || Active(); });
    if (!Active()) return nullptr;
    return backend_.ControlOf(GetFocus());
  }

  std::string Selected(widgets::Edit& edit) override {
    const HWND hwnd = HandleOf(*edit.Peer());
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = WindowText(hwnd);
    if (end <= start || end > text.size()) return {};
    return widgets::win32::Narrow(text.substr(start, end - start));
  }

  bool Exited() override { return backend_.exited; }
  int ExitStatus() override { return backend_.exit_status; }

 private:
  bool Live() const { return !backend_.exited; }

  bool Active() const {
    const HWND main = backend_.MainWindow();
    return main && GetForegroundWindow() == main && GetActiveWindow() == main;
  }

  // Keys go to the window that has the focus; after a box the window gets it back first. A
  // window that another program has taken the activation from hears nothing.
  bool ReadyForKeys() {
    if (!Live()) return false;
    if (!deactivated_ && !WaitUntil([&] { return Active(); })) {
      ADD_FAILURE() << "the window did not get the focus back";
    }
    return Active();
  }

  // Runs what is in the thread's queue, posted work included, until it is empty.
  void Drain() {
    MSG msg;
    for (int round = 0; round < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
      if (msg.message == WM_QUIT) continue;  // the application's end: the test turns the loop
      ++dispatching_;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      --dispatching_;
    }
  }

  // Waits until the action's input has been taken from the queue (count has reached target)
  // and everything it brought has run.
  void Handled(const int& count, int target, const char* what) {
    if (!WaitUntil([&] { return count >= target && !answering_; })) {
      ADD_FAILURE() << "never handled: " << what;
    }
    Drain();
  }

  // Polls done, running the queue in between, for at most kWaitMs.
  bool WaitUntil(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + kWaitMs;
    for (;;) {
      Drain();
      if (done()) return true;
      if (GetTickCount64() > deadline) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

  static void ClickAt(POINT screen) {
    Send({win_input::PointerTo(screen), win_input::LeftButton(false), win_input::LeftButton(true)});
  }

  static void ClickCloseBox(HWND w) {
    if (const std::optional<POINT> box = win_input::CloseBoxPoint(w, kWaitMs)) {
      ClickAt(*box);
    } else {
      ADD_FAILURE() << "the window has no close box";
    }
  }

  // Every key and button message the thread takes from its queue, in any loop (a box's modal
  // one, or the caption's while the close box is held, included).
  // Callbacks are __stdcall on i686, which a lambda does not convert to.
  static BOOL CALLBACK CollectChild(HWND child, LPARAM out) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(child);
    return TRUE;
  }

  static LRESULT CALLBACK OnGetMessage(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HC_ACTION && wparam == PM_REMOVE && current_) {
      switch (reinterpret_cast<const MSG*>(lparam)->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
          ++current_->keys_;
          break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
          ++current_->buttons_;
          break;
        default:
          break;
      }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  // A box activating: once it is in the foreground, it is read and answered.
  static LRESULT CALLBACK OnCbt(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_ACTIVATE && current_) {
      const auto window = reinterpret_cast<HWND>(wparam);
      if (ClassOf(window) == L"#32770") current_->BoxShown(window);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  void BoxShown(HWND box) {
    box_ = box;
    box_deadline_ = GetTickCount64() + kWaitMs;
    if (!answering_) answering_ = SetTimer(nullptr, 0, 5, &Win32User::TryAnswer);
  }

  static void CALLBACK TryAnswer(HWND, UINT, UINT_PTR, DWORD) {
    Win32User* self = current_;
    if (!self) return;
    const HWND box = self->box_;
    if (!IsWindow(box) || !IsWindowVisible(box)) {
      ADD_FAILURE() << "the box went before it was answered";
    } else if (GetForegroundWindow() != box || !GetDlgItem(box, IDOK)) {
      if (GetTickCount64() < self->box_deadline_) return;
      ADD_FAILURE() << "the box never took the focus";
      PostMessageW(box, WM_CLOSE, 0, 0);
    } else {
      self->AnswerBox(box);
    }
    KillTimer(nullptr, self->answering_);
    self->answering_ = 0;
  }

  // What the box shows: its caption, its text, its icon and its buttons.
  static contract::ShownBox Read(HWND dialog) {
    contract::ShownBox box;
    box.caption = widgets::win32::Narrow(WindowText(dialog));
    box.buttons = GetDlgItem(dialog, IDCANCEL) ? widgets::MessageBoxButtons::kOkCancel
                                               : widgets::MessageBoxButtons::kOk;
    std::vector<HWND> children;
    EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
      if (!IsWindowVisible(child) || ClassOf(child) != L"Static") continue;
      if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        box.icon = widgets::MessageBoxIcon::kError;
      } else if (const std::wstring text = WindowText(child); !text.empty()) {
        box.text += widgets::win32::Narrow(text);
      }
    }
    return box;
  }

  static void ClickCentre(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  // The box's buttons clicked, its keys pressed, its close box clicked.
  class Hands : public contract::BoxHands {
   public:
    explicit Hands(HWND dialog) : dialog_(dialog) {}
    void ClickOk() override { ClickCentre(GetDlgItem(dialog_, IDOK)); }
    void ClickCancel() override { ClickCentre(GetDlgItem(dialog_, IDCANCEL)); }
    void PressEnter() override { Chord(VK_RETURN, {}); }
    void PressEscape() override { Chord(VK_ESCAPE, {}); }
    void ClickCloseBox() override { Win32User::ClickCloseBox(dialog_); }

   private:
    HWND dialog_;
  };

  void AnswerBox(HWND dialog) {
    Hands hands(dialog);
    boxes_.Give(Read(dialog), hands);
  }

  static inline Win32User* current_ = nullptr;

  Win32TestBackend backend_;
  HHOOK message_hook_ = nullptr;
  HHOOK activate_hook_ = nullptr;
  contract::BoxAnswers boxes_;
  HWND box_ = nullptr;
  ULONGLONG box_deadline_ = 0;
  UINT_PTR answering_ = 0;
  // Input the thread has taken from its queue.
  int keys_ = 0;
  int buttons_ = 0;
  // The user took the activation elsewhere on purpose.
  bool deactivated_ = false;
  // Messages being handled: a read from inside a handler sees the state as it stands.
  int dispatching_ = 0;
  HWND other_ = nullptr;
};

}  // namespace win32_test
