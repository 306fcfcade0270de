// The Win32 backend.
//
// Implemented: a fixed or sizeable top-level window placed by its client area; panels of our
// own class with a raised one-pixel bevel; native STATIC, EDIT and BUTTON (auto check box)
// controls in the default GUI font; tooltips, two-line where the hint holds a line break;
// message boxes and the error report as task dialogs; the posted-work queue on a message-only
// window. Keyboard navigation is the layer's: the loop runs no IsDialogMessage, so Tab, Enter
// and Escape reach the controls as plain keys.
#include "widgets/win32/win32.h"

#include <algorithm>
#include <vector>

#include "widgets/application.h"
#include "widgets/check_box.h"

namespace widgets {

std::unique_ptr<Backend> CreateNativeBackend() {
  return std::make_unique<win32::Backend>();
}

}  // namespace widgets

namespace widgets::win32 {
namespace {

constexpr UINT kRunPosted = WM_APP + 1;
constexpr const wchar_t* kQueueClass = L"QuilletQueue";

}  // namespace

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

std::string Narrow(const std::wstring& utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

ShiftState CurrentShiftState() {
  // The whole keyboard's state at once: under Wine each GetKeyState is a round trip to the
  // wine server, and GetKeyboardState is one for all three.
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

HWND CreateChild(Backend& backend, ControlPeer& parent, const wchar_t* window_class, DWORD style,
                 DWORD ex_style, const Rect& bounds, const std::wstring& text) {
  return CreateWindowExW(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                         bounds.left, bounds.top, bounds.width, bounds.height, HandleOf(parent),
                         nullptr, backend.Instance(), nullptr);
}

Backend::Backend() : instance_(GetModuleHandleW(nullptr)) {}

Backend::~Backend() {
  if (measuring_dc_) DeleteDC(measuring_dc_);
  if (tooltip_) DestroyWindow(tooltip_);
  if (queue_window_) DestroyWindow(queue_window_);
}

void Backend::Initialize() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // Asked once: under Wine every system metric is a check of the display settings, three round
  // trips to the wine server, and a box measures its caption at every change.
  check_width_ = GetSystemMetrics(SM_CXMENUCHECK);
  measuring_dc_ = CreateCompatibleDC(nullptr);
  SelectObject(measuring_dc_, font_);
  icon_large_ =
      static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_SHARED));
  icon_small_ = static_cast<HICON>(LoadImageW(instance_, L"MAINICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  RegisterFormClass(instance_, icon_large_, icon_small_);
  RegisterPanelClass(instance_);

  WNDCLASSEXW queue{};
  queue.cbSize = sizeof(queue);
  queue.lpfnWndProc = QueueProc;
  queue.hInstance = instance_;
  queue.lpszClassName = kQueueClass;
  RegisterClassExW(&queue);
  queue_window_ = CreateWindowExW(0, kQueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance_, nullptr);
  SetWindowLongPtrW(queue_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

std::string Backend::ExecutablePath() const {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return Narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

void Backend::RunLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void NativeWindow::Created(const Rect& bounds, std::wstring text) {
  shown_bounds_ = bounds;
  created_text_ = std::move(text);
  created_ = true;
}

void NativeWindow::HoldText(Backend& backend, const std::string& text) {
  held_text_ = Widen(text);
  text_held_ = true;
  if (backend.Holding()) {
    backend.Hold(*this);
  } else {
    ApplyHeld();
  }
}

void NativeWindow::HoldBounds(Backend& backend, const Rect& bounds) {
  held_bounds_ = bounds;
  bounds_held_ = true;
  if (backend.Holding()) {
    backend.Hold(*this);
  } else {
    ApplyHeld();
  }
}

void NativeWindow::ApplyHeld() {
  if (std::exchange(text_held_, false)) {
    // Only a new window's text is known to be what the window shows: an edit's user changes
    // its text, and writing the same text again moves its caret to the start.
    if (!std::exchange(created_, false) || held_text_ != created_text_) {
      SetWindowTextW(hwnd_, held_text_.c_str());
    }
    created_text_.clear();
  }
  if (std::exchange(bounds_held_, false) && !(held_bounds_ == shown_bounds_)) {
    // Repainted where it shows; a window not yet on the screen is painted whole when it is.
    const Rect& r = held_bounds_;
    MoveWindow(hwnd_, r.left, r.top, r.width, r.height, IsWindowVisible(hwnd_));
    shown_bounds_ = r;
  }
}

void Backend::Hold(NativeWindow& window) {
  if (std::find(held_.begin(), held_.end(), &window) == held_.end()) held_.push_back(&window);
}

void Backend::Forget(NativeWindow& window) {
  std::erase(held_, &window);
}

void Backend::EndEvent() {
  holding_ = false;
  // One at a time from the list: a peer that went meanwhile has left it (Forget).
  while (!held_.empty()) {
    NativeWindow* window = held_.front();
    held_.erase(held_.begin());
    window->ApplyHeld();
  }
  // Once the program ends (Quit), the windows of the controls that went stay, unseen, until
  // their top-level window goes and takes them along: destroyed one by one, each would be a
  // dozen round trips to the wine server. Otherwise in the order their peers went, children
  // before the panels they stand in.
  if (quitting_) {
    std::vector<HWND> roots;
    for (HWND hwnd : doomed_) {
      if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) roots.push_back(hwnd);
    }
    if (roots.empty()) return;
    doomed_.clear();
    for (HWND hwnd : roots) DestroyWindow(hwnd);
    return;
  }
  for (HWND hwnd : std::exchange(doomed_, {})) DestroyWindow(hwnd);
}

void Backend::DestroyWindowOf(HWND hwnd) {
  if (holding_) {
    doomed_.push_back(hwnd);
  } else {
    DestroyWindow(hwnd);
  }
}

void Backend::Quit() {
  // The program ends: its window leaves the screen at once, and what goes after it (the boxes
  // that the close handler freed, every control of the window) goes unseen, with nothing to
  // repaint.
  quitting_ = true;
  if (main_window_) ShowWindow(main_window_, SW_HIDE);
  PostQuitMessage(0);
}

void Backend::WakeForPosted() {
  if (wake_pending_ || !queue_window_) return;
  wake_pending_ = PostMessageW(queue_window_, kRunPosted, 0, 0) != FALSE;
}

LRESULT CALLBACK Backend::QueueProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunPosted) return DefWindowProcW(hwnd, message, wparam, lparam);
  auto* self = reinterpret_cast<Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) self->wake_pending_ = false;
  if (Application* app = Application::Instance()) app->RunPosted();
  return 0;
}

void Backend::ExitProcessNow(int status) {
  ExitProcess(static_cast<UINT>(status));
}

Control* Backend::ControlOf(HWND hwnd) const {
  auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : it->second;
}

void Backend::SetTooltip(HWND control, const std::string& hint, bool relayed) {
  if (!tooltip_) {
    if (hint.empty() || !main_window_) return;
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, main_window_, nullptr, instance_, nullptr);
    // A tooltip breaks its text at line breaks only once it has a maximum width.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 600);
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

bool Backend::HandleChildNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_CTLCOLORSTATIC) {
    // Labels and check box captions stand on the panel's face.
    SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return true;
  }
  if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED || !lparam) return false;
  const auto control = reinterpret_cast<HWND>(lparam);
  auto* box = dynamic_cast<CheckBox*>(ControlOf(control));
  if (!box) return false;
  // An auto check box has already toggled itself when it says it was clicked.
  box->NativeToggled(SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
  result = 0;
  return true;
}

bool Backend::HandleControlMessage(Control& control, HWND hwnd, UINT message, WPARAM wparam,
                                   LRESULT& result) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wparam == VK_TAB) {
        // Keyboard navigation shows focus rectangles from now on, as dialogs do.
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_CHANGEUISTATE,
                     MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      }
      if (control.NativeKeyDown(static_cast<KeyCode>(wparam), CurrentShiftState())) {
        result = 0;
        return true;
      }
      return false;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      control.NativeKeyUp(static_cast<KeyCode>(wparam), CurrentShiftState());
      if (!IsWindow(hwnd)) {
        result = 0;
        return true;
      }
      return false;
    case WM_KILLFOCUS:
      // wParam names the window taking the focus; one that is not ours (a message box's
      // button, another program) is reported as outside.
      control.NativeFocusOut(ControlOf(reinterpret_cast<HWND>(wparam)));
      return false;
    case WM_SETFOCUS:
      control.NativeFocusIn();
      return false;
    default:
      return false;
  }
}

}  // namespace widgets::win32
