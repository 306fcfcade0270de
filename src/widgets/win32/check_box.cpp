#include "widgets/check_box.h"

#include <algorithm>

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class CheckBoxPeer : public WindowPeer<widgets::CheckBoxPeer> {
 public:
  CheckBoxPeer(Backend& backend, CheckBox& box, HWND hwnd) : WindowPeer(backend, box, hwnd) {
    SetWindowSubclass(hwnd_, SubclassProc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  ~CheckBoxPeer() override { RemoveWindowSubclass(hwnd_, SubclassProc, 0); }

  void SetChecked(bool checked) override {
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  // The box, a gap, and the caption in the control's font; never narrower than the native
  // button's own ideal size where it can tell one (Wine's themed check box says too little).
  Size PreferredSize(const std::string& caption) const override {
    const std::wstring text = Widen(caption);
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, backend_.Font());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const int box = GetSystemMetrics(SM_CXMENUCHECK);
    Size size{box + 16 + static_cast<int>(extent.cx),
              std::max(box, static_cast<int>(extent.cy)) + 4};

    std::wstring current(text.size() + 2, L'\0');
    current.resize(static_cast<std::size_t>(
        GetWindowTextW(hwnd_, current.data(), static_cast<int>(current.size()))));
    SIZE ideal{};
    if (current == text &&
        SendMessageW(hwnd_, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal))) {
      size.width = std::max(size.width, static_cast<int>(ideal.cx));
      size.height = std::max(size.height, static_cast<int>(ideal.cy));
    }
    return size;
  }

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<CheckBoxPeer*>(data);
    // Tab has moved the focus on by the time its character comes.
    if (message == WM_CHAR && wparam == VK_TAB) return 0;
    LRESULT result = 0;
    if (self->backend_.HandleControlMessage(self->control_, hwnd, message, wparam, result)) {
      return result;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }
};

}  // namespace

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box,
                                                                   ControlPeer& parent) {
  HWND hwnd = CreateChild(*this, parent, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0);
  return std::make_unique<CheckBoxPeer>(*this, box, hwnd);
}

}  // namespace widgets::win32
