// The Win32 backend.
//
// Implemented: a fixed or sizeable top-level window placed by its client area; panels of our
// own class with a raised one-pixel bevel; native STATIC, EDIT and BUTTON (auto check box)
// controls in the default GUI font; tooltips, two-line where the hint holds a line break;
// message boxes and the error report as task dialogs; the posted-work queue on a message-only
// window. Keyboard navigation is the layer's: the loop runs no IsDialogMessage, so Tab, Enter
// and Escape reach the controls as plain keys.
//
// This file holds what belongs to the whole backend: initialisation, the loop and the posted
// work, and the one window procedure through which every message enters. Each control's own
// messages are in its file; what every control shares is in control.cpp.
#include "widgets/win32/win32.h"

#include <utility>
#include <vector>

#include "widgets/application.h"
#include "widgets/form.h"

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

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self && message == WM_NCCREATE) {
    // A window of our classes: its Window came as the creation parameter (see Create).
    self = static_cast<Window*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      self->dispatched_ = true;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  }
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  // Read first: the handler may destroy the object.
  const WNDPROC original = self->original_;
  LRESULT result = 0;
  if (self->OnMessage(message, wparam, lparam, result)) return result;
  return original ? CallWindowProcW(original, hwnd, message, wparam, lparam)
                  : DefWindowProcW(hwnd, message, wparam, lparam);
}

void Window::Create(HINSTANCE instance, const wchar_t* window_class, DWORD style, DWORD ex_style,
                    HWND parent, const RECT& place, const wchar_t* text) {
  // The procedure takes this object from WM_NCCREATE; the handle it returns says the same.
  hwnd_ = CreateWindowExW(ex_style, window_class, text, style, place.left, place.top,
                          place.right - place.left, place.bottom - place.top, parent, nullptr,
                          instance, this);
}

void Window::Take(HWND hwnd, bool subclass) {
  hwnd_ = hwnd;
  if (!subclass) return;
  dispatched_ = true;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
}

HWND Window::Release() {
  if (hwnd_ && dispatched_) {
    if (original_) SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  }
  dispatched_ = false;
  return std::exchange(hwnd_, nullptr);
}

Window::~Window() {
  if (const HWND hwnd = Release()) DestroyWindow(hwnd);
}

bool Window::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

LRESULT Window::Default(UINT message, WPARAM wparam, LPARAM lparam) const {
  return original_ ? CallWindowProcW(original_, hwnd_, message, wparam, lparam)
                   : DefWindowProcW(hwnd_, message, wparam, lparam);
}

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, HICON icon, HICON small_icon) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Window::Procedure;
  window_class.hInstance = instance;
  window_class.hIcon = icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

Backend::Backend() : instance_(GetModuleHandleW(nullptr)) {}

Backend::~Backend() {
  if (measuring_dc_) DeleteDC(measuring_dc_);
  if (tooltip_) DestroyWindow(tooltip_);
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
  RegisterWindowClass(instance_, kFormClass, icon_large_, icon_small_);
  RegisterWindowClass(instance_, kPanelClass);
  RegisterWindowClass(instance_, kQueueClass);
  queue_.Open();
  // The resolution the system hands this program, which declares no DPI awareness. Where the
  // system scales the window itself (Windows 8.1 and later at any setting, Vista to 8 above 120
  // DPI), it reports 96 and nothing changes. Vista, 7 and 8 at 120 DPI ("XP style" scaling)
  // and Wine at any setting report the real resolution and scale nothing: the stock font is
  // already that much larger, and the layout must follow, or the texts are cut.
  if (HDC screen = GetDC(nullptr)) {
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpi > 0 && dpi != kDescriptionDpi) {
      if (Application* app = Application::Instance()) {
        app->NativeScaleChanged(static_cast<double>(dpi) / kDescriptionDpi);
      }
    }
  }
}

const Scale& Backend::GetScale() const {
  static const Scale kNone;
  const Application* app = Application::Instance();
  return app ? app->GetScale() : kNone;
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

HWND Backend::MainWindow() const {
  const Application* app = Application::Instance();
  const Form* form = app ? app->MainForm() : nullptr;
  return form && form->Peer() ? HandleOf(*form->Peer()) : nullptr;
}

void Backend::Quit() {
  // The program ends: its window leaves the screen at once, and what goes after it (the boxes
  // that the close handler freed, every control of the window) goes unseen, with nothing to
  // repaint.
  quitting_ = true;
  if (const HWND main = MainWindow()) ShowWindow(main, SW_HIDE);
  PostQuitMessage(0);
}

void Backend::EndEvent() {
  in_event_ = false;
  // Once the program ends (Quit), the windows of the controls that went stay, unseen, until
  // their top-level window goes and takes them along: destroyed one by one, each would be a
  // dozen round trips to the wine server. Otherwise in the order their controls went, children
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
  if (in_event_) {
    doomed_.push_back(hwnd);
  } else {
    DestroyWindow(hwnd);
  }
}

void Backend::WakeForPosted() {
  queue_.Wake();
}

void Backend::Queue::Open() {
  Create(backend_.Instance(), kQueueClass, 0, 0, HWND_MESSAGE);
}

void Backend::Queue::Wake() {
  if (wake_pending_ || !hwnd_) return;
  wake_pending_ = PostMessageW(hwnd_, kRunPosted, 0, 0) != FALSE;
}

bool Backend::Queue::OnMessage(UINT message, WPARAM, LPARAM, LRESULT&) {
  if (message != kRunPosted) return false;
  wake_pending_ = false;
  if (Application* app = Application::Instance()) app->RunPosted();
  return true;
}

void Backend::ExitProcessNow(int status) {
  ExitProcess(static_cast<UINT>(status));
}

void Backend::Register(ControlWindow& window) {
  windows_[window.Handle()] = &window;
}

ControlWindow* Backend::WindowOf(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

Control* Backend::ControlOf(HWND hwnd) const {
  ControlWindow* window = WindowOf(hwnd);
  return window ? &window->GetControl() : nullptr;
}

}  // namespace widgets::win32
