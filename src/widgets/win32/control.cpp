// What the windows of every kind of control share: creation and registration, the hint on the
// main window's tooltip, the key and focus messages of a focusable control, and what a window
// that holds controls (a form, a panel) does for its children.
#include "widgets/control.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

// The modifier keys held when the message being handled was sent: the whole keyboard's state
// at once, since under Wine each GetKeyState is a round trip to the wine server, and
// GetKeyboardState is one for all three.
ShiftState CurrentShiftState() {
  BYTE keys[256] = {};
  if (!GetKeyboardState(keys)) {
    return {.shift = GetKeyState(VK_SHIFT) < 0,
            .ctrl = GetKeyState(VK_CONTROL) < 0,
            .alt = GetKeyState(VK_MENU) < 0};
  }
  return {.shift = (keys[VK_SHIFT] & 0x80) != 0,
          .ctrl = (keys[VK_CONTROL] & 0x80) != 0,
          .alt = (keys[VK_MENU] & 0x80) != 0};
}

// The key of a key message: the virtual-key code itself, which the layer's codes are.
KeyCode KeyOf(WPARAM virtual_key) {
  return static_cast<KeyCode>(virtual_key);
}

// The colours a child control draws in, asked of its parent with a WM_CTLCOLOR* message: the
// system's own, read at every paint, so that whatever scheme the user has chosen (a high
// contrast one included, and one changed while the program runs) applies. Labels and check
// box captions stand on the face in the face's text colour, transparent; a field (and a list)
// shows the window colour with the window text colour, which the system pairs with it. The
// DC's own default, black, would vanish on a dark face. False for other messages.
bool ChildColours(UINT message, HDC dc, LRESULT& result) {
  int text = COLOR_BTNTEXT;
  int back = COLOR_BTNFACE;
  switch (message) {
    case WM_CTLCOLORSTATIC:
      SetBkMode(dc, TRANSPARENT);
      break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      text = COLOR_WINDOWTEXT;
      back = COLOR_WINDOW;
      break;
    default:
      return false;
  }
  SetTextColor(dc, GetSysColor(text));
  SetBkColor(dc, GetSysColor(back));
  result = reinterpret_cast<LRESULT>(GetSysColorBrush(back));
  return true;
}

}  // namespace

void ControlWindow::CreateOurs(const wchar_t* window_class, DWORD style, DWORD ex_style,
                               ControlPeer* parent, const Rect& bounds, const std::string& text) {
  RECT place{bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
  if (parent) {
    style |= WS_CHILD | WS_VISIBLE;
  } else {
    // A top-level window's bounds are its client area's, on the screen.
    AdjustWindowRectEx(&place, style, FALSE, ex_style);
  }
  const std::wstring wide = Widen(text);
  Create(backend_.Instance(), window_class, style, ex_style, parent ? HandleOf(*parent) : nullptr,
         place, wide.c_str());
  Registered();
}

void ControlWindow::CreateStandard(const wchar_t* window_class, DWORD style, DWORD ex_style,
                                   ControlPeer& parent, const Rect& bounds, const std::string& text,
                                   bool subclass) {
  const std::wstring wide = Widen(text);
  const HWND hwnd = CreateWindowExW(
      ex_style, window_class, wide.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left, bounds.top,
      bounds.width, bounds.height, HandleOf(parent), nullptr, backend_.Instance(), nullptr);
  Take(hwnd, subclass);
  relayed_ = subclass;
  Registered();
}

void ControlWindow::Registered() {
  backend_.Register(*this);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.Font()), FALSE);
}

ControlWindow::~ControlWindow() {
  if (!hwnd_) return;
  backend_.SetTooltip(hwnd_, {}, relayed_);
  backend_.Unregister(hwnd_);
  backend_.DestroyWindowOf(Release());
}

void ControlWindow::WriteText(const std::string& text) {
  SetWindowTextW(hwnd_, Widen(text).c_str());
}

void ControlWindow::WriteBounds(const Rect& r) {
  MoveWindow(hwnd_, r.left, r.top, r.width, r.height, IsWindowVisible(hwnd_));
}

bool ControlWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (relayed_) backend_.RelayToTooltip(hwnd_, message, wparam, lparam);
  return HandleMessage(message, wparam, lparam, result);
}

bool ControlWindow::KeyOrFocus(UINT message, WPARAM wparam, LRESULT& result) {
  const HWND hwnd = hwnd_;  // this object goes if a handler destroys its control
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wparam == VK_TAB) {
        // Keyboard navigation shows focus rectangles from now on, as dialogs do.
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_CHANGEUISTATE,
                     MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      }
      if (control_.NativeKeyDown(KeyOf(wparam), CurrentShiftState())) {
        result = 0;
        return true;
      }
      return false;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (control_.NativeKeyUp(KeyOf(wparam), CurrentShiftState())) {
        result = 0;
        return true;
      }
      return false;
    case WM_KILLFOCUS:
      // wParam names the window taking the focus; one that is not ours (a message box's
      // button, another program) is reported as outside.
      control_.NativeFocusOut(backend_.ControlOf(reinterpret_cast<HWND>(wparam)));
      return false;
    case WM_SETFOCUS:
      control_.NativeFocusIn();
      return false;
    default:
      return false;
  }
}

bool ControlWindow::ChildNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (ChildColours(message, reinterpret_cast<HDC>(wparam), result)) return true;
  // A child's notification, handed back to the child (a check box's click: check_box.cpp).
  if (message != WM_COMMAND || !lparam) return false;
  ControlWindow* child = backend_.WindowOf(reinterpret_cast<HWND>(lparam));
  if (!child || !child->Notified(HIWORD(wparam))) return false;
  result = 0;
  return true;
}

void Backend::SetTooltip(HWND control, const std::string& hint, bool relayed) {
  if (!tooltip_) {
    const HWND main = MainWindow();
    if (hint.empty() || !main) return;
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, main, nullptr, instance_, nullptr);
    // A tooltip breaks its text at line breaks only once it has a maximum width, which grows
    // with the window's scale as the tooltip's font does.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, GetScale().Apply(600));
  }
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | (relayed ? 0 : TTF_SUBCLASS);
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (hint.empty()) return;
  std::wstring text = Widen(hint);
  tool.lpszText = text.data();
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Backend::RelayToTooltip(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!tooltip_ || message < WM_MOUSEFIRST || message > WM_MOUSELAST) return;
  MSG relayed{hwnd, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
  SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace widgets::win32
