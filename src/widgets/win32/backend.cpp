// The Win32 backend.
//
// Implemented: a fixed or sizeable top-level window placed by its client area; panels of our
// own class with a raised one-pixel bevel; native STATIC, EDIT and BUTTON (auto check box)
// controls in the default GUI font; tooltips, two-line where the hint holds a line break;
// message boxes and the error report as task dialogs; the posted-work queue on a message-only
// window. Keyboard navigation is the layer's: the loop runs no IsDialogMessage, so Tab, Enter
// and Escape reach the controls as plain keys.
#include "widgets/win32/win32.h"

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

// The key of a key message as the layer names it: the virtual-key code itself, 0 for a key
// the layer has no name for.
KeyCode KeyOf(WPARAM virtual_key) {
  const auto key = static_cast<KeyCode>(virtual_key);
  return IsNamedKey(key) ? key : 0;
}

}  // namespace

ShiftState CurrentShiftState() {
  return {.shift = GetKeyState(VK_SHIFT) < 0,
          .ctrl = GetKeyState(VK_CONTROL) < 0,
          .alt = GetKeyState(VK_MENU) < 0};
}

HWND CreateChild(Backend& backend, ControlPeer& parent, const wchar_t* window_class, DWORD style,
                 DWORD ex_style) {
  return CreateWindowExW(ex_style, window_class, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         HandleOf(parent), nullptr, backend.Instance(), nullptr);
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

void Backend::Quit() {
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
      if (control.NativeKeyDown(KeyOf(wparam), CurrentShiftState())) {
        result = 0;
        return true;
      }
      return false;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      control.NativeKeyUp(KeyOf(wparam), CurrentShiftState());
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
