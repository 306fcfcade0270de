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

BOOL CALLBACK TellColoursChanged(HWND child, LPARAM) {
  SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

class FormPeer : public WindowPeer<widgets::FormPeer> {
 public:
  FormPeer(Backend& backend, Form& form) : WindowPeer(backend, form) {
    // Created hidden, exactly where the description's bounds say (no default position, no
    // cascading), with its caption.
    CreateOurs(kFormClass, FormStyle(form), 0, nullptr, form.NativeBounds(), form.Caption());
  }

  // The bounds are those of the client area, on the screen.
  void SetBounds(const Rect& r) override {
    RECT frame{r.left, r.top, r.left + r.width, r.top + r.height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Show() override {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
  }

 private:
  bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    Form& form = static_cast<Form&>(control_);
    switch (message) {
      case WM_ACTIVATE:
        // Not DefWindowProc, which would put the focus on the window itself: the layer gives
        // it back to the control that had it.
        form.NativeActivate(LOWORD(wparam) != WA_INACTIVE);
        return true;
      case WM_SYSCOLORCHANGE:
        // The system tells top-level windows only, and leaves them to tell the common
        // controls they hold, which may keep colours of their own. Nothing of ours keeps one
        // (each paint asks the system: ChildColours in control.cpp, the panels' bevel), and
        // the system repaints every window after the change.
        EnumChildWindows(hwnd_, TellColoursChanged, 0);
        return false;
      case WM_CLOSE:
        // The layer decides; the window goes when the application destroys the form.
        form.NativeCloseRequest();
        return true;
      default:
        return ChildNotification(message, wparam, lparam, result);
    }
  }
};

}  // namespace

std::unique_ptr<widgets::FormPeer> Backend::CreateFormPeer(Form& form) {
  return std::make_unique<FormPeer>(*this, form);
}

}  // namespace widgets::win32
