#include "widgets/form.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

DWORD FormStyle(const Form& form) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  const BorderIcons& icons = form.GetBorderIcons();
  if (icons.system_menu) style |= WS_SYSMENU;
  if (icons.minimize) style |= WS_MINIMIZEBOX;
  if (icons.maximize) style |= WS_MAXIMIZEBOX;
  if (form.GetBorderStyle() == BorderStyle::kSizeable) style |= WS_THICKFRAME;
  return style;
}

class FormPeer : public WindowPeer<widgets::FormPeer> {
 public:
  FormPeer(Backend& backend, Form& form, HWND hwnd) : WindowPeer(backend, form, hwnd) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    backend_.SetMainWindow(hwnd_);
  }
  ~FormPeer() override {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (backend_.MainWindow() == hwnd_) backend_.SetMainWindow(nullptr);
  }

  // The bounds are those of the client area, on the screen.
  void SetBounds(const Rect& r) override {
    if (r == shown_bounds_) return;
    shown_bounds_ = r;
    const RECT frame = Frame(r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)),
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The window around a client area.
  static RECT Frame(const Rect& client, DWORD style, DWORD ex_style) {
    RECT frame{client.left, client.top, client.left + client.width, client.top + client.height};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    return frame;
  }

  void Show() override {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
  }

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    Form& form = static_cast<Form&>(control_);
    switch (message) {
      case WM_ACTIVATE:
        // Not DefWindowProc, which would put the focus on the window itself: the layer gives
        // it back to the control that had it.
        form.NativeActivate(LOWORD(wparam) != WA_INACTIVE);
        return 0;
      case WM_CLOSE:
        // The layer decides; the window goes when the application destroys the form.
        form.NativeCloseRequest();
        return 0;
      default:
        break;
    }
    LRESULT result = 0;
    if (backend_.HandleChildNotification(message, wparam, lparam, result)) return result;
    return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
};

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* peer = reinterpret_cast<FormPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!peer) return DefWindowProcW(hwnd, message, wparam, lparam);
  return peer->Handle(message, wparam, lparam);
}

}  // namespace

void RegisterFormClass(HINSTANCE instance, HICON large_icon, HICON small_icon) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  form.lpfnWndProc = FormProc;
  form.hInstance = instance;
  form.hIcon = large_icon;
  form.hIconSm = small_icon;
  form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);
}

std::unique_ptr<widgets::FormPeer> Backend::CreateFormPeer(Form& form) {
  // Created hidden, exactly where the description's bounds say (no default position, no
  // cascading), with its caption.
  const DWORD style = FormStyle(form);
  const RECT frame = FormPeer::Frame(form.Bounds(), style, 0);
  const std::wstring caption = Widen(form.Caption());
  HWND hwnd = CreateWindowExW(0, kFormClass, caption.c_str(), style, frame.left, frame.top,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              instance_, nullptr);
  auto peer = std::make_unique<FormPeer>(*this, form, hwnd);
  peer->Created(form.Bounds(), caption);
  return peer;
}

}  // namespace widgets::win32
