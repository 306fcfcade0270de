// quillet_e2e_probe.dll: a message hook the driver sets on the program's GUI thread, so that a
// few questions are answered from inside the program's process. Wine answers neither WM_GETICON
// nor GetClassLongPtr(GCLP_HICON...) for a window of another process; here both are local. And
// only that thread's own loop can tell when it has nothing left to do (probe_protocol.h).
#include <windows.h>
// After windows.h.
#include <psapi.h>

#include "probe_protocol.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK
    QuilletE2EProbe(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT query = RegisterWindowMessageW(e2e::kIconQueryMessage);
  static const UINT reply = RegisterWindowMessageW(e2e::kIconReplyMessage);
  static const UINT memory_query = RegisterWindowMessageW(e2e::kMemoryQueryMessage);
  static const UINT memory_reply = RegisterWindowMessageW(e2e::kMemoryReplyMessage);
  static const UINT idle_query = RegisterWindowMessageW(e2e::kIdleQueryMessage);
  static const UINT idle_reply = RegisterWindowMessageW(e2e::kIdleReplyMessage);
  // The timer of the idle question being answered, and the thread that asked.
  static UINT_PTR idle_timer = 0;
  static DWORD idle_asker = 0;
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    MSG* msg = reinterpret_cast<MSG*>(lparam);
    if (msg->message == idle_query) {
      if (idle_timer) KillTimer(nullptr, idle_timer);
      idle_asker = static_cast<DWORD>(msg->wParam);
      idle_timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
      msg->message = WM_NULL;
    } else if (msg->message == WM_TIMER && !msg->hwnd && idle_timer && msg->wParam == idle_timer) {
      KillTimer(nullptr, idle_timer);
      idle_timer = 0;
      PostThreadMessageW(idle_asker, idle_reply, 0, 0);
      msg->message = WM_NULL;
    }
    if (msg->message == memory_query) {
      PROCESS_MEMORY_COUNTERS counters{};
      counters.cb = sizeof(counters);
      const WPARAM kib = GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))
                             ? counters.PagefileUsage / 1024
                             : 0;
      PostThreadMessageW(static_cast<DWORD>(msg->wParam), memory_reply, kib, 0);
      msg->message = WM_NULL;
    }
    if (msg->message == query) {
      const HWND w = msg->hwnd;
      const bool big =
          SendMessageW(w, WM_GETICON, ICON_BIG, 0) != 0 || GetClassLongPtrW(w, GCLP_HICON) != 0;
      const bool small =
          SendMessageW(w, WM_GETICON, ICON_SMALL, 0) != 0 || GetClassLongPtrW(w, GCLP_HICONSM) != 0;
      PostThreadMessageW(static_cast<DWORD>(msg->wParam), reply, big, small);
      msg->message = WM_NULL;  // the program never sees the question
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
