#include "widgets/panel.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class PanelPeer : public WindowPeer<ControlPeer> {
 public:
  PanelPeer(Backend& backend, Panel& panel, HWND hwnd) : WindowPeer(backend, panel, hwnd) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~PanelPeer() override { SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0); }

  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
      Paint();
      return 0;
    }
    // The controls inside a panel notify the panel, not the form.
    LRESULT result = 0;
    if (backend_.HandleChildNotification(message, wparam, lparam, result)) return result;
    return DefWindowProcW(hwnd_, message, wparam, lparam);
  }

 private:
  // One pixel of highlight along the top and left, one of shadow along the bottom and right.
  // The lower panel reaches below the client area, so its bottom line is cut off.
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    RECT area;
    GetClientRect(hwnd_, &area);
    DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
    EndPaint(hwnd_, &paint);
  }
};

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* peer = reinterpret_cast<PanelPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!peer) return DefWindowProcW(hwnd, message, wparam, lparam);
  return peer->Handle(message, wparam, lparam);
}

}  // namespace

void RegisterPanelClass(HINSTANCE instance) {
  WNDCLASSEXW panel{};
  panel.cbSize = sizeof(panel);
  panel.lpfnWndProc = PanelProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

std::unique_ptr<ControlPeer> Backend::CreatePanelPeer(Panel& panel, ControlPeer& parent) {
  // WS_EX_CONTROLPARENT: tools that walk the window's controls walk into the panel too.
  const std::wstring caption = Widen(panel.Caption());
  HWND hwnd = CreateChild(*this, parent, kPanelClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                          panel.Bounds(), caption);
  auto peer = std::make_unique<PanelPeer>(*this, panel, hwnd);
  peer->Created(panel.Bounds(), caption);
  return peer;
}

}  // namespace widgets::win32
