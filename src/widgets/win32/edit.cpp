#include "widgets/edit.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class EditPeer : public WindowPeer<widgets::EditPeer> {
 public:
  EditPeer(Backend& backend, Edit& edit, ControlPeer& parent) : WindowPeer(backend, edit) {
    // ES_AUTOHSCROLL: without it the field refuses typing past its visible width, and these
    // fields have no length limit.
    const DWORD align = edit.GetAlignment() == Alignment::kRight ? ES_RIGHT : ES_LEFT;
    CreateStandard(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | align, WS_EX_CLIENTEDGE, parent,
                   edit.NativeBounds(), edit.Text());
    // The fields have no length limit: an edit's own is 30,000 characters unless told
    // otherwise, and 0 lifts it (EM_SETLIMITTEXT).
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
  }

  std::string GetText() const override {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    const int length = GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return Narrow(text);
  }

  void SelectAll() override { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

 private:
  bool HandleMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override {
    if (message == WM_CHAR) {
      result = Char(wparam, lparam);
      return true;
    }
    // Alt+Enter would beep as a menu shortcut that no menu has.
    if (message == WM_SYSCHAR && wparam == VK_RETURN) return true;
    // A single-line field does nothing with the key-down of Enter (it would ask a dialog for
    // its default button, and no dialog holds it) but read the keyboard's state, which under
    // Wine is a round trip to the wine server per key: the layer hears of it, the field not.
    if (message == WM_KEYDOWN && wparam == VK_RETURN) {
      KeyOrFocus(message, wparam, result);
      result = 0;
      return true;
    }
    return KeyOrFocus(message, wparam, result);
  }

  // Every character goes through the layer before the native field sees it. A character
  // beyond the basic plane comes as two surrogates and is passed on as one.
  LRESULT Char(WPARAM wparam, LPARAM lparam) {
    const auto unit = static_cast<char32_t>(wparam);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_surrogate_ = unit;
      return 0;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (!high_surrogate_) return 0;
      c = 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_surrogate_ = 0;

    const std::optional<char32_t> typed = static_cast<Edit&>(control_).NativeChar(c);
    if (!typed || *typed == 0) return 0;
    const char32_t given = *typed;
    if (given < 0x10000) return Default(WM_CHAR, given, lparam);
    Default(WM_CHAR, 0xD800 + ((given - 0x10000) >> 10), lparam);
    return Default(WM_CHAR, 0xDC00 + ((given - 0x10000) & 0x3FF), lparam);
  }

  char32_t high_surrogate_ = 0;
};

}  // namespace

std::unique_ptr<widgets::EditPeer> Backend::CreateEditPeer(Edit& edit, ControlPeer& parent) {
  return std::make_unique<EditPeer>(*this, edit, parent);
}

}  // namespace widgets::win32
