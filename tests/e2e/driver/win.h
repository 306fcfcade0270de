// Reading and driving another process's windows: bounded polling, cross-process reads, real
// input through SendInput, and the launched program's lifetime.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "widgets/win32/utf16.h"

namespace e2e {

// How long any one thing the program is expected to do may take under wine. Every wait is for
// something that must happen, so the bound costs time only when it does not: it is generous,
// since a busy machine (the tiers run side by side) once took over 5 s to answer while the
// program quoted a 40,000-digit paste in the error report.
constexpr DWORD kWaitMs = 15000;
// Starting a process in a booted prefix; the first start of a session takes the longest.
constexpr DWORD kLaunchMs = 30000;

using widgets::win32::Narrow;

// Polls every 10 ms until pred holds or timeout_ms passed; returns whether it held.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeout_ms = kWaitMs);

std::wstring ClassOf(HWND w);
std::wstring TextOf(HWND w);  // WM_GETTEXT, which the system carries across processes
LONG_PTR StyleOf(HWND w);
int IdOf(HWND w);
bool IsChecked(HWND w);  // BM_GETCHECK
// What a screen reader names w: the Active Accessibility name of its client object
// (AccessibleObjectFromWindow, get_accName); empty if it has none.
std::wstring AccessibleNameOf(HWND w);
// w's window rectangle in the client coordinates of ref (MapWindowPoints).
RECT RectIn(HWND ref, HWND w);
// All windows below root, depth first; only those of class cls when it is given.
std::vector<HWND> Descendants(HWND root, const wchar_t* cls = nullptr);

struct Rect {
  LONG left, top, width, height;
  bool operator==(const Rect&) const = default;
};
Rect ToRect(const RECT& r);
void PrintTo(const Rect& r, std::ostream* out);

// Real input. Keys and clicks go to the foreground window's thread, so BringToFront first.
void BringToFront(HWND w);
void ClickAt(POINT screen);
void Click(HWND w);  // the centre of w
void ClickClient(HWND w, POINT client);
void Key(WORD vk);                             // press and release
void Chord(std::initializer_list<WORD> keys);  // each pressed in order, released in reverse
void Type(const std::wstring& text);

void SetClipboardText(const std::wstring& text);

// Task dialogs as the program shows its messages.
struct DialogButton {
  int id;
  std::wstring text;
  bool operator==(const DialogButton&) const = default;
};
void PrintTo(const DialogButton& b, std::ostream* out);

struct MessageBoxView {
  HWND owner = nullptr;
  std::wstring caption;
  std::vector<std::wstring> texts;    // the non-empty text Statics, in window order
  bool has_icon = false;              // a Static with SS_ICON
  std::vector<DialogButton> buttons;  // the visible Buttons
};
MessageBoxView ReadMessageBox(HWND dialog);
// TDM_CLICK_BUTTON, posted: the answer may end the program.
void PressDialogButton(HWND dialog, int id);
// A click on the close box of a window's caption.
void ClickCloseBox(HWND w);

// One run of the program under test. Ends it, if still running, when destroyed.
class App {
 public:
  // Starts exe and waits until its main window is visible and the program idle; a scenario
  // that cannot start its program is aborted.
  explicit App(const std::wstring& exe);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HWND Main() const { return main_; }
  HANDLE Process() const { return process_.hProcess; }
  DWORD Pid() const { return process_.dwProcessId; }
  HWND Focused() const;  // the focus of the main window's thread (GetGUIThreadInfo)

  // Visible #32770 windows of the process, owned by the main window or not.
  std::vector<HWND> Dialogs() const;
  // Waits for exactly one dialog to be shown; aborts the scenario if none comes.
  HWND WaitForDialog(DWORD timeout_ms = kWaitMs) const;
  bool WaitForNoDialog(DWORD timeout_ms = kWaitMs) const;
  // After a message box was answered: waits until it is gone, the main window is in the
  // foreground again and its thread has put the keyboard focus back on one of its controls.
  // Input sent before that may land nowhere. Aborts the scenario if that does not happen.
  void BackToMain() const;
  // Waits until the program's thread has nothing left to do: the work it posted and the input
  // sent to it before this call are handled, with everything they did, a message box included
  // (asked through the probe; probe_protocol.h says how it knows). False without an answer.
  bool WaitForIdle() const;
  // Once idle, no message box is up or being made (a modal box disables its owner first): what
  // a scenario checks where nothing may have turned up.
  bool IdleWithNoDialog() const;

  bool Running() const;
  std::optional<DWORD> WaitForExit(DWORD timeout_ms = kWaitMs) const;

  // Every top-level window of the process and all its children, for a failure report.
  void Dump() const;

 private:
  PROCESS_INFORMATION process_{};
  HWND main_ = nullptr;
};

// Whether a window of another process has a big and a small icon, asked from inside that
// process through quillet_e2e_probe.dll, which sits next to the driver. Empty if no answer.
struct Icons {
  bool big = false;
  bool small = false;
};
std::optional<Icons> QueryIcons(HWND w);
// Whether every visible text below w fits its control, measured inside w's process by the same
// probe (probe_protocol.h): how many texts were measured, and the first control whose text does
// not fit (null when all do). Empty if no answer.
struct TextFit {
  std::size_t measured = 0;
  HWND misfit = nullptr;
};
std::optional<TextFit> QueryTextFit(HWND w);
// Makes the colours now in HKCU\Control Panel\Colors the system's, from inside the process of
// w through the same probe, as the system's settings apply a scheme while programs run: how
// many colours were set, empty if no answer.
std::optional<std::size_t> ApplyRegistryColours(HWND w);
// The private memory of the process of w, in KiB, read inside it by the same probe.
std::optional<std::size_t> QueryPrivateKib(HWND w);

// Full paths of the modules loaded in a process (EnumProcessModulesEx, GetModuleFileNameEx).
std::vector<std::wstring> LoadedModules(HANDLE process);
// The file name part of a path, lower-cased.
std::wstring BaseNameLower(const std::wstring& path);

// The App of the running scenario, for the failure report; null between runs.
const App* CurrentApp();
// Writes the whole screen as a BMP.
bool SaveScreenshot(const std::wstring& path);

}  // namespace e2e
