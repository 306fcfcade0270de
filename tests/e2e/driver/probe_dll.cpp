// quillet_e2e_probe.dll: a message hook the driver sets on the program's GUI thread, so that a
// few questions are answered from inside the program's process. Wine answers neither WM_GETICON
// nor GetClassLongPtr(GCLP_HICON...) for a window of another process; here both are local. And
// only that thread's own loop can tell when it has nothing left to do (probe_protocol.h). A
// control's font is a handle of the program's process, so its texts are measured here too; and
// the system colours that wine keeps for each process are set here.
#include <windows.h>
// After windows.h.
#include <psapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "probe_protocol.h"

namespace {

BOOL CALLBACK CollectWindow(HWND w, LPARAM found) {
  reinterpret_cast<std::vector<HWND>*>(found)->push_back(w);
  return TRUE;
}

// The part of w's client area that shows, in screen coordinates: clipped by the client area of
// every window it stands in.
RECT ShownClient(HWND w) {
  RECT shown{};
  GetClientRect(w, &shown);
  MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&shown), 2);
  for (HWND cur = w; GetWindowLongPtrW(cur, GWL_STYLE) & WS_CHILD;) {
    cur = GetAncestor(cur, GA_PARENT);
    if (!cur) break;
    RECT client{};
    GetClientRect(cur, &client);
    MapWindowPoints(cur, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    IntersectRect(&shown, &shown, &client);
  }
  return shown;
}

// Whether w's text fits the part of its client area that shows, measured in w's font, and
// whether there was a text to measure at all (a static text, button or field with a text).
bool Fits(HWND w, bool& measured) {
  measured = false;
  wchar_t class_name[64] = {};
  GetClassNameW(w, class_name, 64);
  const std::wstring cls = class_name;
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return true;
  UINT flags = DT_CALCRECT | DT_EXPANDTABS;
  RECT room = ShownClient(w);
  if (cls == L"Static") {
    if ((style & SS_TYPEMASK) == SS_ICON || (style & SS_TYPEMASK) == SS_BITMAP) return true;
    if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
    // A text of several lines is wrapped at the room's width, as the static wraps it.
    flags |= text.find(L'\n') != std::wstring::npos ? UINT{DT_WORDBREAK} : UINT{DT_SINGLELINE};
  } else if (cls == L"Button") {
    flags |= DT_SINGLELINE;
    const LONG_PTR type = style & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
      // The caption starts beside the box, half a digit's width after it.
      HDC dc = GetDC(w);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
      INT digit = 0;
      GetCharWidth32W(dc, L'0', L'0', &digit);
      SelectObject(dc, old);
      ReleaseDC(w, dc);
      room.left += GetSystemMetrics(SM_CXMENUCHECK) + digit / 2;
    }
  } else if (cls == L"Edit") {
    flags |= DT_SINGLELINE | DT_NOPREFIX;
    const LRESULT margins = SendMessageW(w, EM_GETMARGINS, 0, 0);
    room.left += LOWORD(margins);
    room.right -= HIWORD(margins);
  } else {
    return true;
  }
  measured = true;
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
  RECT need{0, 0, room.right - room.left, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, flags);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  const bool wide_enough = need.right - need.left <= room.right - room.left;
  // One line fits any height a control gives it; wrapped lines must fit the room's height.
  const bool high_enough =
      (flags & DT_SINGLELINE) || need.bottom - need.top <= room.bottom - room.top;
  return wide_enough && high_enough;
}

// The system colours by their names in HKCU\Control Panel\Colors.
struct NamedColour {
  const wchar_t* name;
  int index;
};
constexpr NamedColour kColours[] = {
    {L"Scrollbar", COLOR_SCROLLBAR},
    {L"Background", COLOR_BACKGROUND},
    {L"ActiveTitle", COLOR_ACTIVECAPTION},
    {L"InactiveTitle", COLOR_INACTIVECAPTION},
    {L"Menu", COLOR_MENU},
    {L"Window", COLOR_WINDOW},
    {L"WindowFrame", COLOR_WINDOWFRAME},
    {L"MenuText", COLOR_MENUTEXT},
    {L"WindowText", COLOR_WINDOWTEXT},
    {L"TitleText", COLOR_CAPTIONTEXT},
    {L"ActiveBorder", COLOR_ACTIVEBORDER},
    {L"InactiveBorder", COLOR_INACTIVEBORDER},
    {L"AppWorkspace", COLOR_APPWORKSPACE},
    {L"Hilight", COLOR_HIGHLIGHT},
    {L"HilightText", COLOR_HIGHLIGHTTEXT},
    {L"ButtonFace", COLOR_BTNFACE},
    {L"ButtonShadow", COLOR_BTNSHADOW},
    {L"GrayText", COLOR_GRAYTEXT},
    {L"ButtonText", COLOR_BTNTEXT},
    {L"InactiveTitleText", COLOR_INACTIVECAPTIONTEXT},
    {L"ButtonHilight", COLOR_BTNHIGHLIGHT},
    {L"ButtonDkShadow", COLOR_3DDKSHADOW},
    {L"ButtonLight", COLOR_3DLIGHT},
    {L"InfoText", COLOR_INFOTEXT},
    {L"InfoWindow", COLOR_INFOBK},
    {L"ButtonAlternateFace", 25},  // COLOR_BTNALTFACE, which MinGW's headers lack
    {L"HotTrackingColor", COLOR_HOTLIGHT},
    {L"GradientActiveTitle", COLOR_GRADIENTACTIVECAPTION},
    {L"GradientInactiveTitle", COLOR_GRADIENTINACTIVECAPTION},
    {L"MenuHilight", COLOR_MENUHILIGHT},
    {L"MenuBar", COLOR_MENUBAR},
};

// Makes the registry's colours the system's; returns how many there were.
WPARAM ApplyRegistryColours() {
  std::vector<int> indices;
  std::vector<COLORREF> values;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Colors", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return 0;
  }
  for (const NamedColour& colour : kColours) {
    wchar_t text[64] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    int r = 0, g = 0, b = 0;
    if (RegQueryValueExW(key, colour.name, nullptr, nullptr, reinterpret_cast<BYTE*>(text),
                         &size) == ERROR_SUCCESS &&
        swscanf(text, L"%d %d %d", &r, &g, &b) == 3) {
      indices.push_back(colour.index);
      values.push_back(RGB(r, g, b));
    }
  }
  RegCloseKey(key);
  if (indices.empty() ||
      !SetSysColors(static_cast<int>(indices.size()), indices.data(), values.data())) {
    return 0;
  }
  return indices.size();
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    QuilletE2EProbe(int code, WPARAM wparam, LPARAM lparam) {
  static const UINT query = RegisterWindowMessageW(e2e::kIconQueryMessage);
  static const UINT reply = RegisterWindowMessageW(e2e::kIconReplyMessage);
  static const UINT memory_query = RegisterWindowMessageW(e2e::kMemoryQueryMessage);
  static const UINT memory_reply = RegisterWindowMessageW(e2e::kMemoryReplyMessage);
  static const UINT idle_query = RegisterWindowMessageW(e2e::kIdleQueryMessage);
  static const UINT idle_reply = RegisterWindowMessageW(e2e::kIdleReplyMessage);
  static const UINT fit_query = RegisterWindowMessageW(e2e::kFitQueryMessage);
  static const UINT fit_reply = RegisterWindowMessageW(e2e::kFitReplyMessage);
  static const UINT colours_query = RegisterWindowMessageW(e2e::kColoursQueryMessage);
  static const UINT colours_reply = RegisterWindowMessageW(e2e::kColoursReplyMessage);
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
    if (msg->message == fit_query) {
      std::vector<HWND> children;
      EnumChildWindows(msg->hwnd, CollectWindow, reinterpret_cast<LPARAM>(&children));
      WPARAM measured_count = 0;
      HWND first_misfit = nullptr;
      for (HWND child : children) {
        if (!IsWindowVisible(child)) continue;
        bool measured = false;
        const bool fits = Fits(child, measured);
        if (measured) ++measured_count;
        if (!fits && !first_misfit) first_misfit = child;
      }
      PostThreadMessageW(static_cast<DWORD>(msg->wParam), fit_reply, measured_count,
                         reinterpret_cast<LPARAM>(first_misfit));
      msg->message = WM_NULL;
    }
    if (msg->message == colours_query) {
      const WPARAM set = ApplyRegistryColours();
      PostThreadMessageW(static_cast<DWORD>(msg->wParam), colours_reply, set, 0);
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
