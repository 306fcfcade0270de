#include "widgets/check_box.h"

#include <algorithm>

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class CheckBoxPeer : public WindowPeer<widgets::CheckBoxPeer> {
 public:
  CheckBoxPeer(Backend& backend, CheckBox& box, ControlPeer& parent) : WindowPeer(backend, box) {
    CreateStandard(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, box.NativeBounds(),
                   box.Caption());
  }

  void SetChecked(bool checked) override {
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  Size PreferredSize(const std::string& caption) const override {
    return CaptionSize(backend_, caption);
  }

  // The box tells its parent window that it was clicked (BN_CLICKED), and the parent hands
  // that back here. An auto check box has already toggled itself when it says so.
  bool Notified(WORD code) override {
    if (code != BN_CLICKED) return false;
    Box().NativeToggled(SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return true;
  }

 private:
  // The box, a gap, and the caption in the control's font, in native pixels: the box and the
  // font are the system's, at its resolution, and the gap and margin grow with the scale.
  // (Wine's themed check box gives an ideal size too narrow for its own caption, so the button
  // is not asked.)
  static Size CaptionSize(const Backend& backend, const std::string& caption) {
    const std::wstring text = Widen(caption);
    SIZE extent{};
    GetTextExtentPoint32W(backend.MeasuringContext(), text.c_str(), static_cast<int>(text.size()),
                          &extent);
    const int box = backend.CheckWidth();
    const Scale& scale = backend.GetScale();
    return {box + scale.Apply(16) + static_cast<int>(extent.cx),
            std::max(box, static_cast<int>(extent.cy)) + scale.Apply(4)};
  }

  CheckBox& Box() const { return static_cast<CheckBox&>(control_); }

  bool HandleMessage(UINT message, WPARAM wparam, LPARAM, LRESULT& result) override {
    // Tab has moved the focus on by the time its character comes.
    if (message == WM_CHAR && wparam == VK_TAB) return true;
    // The button takes the focus and the mouse on this press and clicks on the release; a box
    // shown by the confirmation that the focus change brings takes the mouse away first
    // (WM_CANCELMODE), and the click never comes. The layer completes it.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      Box().NativeMouseDown();
      return false;
    }
    return KeyOrFocus(message, wparam, result);
  }
};

}  // namespace

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box,
                                                                   ControlPeer& parent) {
  return std::make_unique<CheckBoxPeer>(*this, box, parent);
}

}  // namespace widgets::win32
