#include "widgets/panel.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class PanelPeer : public WindowPeer<ControlPeer> {
 public:
  PanelPeer(Backend& backend, Panel& panel, ControlPeer& parent) : WindowPeer(backend, panel) {
    // WS_EX_CONTROLPARENT: tools that walk the window's controls walk into the panel too.
    CreateOurs(kPanelClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, &parent, panel.NativeBounds(),
               panel.Caption());
  }

 private:
  bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    if (message == WM_PAINT) {
      Paint();
      return true;
    }
    // The controls inside a panel notify the panel, not the form.
    return ChildNotification(message, wparam, lparam, result);
  }

  // One pixel of highlight along the top and left, one of shadow along the bottom and right,
  // in the system's colours of the moment (COLOR_BTNHIGHLIGHT and COLOR_BTNSHADOW, as DrawEdge
  // takes them). A scheme whose highlight is the face's own colour (a white high-contrast one
  // may be) would leave the top and left unseen: there the shadow's colour draws them too.
  // The lower panel reaches below the client area, so its bottom line is cut off.
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    RECT area;
    GetClientRect(hwnd_, &area);
    if (GetSysColor(COLOR_BTNHIGHLIGHT) != GetSysColor(COLOR_BTNFACE)) {
      DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
    } else {
      FrameRect(dc, &area, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    EndPaint(hwnd_, &paint);
  }
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreatePanelPeer(Panel& panel, ControlPeer& parent) {
  return std::make_unique<PanelPeer>(*this, panel, parent);
}

}  // namespace widgets::win32
