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
    switch (message) {
      case WM_PAINT:
        Paint();
        return 0;
      // The controls inside a panel notify the panel; it hands their news on.
      case WM_COMMAND:
        if (lparam && backend_.HandleCommand(reinterpret_cast<HWND>(lparam), HIWORD(wparam))) {
          return 0;
        }
        break;
      case WM_CTLCOLORSTATIC:
        return backend_.HandleControlColor(reinterpret_cast<HDC>(wparam));
      default:
        break;
    }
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
  HWND hwnd = CreateChild(*this, parent, kPanelClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
  return std::make_unique<PanelPeer>(*this, panel, hwnd);
}

}  // namespace widgets::win32
