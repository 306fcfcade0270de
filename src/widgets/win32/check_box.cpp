#include "widgets/check_box.h"

#include <algorithm>
#include <utility>

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class CheckBoxPeer : public SubclassedPeer<widgets::CheckBoxPeer> {
 public:
  CheckBoxPeer(Backend& backend, CheckBox& box, HWND hwnd) : SubclassedPeer(backend, box, hwnd) {}

  void SetChecked(bool checked) override {
    held_check_ = checked;
    check_held_ = true;
    if (backend_.Holding()) {
      backend_.Hold(*this);
    } else {
      ApplyHeld();
    }
  }
  void ApplyHeld() override {
    if (std::exchange(check_held_, false)) {
      SendMessageW(hwnd_, BM_SETCHECK, held_check_ ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    NativeWindow::ApplyHeld();
  }

  Size PreferredSize(const std::string& caption) const override {
    return CaptionSize(backend_, Widen(caption));
  }

  // The box, a gap, and the caption in the control's font. (Wine's themed check box gives an
  // ideal size too narrow for its own caption, so the button is not asked.)
  static Size CaptionSize(const Backend& backend, const std::wstring& text) {
    SIZE extent{};
    GetTextExtentPoint32W(backend.MeasuringContext(), text.c_str(), static_cast<int>(text.size()),
                          &extent);
    const int box = backend.CheckWidth();
    return {box + 16 + static_cast<int>(extent.cx), std::max(box, static_cast<int>(extent.cy)) + 4};
  }

 private:
  bool Handle(UINT message, WPARAM wparam, LPARAM, LRESULT& result) override {
    // Tab has moved the focus on by the time its character comes.
    if (message == WM_CHAR && wparam == VK_TAB) return true;
    // The button takes the focus and the mouse on this press and clicks on the release; a box
    // shown by the confirmation that the focus change brings takes the mouse away first
    // (WM_CANCELMODE), and the click never comes. The layer completes it.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      static_cast<CheckBox&>(control_).NativeMouseDown();
      return false;
    }
    return backend_.HandleControlMessage(control_, hwnd_, message, wparam, result);
  }

  bool check_held_ = false;
  bool held_check_ = false;
};

}  // namespace

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box,
                                                                   ControlPeer& parent) {
  // Created as wide as its caption, as the layer will size it.
  const std::wstring caption = Widen(box.Caption());
  const Size size = CheckBoxPeer::CaptionSize(*this, caption);
  const Rect bounds{box.Bounds().left, box.Bounds().top, size.width, size.height};
  HWND hwnd =
      CreateChild(*this, parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, bounds, caption);
  auto peer = std::make_unique<CheckBoxPeer>(*this, box, hwnd);
  peer->Created(bounds, caption);
  return peer;
}

}  // namespace widgets::win32
