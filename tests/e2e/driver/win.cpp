/*
 * Drives a launched program from outside its process. App starts it with CreateProcessW, takes its
 * frontmost visible window that has no owner and is not of class #32770 as the main window, and
 * records itself in g_current_app so a failure report can reach it. The readers (ClassOf, TextOf,
 * IsChecked, RectIn, Descendants) and the input helpers (ClickAt, Key, Type) do their waiting
 * through WaitUntil, which polls a predicate against a GetTickCount64 deadline. Questions that
 * only the program's own thread can answer go through AskProbe, which hooks that thread with the
 * probe DLL and waits for a registered reply message. Failures are recorded with ADD_FAILURE and
 * the run goes on, except where Abort or REQUIRE_TRUE is used.
 */
#include "win.h"

#include <commctrl.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "check.h"
#include "probe_protocol.h"
#include "win_input.h"

namespace e2e {
namespace {

// Set by the App constructor once CreateProcessW succeeds, and cleared by an App's destructor only
// if it still points to that App, so destroying an earlier App never clears a later one.
const App* g_current_app = nullptr;

// Enumeration callbacks are __stdcall on i686, which a lambda does not convert to.
BOOL CALLBACK CollectWindow(HWND w, LPARAM found) {
  // found carries the address of the caller's vector; returning TRUE keeps the enumeration going
  // through every window, for both EnumWindows and EnumChildWindows.
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(w);
  return TRUE;
}

// The visible top-level windows of a process, front to back.
std::vector<HWND> VisibleTopLevelWindows(DWORD pid) {
  std::vector<HWND> all;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  // Windows of other processes and hidden ones are dropped after enumeration; erase_if keeps the
  // remaining order, so the first element is the frontmost window of the process.
  std::erase_if(all, [&](HWND w) {
    DWORD owner_pid = 0;
    GetWindowThreadProcessId(w, &owner_pid);
    return owner_pid != pid || !IsWindowVisible(w);
  });
  return all;
}

void SendKeys(const std::vector<INPUT>& keys) {
  // The error code is read from GetLastError right after win_input::Send, so nothing may call the
  // system in between.
  if (!win_input::Send(keys)) {
    ADD_FAILURE() << "SendInput refused the keys, error " + Show(GetLastError());
  }
}

}  // namespace

bool WaitUntil(const std::function<bool()>& pred, DWORD timeout_ms) {
  // The deadline is computed once: with the default kWaitMs of 15000 and a start tick of 1000,
  // polling stops at tick 16000.
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    if (pred()) return true;
    // After the deadline the predicate gets one last call, so a condition that became true during
    // the final 10 ms sleep still counts; a timeout of 0 checks twice and never sleeps.
    if (GetTickCount64() >= deadline) return pred();
    Sleep(10);
  }
}

std::wstring ClassOf(HWND w) {
  // GetClassNameW truncates names longer than 255 characters; if it fails, the zeroed buffer
  // yields an empty string.
  wchar_t buf[256] = {};
  GetClassNameW(w, buf, 256);
  return buf;
}

std::wstring TextOf(HWND w) {
  DWORD_PTR len = 0;
  // With SMTO_ABORTIFHUNG the call returns zero when the target thread is hung or does not answer
  // within kWaitMs, so a stuck program shows as a failure and a marker text instead of blocking
  // the driver.
  if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &len)) {
    ADD_FAILURE() << "WM_GETTEXTLENGTH got no answer from the window";
    return L"<no answer>";
  }
  // One extra slot holds the terminating null that WM_GETTEXT writes; the length from
  // WM_GETTEXTLENGTH may be larger than the text actually copied.
  std::wstring buf(len + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()),
                           SMTO_ABORTIFHUNG, kWaitMs, &got)) {
    ADD_FAILURE() << "WM_GETTEXT got no answer from the window";
    return L"<no answer>";
  }
  // got counts the characters copied, without the null; the string is cut to that count, or to
  // size minus one if got were ever that large. For a length of 5 the buffer holds 6, and a copy
  // of 5 leaves exactly five characters.
  buf.resize(got < buf.size() ? got : buf.size() - 1);
  return buf;
}

LONG_PTR StyleOf(HWND w) {
  return GetWindowLongPtrW(w, GWL_STYLE);
}
int IdOf(HWND w) {
  return GetDlgCtrlID(w);
}

bool IsChecked(HWND w) {
  DWORD_PTR state = 0;
  // On a timeout state stays 0 and the box reads as unchecked after the failure is recorded;
  // BST_INDETERMINATE also reads as unchecked.
  if (!SendMessageTimeoutW(w, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &state)) {
    ADD_FAILURE() << "BM_GETCHECK got no answer from the box";
  }
  return state == BST_CHECKED;
}

std::wstring AccessibleNameOf(HWND w) {
  // Once for the driver's thread, which is the only one asking.
  static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) ADD_FAILURE() << "CoInitializeEx failed";
  IAccessible* accessible = nullptr;
  if (const HRESULT hr =
          AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                     reinterpret_cast<void**>(&accessible));
      FAILED(hr)) {
    ADD_FAILURE() << "AccessibleObjectFromWindow failed with " +
                         Show(static_cast<unsigned long>(hr));
    return L"<no accessible object>";
  }
  // CHILDID_SELF in a VT_I4 variant asks for the name of the object itself rather than one of its
  // children.
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring out;
  // Only S_OK together with a non-null BSTR fills out; S_FALSE or an error leaves it empty.
  if (accessible->get_accName(self, &name) == S_OK && name) out = name;
  // SysFreeString accepts a null BSTR, so this runs whether or not a name came back.
  SysFreeString(name);
  accessible->Release();
  return out;
}

RECT RectIn(HWND ref, HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  // The RECT's two corner POINTs are mapped from screen coordinates into ref's client area: a
  // window at (110, 220, 160, 240) on screen with ref's client origin at (100, 200) gives (10, 20,
  // 60, 40).
  MapWindowPoints(HWND_DESKTOP, ref, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<HWND> Descendants(HWND root, const wchar_t* cls) {
  std::vector<HWND> found;
  // EnumChildWindows reaches all descendants, not only direct children.
  EnumChildWindows(root, CollectWindow, reinterpret_cast<LPARAM>(&found));
  // With cls null nothing is filtered; otherwise the class must match exactly, case included.
  if (cls) std::erase_if(found, [&](HWND w) { return ClassOf(w) != cls; });
  return found;
}

Rect ToRect(const RECT& r) {
  // Edge coordinates become origin and size: (10, 20, 60, 40) gives left 10, top 20, width 50,
  // height 20.
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void PrintTo(const Rect& r, std::ostream* out) {
  *out << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}

void BringToFront(HWND w) {
  // Without a window manager the X11 driver lets any process take the foreground.
  const bool ok = WaitUntil([&] {
    if (GetForegroundWindow() == w) return true;
    SetForegroundWindow(w);
    return GetForegroundWindow() == w;
  });
  if (!ok) ADD_FAILURE() << "the window did not come to the foreground";
}

void ClickAt(POINT screen) {
  // The pointer is moved on its own first, and the button events follow only after the wait, so a
  // click is not sent while the pointer is still on its way.
  win_input::Send({win_input::PointerTo(screen)});
  const bool arrived = WaitUntil([&] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == screen.x && p.y == screen.y;
  });
  // A pointer that did not arrive is reported with both positions; the button events are sent
  // afterwards either way.
  if (!arrived) {
    POINT p{};
    GetCursorPos(&p);
    ADD_FAILURE() << "the pointer went to (" + Show(p.x) + ", " + Show(p.y) + ") instead of (" +
                         Show(screen.x) + ", " + Show(screen.y) + ")";
  }
  win_input::Send({win_input::LeftButton(false), win_input::LeftButton(true)});
}

void ClickClient(HWND w, POINT client) {
  // client is a copy, so converting it to screen coordinates in place leaves the caller's point
  // untouched.
  ClientToScreen(w, &client);
  ClickAt(client);
}

void Click(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  // Integer division picks the centre: a rectangle from (100, 50) to (201, 81) is clicked at (150,
  // 65).
  ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void Key(WORD vk) {
  SendKeys({win_input::KeyInput(vk, false), win_input::KeyInput(vk, true)});
}

void Chord(std::initializer_list<WORD> keys) {
  SendKeys(win_input::ChordInputs(keys));
}

void Type(const std::wstring& text) {
  for (wchar_t c : text) {
    // For the current keyboard layout, VkKeyScanW gives the virtual key in the low byte and the
    // shift state in the high byte, or -1 when no key produces the character.
    const SHORT scan = VkKeyScanW(c);
    if (scan == -1) {
      // A character that no key produces goes to win_input as character input instead of key
      // strokes.
      SendKeys(win_input::CharacterInputs(std::wstring(1, c)));
      continue;
    }
    const WORD vk = static_cast<WORD>(scan & 0xff);
    // Only bit 0 of the shift state, the Shift flag, adds key events here; upper-case 'A' on a US
    // layout gives 0x0141, so vk 0x41 is wrapped in a Shift press and release.
    const int shift = (scan >> 8) & 0xff;
    std::vector<INPUT> in;
    if (shift & 1) in.push_back(win_input::KeyInput(VK_SHIFT, false));
    in.push_back(win_input::KeyInput(vk, false));
    in.push_back(win_input::KeyInput(vk, true));
    if (shift & 1) in.push_back(win_input::KeyInput(VK_SHIFT, true));
    // Each character is its own batch, so Shift is released before the next character starts.
    SendKeys(in);
  }
}

void SetClipboardText(const std::wstring& text) {
  // PutOnClipboard is retried every 10 ms until it succeeds or kWaitMs passes.
  const bool put = WaitUntil([&] { return win_input::PutOnClipboard(text); });
  REQUIRE_TRUE(put);
}

void PrintTo(const DialogButton& b, std::ostream* out) {
  *out << "{" << b.id << ", " << Show(b.text) << "}";
}

MessageBoxView ReadMessageBox(HWND dialog) {
  MessageBoxView v;
  v.owner = GetWindow(dialog, GW_OWNER);
  v.caption = TextOf(dialog);
  // Hidden children are skipped, so texts and buttons are collected in enumeration order and only
  // when visible.
  for (HWND w : Descendants(dialog)) {
    if (!IsWindowVisible(w)) continue;
    const std::wstring cls = ClassOf(w);
    if (cls == L"Static") {
      // SS_TYPEMASK isolates the static's type bits; an icon static only sets has_icon and its
      // text is not collected, and statics with empty text are dropped.
      if ((StyleOf(w) & SS_TYPEMASK) == SS_ICON) {
        v.has_icon = true;
      } else if (std::wstring t = TextOf(w); !t.empty()) {
        v.texts.push_back(t);
      }
    } else if (cls == L"Button") {
      v.buttons.push_back({IdOf(w), TextOf(w)});
    }
  }
  return v;
}

void PressDialogButton(HWND dialog, int id) {
  // Nothing waits here; callers learn that the box closed through WaitForNoDialog or BackToMain.
  PostMessageW(dialog, TDM_CLICK_BUTTON, static_cast<WPARAM>(id), 0);
}

void ClickCloseBox(HWND w) {
  // Finding the point may take up to kWaitMs; the window is brought to the front only once a point
  // was found, and the click goes to that screen point.
  const std::optional<POINT> box = win_input::CloseBoxPoint(w, kWaitMs);
  if (!box) {
    ADD_FAILURE() << "the window has no close box";
    return;
  }
  BringToFront(w);
  ClickAt(*box);
}

App::App(const std::wstring& exe) {
  // The path is quoted so one with spaces stays a single argument; cmdline has to be a writable
  // buffer because CreateProcessW may modify it.
  std::wstring cmdline = L"\"" + exe + L"\"";
  // The working directory is everything up to and including the last slash or backslash; a bare
  // name gives npos + 1 = 0, an empty dir, and so the driver's own directory is inherited.
  std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (!CreateProcessW(exe.c_str(), cmdline.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      dir.empty() ? nullptr : dir.c_str(), &si, &process_)) {
    Abort(__FILE__, __LINE__,
          "CreateProcess failed for " + Show(exe) + ", error " + Show(GetLastError()));
  }
  // Recorded only once the process exists, so a failure report from here on can dump its windows.
  g_current_app = this;
  // Waits until the program first waits for input with an empty queue, or kLaunchMs passes; the
  // result is not checked, and the window search below decides.
  WaitForInputIdle(process_.hProcess, kLaunchMs);
  const bool shown = WaitUntil(
      [&] {
        // Reset on each poll, so main_ ends as the frontmost visible window of the process that is
        // unowned and not a #32770 dialog.
        main_ = nullptr;
        for (HWND w : VisibleTopLevelWindows(process_.dwProcessId)) {
          if (!GetWindow(w, GW_OWNER) && ClassOf(w) != L"#32770") {
            main_ = w;
            break;
          }
        }
        // The wait also ends when the process has exited, so a crash at start is reported at once
        // instead of after kLaunchMs, and shown then tells the two cases apart.
        return main_ != nullptr || !Running();
      },
      kLaunchMs);
  if (!main_) {
    DWORD code = 0;
    // For a process that is still running this yields STILL_ACTIVE, which the message calls its
    // state; the code is printed as eight hex digits.
    GetExitCodeProcess(process_.hProcess, &code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(code));
    Abort(__FILE__, __LINE__,
          std::string(shown ? "the program ended before showing a window, exit code "
                            : "no window within the launch time; state ") +
              hex + (code == 0xc0000135 ? " (a DLL it needs was not found)" : ""));
  }
  // The window is shown from inside the start-up; wait for the loop to take over.
  WaitForInputIdle(process_.hProcess, kWaitMs);
  // Tests send input to the foreground thread, so the main window is made foreground before the
  // constructor returns.
  BringToFront(main_);
}

App::~App() {
  // A program still running is ended with exit code 1 and given up to kWaitMs to go away; both
  // handles from CreateProcessW are then closed, whether it was running or not.
  if (Running()) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, kWaitMs);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  if (g_current_app == this) g_current_app = nullptr;
}

HWND App::Focused() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // GetWindowThreadProcessId names the thread that owns main_; if that thread's GUI state cannot
  // be read the result is null, and hwndFocus is itself null when the thread has no focus window.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::vector<HWND> App::Dialogs() const {
  std::vector<HWND> found = VisibleTopLevelWindows(process_.dwProcessId);
  // Only windows of the dialog class #32770 are kept, owned or unowned, still front to back.
  std::erase_if(found, [](HWND w) { return ClassOf(w) != L"#32770"; });
  return found;
}

HWND App::WaitForDialog(DWORD timeout_ms) const {
  std::vector<HWND> found;
  // found is assigned inside the predicate so the last poll's list survives the wait; a timeout
  // leaves it as the last, empty, result.
  WaitUntil([&] { return !(found = Dialogs()).empty(); }, timeout_ms);
  if (found.empty()) Abort(__FILE__, __LINE__, "no message box appeared");
  // More than one dialog is recorded as a failure, but the frontmost is still returned so the
  // scenario can go on.
  if (found.size() != 1) ADD_FAILURE() << Show(found.size()) + " message boxes at once";
  return found[0];
}

bool App::WaitForNoDialog(DWORD timeout_ms) const {
  return WaitUntil([&] { return Dialogs().empty(); }, timeout_ms);
}

void App::BackToMain() const {
  // Each step is checked before the next: no dialog, then foreground, then a focus window below
  // main_ (IsChild accepts any descendant, but not main_ itself).
  if (!WaitForNoDialog()) Abort(__FILE__, __LINE__, "the message box did not close");
  BringToFront(main_);
  const bool focused = WaitUntil([&] {
    const HWND f = Focused();
    return f && IsChild(main_, f);
  });
  if (!focused) {
    Abort(__FILE__, __LINE__, "the focus did not come back to the window's controls");
  }
}

bool App::Running() const {
  // A zero timeout only polls: WAIT_TIMEOUT means the process handle is not yet signalled, so the
  // process is alive.
  return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> App::WaitForExit(DWORD timeout_ms) const {
  // A timeout or a failed wait gives nullopt; otherwise the process has ended and its exit code is
  // returned.
  if (WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

void App::Dump() const {
  // An ended process has no windows to show, so only a note is printed.
  if (!Running()) {
    std::printf("  (the program has ended)\n");
    return;
  }
  // Each line is indented two spaces per level, every rect is relative to main_'s client area
  // (dialogs included), and each Button costs a BM_GETCHECK round trip for its check state.
  auto line = [&](HWND w, int depth) {
    const Rect r = ToRect(RectIn(main_, w));
    const std::wstring cls = ClassOf(w);
    std::printf("  %*s%p %s %s style=%08llx id=%d%s%s text=%s\n", depth * 2, "",
                static_cast<void*>(w), Narrow(cls).c_str(), Show(r).c_str(),
                static_cast<unsigned long long>(StyleOf(w)), IdOf(w),
                IsWindowVisible(w) ? "" : " hidden",
                cls == L"Button" ? (IsChecked(w) ? " checked" : " unchecked") : "",
                Show(TextOf(w)).c_str());
  };
  const std::vector<HWND> tops = VisibleTopLevelWindows(process_.dwProcessId);
  std::printf("  window state (rects in the main window's client coordinates), focus %p:\n",
              static_cast<void*>(Focused()));
  for (HWND top : tops) {
    line(top, 0);
    for (HWND child : Descendants(top)) {
      int depth = 0;
      // depth counts parents from child up to top, so a direct child of top is at depth 1 and its
      // own child at depth 2.
      for (HWND p = child; p && p != top; p = GetParent(p)) ++depth;
      line(child, depth);
    }
  }
  // stdout is flushed so the dump is out even if the process ends right after.
  std::fflush(stdout);
}

namespace {

// Sets the probe's hook on w's thread, posts it `query` with this thread to answer, and
// returns the answer posted back as `reply`, if one comes in time.
std::optional<MSG> AskProbe(HWND w, const wchar_t* query_name, const wchar_t* reply_name) {
  // The probe DLL is looked for next to the driver's own executable; a longer path is truncated to
  // the buffer.
  wchar_t self[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  std::wstring dll = self;
  dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + L"quillet_e2e_probe.dll";
  // The driver loads the DLL itself so that GetProcAddress can give the hook procedure and
  // SetWindowsHookExW can load the same module into the target thread's process.
  HMODULE module = LoadLibraryW(dll.c_str());
  if (!module) {
    ADD_FAILURE() << "cannot load " + Show(dll) + ", error " + Show(GetLastError());
    return std::nullopt;
  }
  auto proc = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(module, "QuilletE2EProbe")));
  // RegisterWindowMessageW returns the same number for the same name in every process, which is
  // how the query and reply are agreed on with the probe.
  const UINT query = RegisterWindowMessageW(query_name);
  const UINT reply = RegisterWindowMessageW(reply_name);
  MSG msg{};
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread needs a queue for the answer
  // A WH_GETMESSAGE hook runs the probe inside the target process whenever its thread takes a
  // message from its queue; a missing export leaves hook null and leads to the failure branch.
  HHOOK hook =
      proc ? SetWindowsHookExW(WH_GETMESSAGE, proc, module, GetWindowThreadProcessId(w, nullptr))
           : nullptr;
  std::optional<MSG> answer;
  if (hook) {
    // The query carries this thread's id in wParam so the probe knows where to post the reply.
    PostMessageW(w, query, GetCurrentThreadId(), 0);
    WaitUntil([&] {
      // Only the reply message is removed from this thread's queue; its wParam and lParam carry
      // the answer the callers below decode.
      if (!PeekMessageW(&msg, nullptr, reply, reply, PM_REMOVE)) return false;
      answer = msg;
      return true;
    });
    // The hook is removed and the module freed whether or not an answer came; no answer within
    // kWaitMs gives an empty optional with no failure recorded here.
    UnhookWindowsHookEx(hook);
  } else {
    ADD_FAILURE() << "cannot set the probe's hook, error " + Show(GetLastError());
  }
  FreeLibrary(module);
  return answer;
}

}  // namespace

bool App::WaitForIdle() const {
  // Any reply counts as idle; its content is not looked at.
  return AskProbe(main_, kIdleQueryMessage, kIdleReplyMessage).has_value();
}

bool App::IdleWithNoDialog() const {
  if (!WaitForIdle()) {
    ADD_FAILURE() << "the program did not answer the idle question";
    return false;
  }
  return Dialogs().empty() && IsWindowEnabled(main_);
}

std::optional<Icons> QueryIcons(HWND w) {
  const std::optional<MSG> answer = AskProbe(w, kIconQueryMessage, kIconReplyMessage);
  if (!answer) return std::nullopt;
  // Nonzero wParam means a big icon, nonzero lParam a small one.
  return Icons{answer->wParam != 0, answer->lParam != 0};
}

std::optional<TextFit> QueryTextFit(HWND w) {
  const std::optional<MSG> answer = AskProbe(w, kFitQueryMessage, kFitReplyMessage);
  if (!answer) return std::nullopt;
  // wParam is the number of measured texts and lParam the first misfit's handle, null when all
  // fit.
  return TextFit{static_cast<std::size_t>(answer->wParam), reinterpret_cast<HWND>(answer->lParam)};
}

std::optional<std::size_t> ApplyRegistryColours(HWND w) {
  const std::optional<MSG> answer = AskProbe(w, kColoursQueryMessage, kColoursReplyMessage);
  if (!answer) return std::nullopt;
  return static_cast<std::size_t>(answer->wParam);
}

std::optional<std::size_t> QueryPrivateKib(HWND w) {
  const std::optional<MSG> answer = AskProbe(w, kMemoryQueryMessage, kMemoryReplyMessage);
  if (!answer) return std::nullopt;
  return static_cast<std::size_t>(answer->wParam);
}

std::vector<std::wstring> LoadedModules(HANDLE process) {
  // Room for 512 modules is made up front; needed reports the bytes the full list would take, so
  // with more modules only the first 512 are kept, and with fewer the vector shrinks to needed /
  // sizeof(HMODULE).
  std::vector<HMODULE> mods(512);
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, mods.data(), static_cast<DWORD>(mods.size() * sizeof(HMODULE)),
                            &needed, LIST_MODULES_ALL)) {
    ADD_FAILURE() << "EnumProcessModulesEx failed, error " + Show(GetLastError());
    return {};
  }
  mods.resize(std::min<std::size_t>(mods.size(), needed / sizeof(HMODULE)));
  std::vector<std::wstring> paths;
  for (HMODULE m : mods) {
    wchar_t buf[MAX_PATH * 2] = {};
    // Modules whose path cannot be read are left out without a failure.
    if (GetModuleFileNameExW(process, m, buf, MAX_PATH * 2)) paths.push_back(buf);
  }
  return paths;
}

std::wstring BaseNameLower(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring base = slash == std::wstring::npos ? path : path.substr(slash + 1);
  // towlower follows the current C locale, so letters outside ASCII may stay unchanged.
  for (wchar_t& c : base) c = static_cast<wchar_t>(towlower(c));
  return base;
}

const App* CurrentApp() {
  return g_current_app;
}

bool SaveScreenshot(const std::wstring& path) {
  // Only the primary screen's size is captured, starting at its origin.
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;  // bottom-up, as BMP files store it
  bi.bmiHeader.biPlanes = 1;
  // 24 bits with BI_RGB means three bytes per pixel and no colour table, so the pixels follow the
  // info header directly.
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (dib) {
    // The DIB is selected into the memory DC so BitBlt copies the screen into bits; GdiFlush
    // completes pending GDI work before bits is read.
    HGDIOBJ old = SelectObject(mem, dib);
    ok = BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(mem, old);
    // BMP rows are padded to four bytes: a width of 1366 gives 4098 bytes, rounded up to a stride
    // of 4100.
    const DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3);
    const DWORD image = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4d42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + image;
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
      // ok stays true only if the copy worked and all three writes were complete; the file is
      // closed either way.
      ok = ok && std::fwrite(&fh, sizeof fh, 1, f) == 1 &&
           std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
           std::fwrite(bits, 1, image, f) == image;
      std::fclose(f);
    } else {
      ok = false;
    }
    // Objects are released in reverse order of creation on every path, whether the DIB was made or
    // not.
    DeleteObject(dib);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace e2e
