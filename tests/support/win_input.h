// The user's keys and mouse as SendInput takes them, and the clipboard a paste takes its text
// from, for the Windows test programs (the end-to-end driver, and the user of the contract test
// and the random sessions): one place for the keys that need the extended flag, for text from
// no key and for the pointer's absolute coordinates.
#pragma once

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace win_input {

// Hands the inputs to the system, in one piece so that no other input comes between them;
// false when it did not take them all.
inline bool Send(std::vector<INPUT> inputs) {
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Puts text on the clipboard, for a paste; false when the clipboard cannot be had.
inline bool PutOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  bool put = false;
  if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(mem), text.c_str(), bytes);
    GlobalUnlock(mem);
    put = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    if (!put) GlobalFree(mem);
  }
  CloseClipboard();
  return put;
}

// Keys of the navigation block, which a keyboard sends with the extended flag (a keypad
// digit without it would be taken for the same key with Num Lock off).
inline bool IsExtendedKey(WORD vk) {
  switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

inline INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0u) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0u);
  return in;
}

// The keys pressed in order and let go of in reverse: a chord (Shift, Ctrl, then the key).
inline std::vector<INPUT> ChordInputs(const std::vector<WORD>& keys) {
  std::vector<INPUT> in;
  for (WORD vk : keys) in.push_back(KeyInput(vk, false));
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) in.push_back(KeyInput(*it, true));
  return in;
}

// A character that no key types here (a control character, one beyond the layout), as an
// input method or an on-screen keyboard gives it: each UTF-16 unit pressed and let go of.
inline std::vector<INPUT> CharacterInputs(const std::wstring& units) {
  std::vector<INPUT> in;
  for (wchar_t unit : units) {
    for (const DWORD up : {0ul, static_cast<DWORD>(KEYEVENTF_KEYUP)}) {
      INPUT key{};
      key.type = INPUT_KEYBOARD;
      key.ki.wScan = static_cast<WORD>(unit);
      key.ki.dwFlags = KEYEVENTF_UNICODE | up;
      in.push_back(key);
    }
  }
  return in;
}

// The pointer moved to a point of the screen.
inline INPUT PointerTo(POINT screen) {
  const int w = GetSystemMetrics(SM_CXSCREEN);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  INPUT move{};
  move.type = INPUT_MOUSE;
  // Rounded up, so that scaling back (n * size >> 16, as Wine does) lands on the pixel itself.
  move.mi.dx = static_cast<LONG>((static_cast<LONGLONG>(screen.x) * 65536 + w - 1) / w);
  move.mi.dy = static_cast<LONG>((static_cast<LONGLONG>(screen.y) * 65536 + h - 1) / h);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return move;
}

inline INPUT LeftButton(bool up) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
  return in;
}

// Where the window itself says its close box is: scanned along the middle of its caption, a
// little inside the box's edge. Empty when the window has none (or did not answer in time).
inline std::optional<POINT> CloseBoxPoint(HWND w, UINT timeout_ms) {
  TITLEBARINFO info{};
  info.cbSize = sizeof(info);
  GetTitleBarInfo(w, &info);
  const RECT& bar = info.rcTitleBar;
  const LONG y = (bar.top + bar.bottom) / 2;
  for (LONG x = bar.right - 1; x > bar.left; --x) {
    DWORD_PTR hit = 0;
    SendMessageTimeoutW(w, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, timeout_ms, &hit);
    if (hit == HTCLOSE) return POINT{x - 2, y};
  }
  return std::nullopt;
}

}  // namespace win_input
