// The contract on the Win32 backend, under wine, and what the backend adds to it (the
// updates of an event held back to its end). The user acts through SendInput as a person
// at the keyboard and mouse would: the system queues the keys and clicks for whichever window
// has the focus or lies under the pointer, and the window's thread takes them from its queue.
// Another top-level window takes the activation; the close box is clicked on the caption.
// Runs on a display and in a wine prefix of its own (tests/e2e/run-under-wine).
//
// The test is the window's thread and turns its loop itself: after each action it runs the
// queue until the action's input has been taken from it (a thread hook counts the messages),
// then until the queue is empty, posted work included; every wait is bounded. Boxes are answered
// from inside their own modal loop, by a thread timer started when one activates. The backend
// under test is the real one, except that it names the executable as the other tiers do, lets
// the user turn the loop, and records the end of the process instead of ending the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract_form.h"
#include "contract_user.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/message_box.h"
#include "widgets/win32/win32.h"

namespace {

using BoxAnswer = widgets::headless::Answer;
using widgets::headless::ShownBox;
using widgets::win32::HandleOf;

constexpr DWORD kWaitMs = 10000;

using TestBackend = ContractNativeBackend<widgets::win32::Backend>;

std::wstring WindowText(HWND w) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

bool IsExtendedKey(WORD vk) {
  switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0u) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0u);
  return in;
}

void Send(std::vector<INPUT> inputs) {
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size())
    ADD_FAILURE() << "SendInput refused the input, error " << GetLastError();
}

// Presses the modifiers, then the key, and lets go of all in reverse.
void Chord(WORD key, widgets::ShiftState shift) {
  std::vector<WORD> held;
  if (shift.shift) held.push_back(VK_SHIFT);
  if (shift.ctrl) held.push_back(VK_CONTROL);
  if (shift.alt) held.push_back(VK_MENU);
  std::vector<INPUT> in;
  for (WORD vk : held) in.push_back(KeyInput(vk, false));
  in.push_back(KeyInput(key, false));
  in.push_back(KeyInput(key, true));
  for (auto vk = held.rbegin(); vk != held.rend(); ++vk) in.push_back(KeyInput(*vk, true));
  Send(in);
}

class Win32User : public ContractUser {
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

  void Type(std::string_view text) override {
    for (char c : text) {
      if (!ReadyForKeys()) return;
      const SHORT scan = VkKeyScanW(static_cast<wchar_t>(static_cast<unsigned char>(c)));
      if (scan == -1) {
        ADD_FAILURE() << "no key types " << c;
        return;
      }
      const int keys = keys_ + ((scan & 0x100) ? 4 : 2);
      Chord(static_cast<WORD>(scan & 0xff), {.shift = (scan & 0x100) != 0});
      Handled(keys_, keys, "keys");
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
    ClickAt({x, (r.top + r.bottom) / 2});
    Handled(buttons_, buttons + 2, "the click");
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

  void Answer(BoxAnswer answer) override { answers_.push_back(answer); }
  std::vector<ShownBox> Shown() override { return shown_; }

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
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Rounded up, so that scaling back (n * size >> 16) lands on the pixel itself.
    move.mi.dx = static_cast<LONG>((static_cast<LONGLONG>(screen.x) * 65536 + w - 1) / w);
    move.mi.dy = static_cast<LONG>((static_cast<LONGLONG>(screen.y) * 65536 + h - 1) / h);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({move, down, up});
  }

  // Where the window itself says its close box is: scanned along the middle of its caption.
  static void ClickCloseBox(HWND w) {
    TITLEBARINFO info{};
    info.cbSize = sizeof(info);
    GetTitleBarInfo(w, &info);
    const RECT& bar = info.rcTitleBar;
    const LONG y = (bar.top + bar.bottom) / 2;
    for (LONG x = bar.right - 1; x > bar.left; --x) {
      if (SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        ClickAt({x - 2, y});
        return;
      }
    }
    ADD_FAILURE() << "the window has no close box";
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
  static ShownBox Read(HWND dialog) {
    ShownBox box;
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

  void AnswerBox(HWND dialog) {
    ShownBox box = Read(dialog);
    box.answer = BoxAnswer::kClickOk;
    if (!answers_.empty()) {
      box.answer = answers_.front();
      answers_.erase(answers_.begin());
    }
    shown_.push_back(box);
    switch (box.answer) {
      case BoxAnswer::kClickOk:
        ClickCentre(GetDlgItem(dialog, IDOK));
        break;
      case BoxAnswer::kClickCancel: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel) {
          ADD_FAILURE() << "Cancel answered to a box without Cancel: " << box.text;
          cancel = GetDlgItem(dialog, IDOK);
        }
        ClickCentre(cancel);
        break;
      }
      case BoxAnswer::kEnter:
        Chord(VK_RETURN, {});
        break;
      case BoxAnswer::kEscape:
        Chord(VK_ESCAPE, {});
        break;
      case BoxAnswer::kCloseButton:
        ClickCloseBox(dialog);
        break;
    }
  }

  static inline Win32User* current_ = nullptr;

  TestBackend backend_;
  HHOOK message_hook_ = nullptr;
  HHOOK activate_hook_ = nullptr;
  std::vector<BoxAnswer> answers_;
  std::vector<ShownBox> shown_;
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

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"win32", [] { return std::make_unique<Win32User>(); }}};
}

namespace {

// Every text written to a window of this thread (WM_SETTEXT), by window.
std::vector<HWND> g_written;
HWND g_watched = nullptr;
std::wstring g_shown_under_box;

// What the field shows while the box is up, read once by a timer of the box's loop (a __stdcall
// callback on i686, which a lambda does not convert to).
void CALLBACK ReadWatchedUnderBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_shown_under_box = WindowText(g_watched);
}

LRESULT CALLBACK OnCallWndProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lparam)->message == WM_SETTEXT) {
    g_written.push_back(reinterpret_cast<const CWPSTRUCT*>(lparam)->hwnd);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The Win32 backend holds an event's changes back and applies them when it ends: the handlers
// read back what they wrote, each window is written once with the last text, and a box that a
// handler shows stands over what the handler wrote before it (read from inside the box's own
// loop, by a thread timer).
TEST(Win32Updates, AnEventWritesEachWindowOnceAndABoxShowsWhatCameBeforeIt) {
  Win32User user;
  widgets::Application app(user.GetBackend());
  contract::TestForm* form = nullptr;
  app.Initialize();
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  app.Run();
  const HWND inner = HandleOf(*form->inner->Peer());
  const HWND outer = HandleOf(*form->outer->Peer());
  g_watched = inner;
  std::string read_back;
  form->on_done = [&] {
    for (const char* text : {"1", "12", "123"}) form->inner->SetText(text);
    form->outer->SetText("a");
    read_back = form->inner->Text();
    SetTimer(nullptr, 0, 1, ReadWatchedUnderBox);
    widgets::ShowMessage("over the field");
    form->inner->SetText("4");
    form->inner->SetText("45");
  };
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, OnCallWndProc, nullptr, GetCurrentThreadId());
  user.Press(widgets::keys::kEnter, {});
  UnhookWindowsHookEx(hook);

  ASSERT_EQ(user.Shown().size(), 1u);
  EXPECT_EQ(read_back, "123");
  EXPECT_EQ(g_shown_under_box, L"123");
  EXPECT_EQ(WindowText(inner), L"45");
  EXPECT_EQ(WindowText(outer), L"a");
  EXPECT_EQ(std::count(g_written.begin(), g_written.end(), inner), 2);  // before and after the box
  EXPECT_EQ(std::count(g_written.begin(), g_written.end(), outer), 1);
}

}  // namespace
