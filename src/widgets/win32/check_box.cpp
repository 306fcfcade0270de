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
    if (!backend_.Holding()) {
      SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      return;
    }
    held_check_ = checked;
    check_held_ = true;
    backend_.Hold(*this);
  }
  void ApplyHeld() override {
    if (std::exchange(check_held_, false)) {
      SendMessageW(hwnd_, BM_SETCHECK, held_check_ ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SubclassedPeer::ApplyHeld();
  }

  // The box, a gap, and the caption in the control's font. (Wine's themed check box gives an
  // ideal size too narrow for its own caption, so the button is not asked.)
  Size PreferredSize(const std::string& caption) const override {
    const std::wstring text = Widen(caption);
    SIZE extent{};
    GetTextExtentPoint32W(backend_.MeasuringContext(), text.c_str(), static_cast<int>(text.size()),
                          &extent);
    const int box = backend_.CheckWidth();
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
  HWND hwnd = CreateChild(*this, parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0);
  return std::make_unique<CheckBoxPeer>(*this, box, hwnd);
}

}  // namespace widgets::win32
