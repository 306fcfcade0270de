// The floor for Quillet's start-up on Win32: one top-level window of the same size and style as
// the main window (client 296 x 536 at (535,123), caption, fixed frame, system menu with its
// close box, no minimise or maximise box), shown the same way, and nothing else: no controls,
// no resources, no common controls, no C++ runtime in use.
//
// Built a second time with QUILLET_BARE_PHASES as quillet_bare_phases.exe, which also writes
// the phases of its start-up as quillet_startup_phases does (bench/profile-startup); the bare
// window that bench/startup measures has none of that.
#include <windows.h>

#ifdef QUILLET_BARE_PHASES
#include "startup_phases.h"
#endif

namespace {

constexpr const wchar_t* kClassName = L"QuilletBareWindow";

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int main() {
#ifdef QUILLET_BARE_PHASES
  bench::PhaseClock phases;
#endif
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class)) return 1;

  // The style Quillet's fixed main window has (src/widgets/win32/form.cpp).
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_SYSMENU;
  RECT frame{535, 123, 535 + 296, 123 + 536};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, kClassName, L"Bare window", style, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              instance, nullptr);
  if (!hwnd) return 1;
#ifdef QUILLET_BARE_PHASES
  phases.Mark("create_form");
  phases.MarkAtFirstMessage("show");
#endif
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
