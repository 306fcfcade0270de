#include "widgets/message_box.h"

#include "widgets/form.h"
#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

// A task dialog with only an OK button ignores Escape and its close button under Wine, even
// when made cancellable; Windows closes it with IDCANCEL. Either way the box must close: the
// subclass notes which of the two it was, and closes the box through its one button.
struct OkOnlyBox {
  BoxDismissal closed_by = BoxDismissal::kOkButton;
};

LRESULT CALLBACK CloseThroughOk(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR data) {
  const bool escape = message == WM_COMMAND && LOWORD(wparam) == IDCANCEL;
  if (escape || message == WM_CLOSE) {
    reinterpret_cast<OkOnlyBox*>(data)->closed_by =
        escape ? BoxDismissal::kEscape : BoxDismissal::kCloseBox;
    SendMessageW(hwnd, TDM_CLICK_BUTTON, IDOK, 0);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, CloseThroughOk, 0);
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

HRESULT CALLBACK OkOnlyCallback(HWND hwnd, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
  if (notification == TDN_CREATED) {
    SetWindowSubclass(hwnd, CloseThroughOk, 0, static_cast<DWORD_PTR>(data));
  }
  return S_OK;
}

}  // namespace

BoxDismissal Backend::ShowMessageBox(const MessageBoxRequest& request) {
  const std::wstring caption = Widen(request.caption);
  const std::wstring text = Widen(request.text);
  const bool ok_only = request.buttons == MessageBoxButtons::kOk;
  const HWND owner = request.owner ? HandleOf(*request.owner->Peer()) : nullptr;

  TASKDIALOG_BUTTON ok_button{IDOK, L"&OK"};
  OkOnlyBox ok_only_box;
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = owner;
  config.hInstance = instance_;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.pszWindowTitle = caption.c_str();
  config.pszContent = text.c_str();
  config.nDefaultButton = IDOK;
  if (ok_only) {
    config.pButtons = &ok_button;
    config.cButtons = 1;
    config.pfCallback = OkOnlyCallback;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&ok_only_box);
  } else {
    config.dwCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
  }
  if (request.icon == MessageBoxIcon::kError) config.pszMainIcon = TD_ERROR_ICON;

  int button = 0;
  if (FAILED(TaskDialogIndirect(&config, &button, nullptr, nullptr))) {
    // No task dialogs (common controls 6 missing): the classic box says the same.
    UINT style = ok_only ? MB_OK : MB_OKCANCEL;
    if (request.icon == MessageBoxIcon::kError) style |= MB_ICONERROR;
    button = MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  }
  if (ok_only) return button == IDOK ? ok_only_box.closed_by : BoxDismissal::kEscape;
  // Windows answers IDCANCEL alike for the Cancel button, Escape and the close box.
  return button == IDOK ? BoxDismissal::kOkButton : BoxDismissal::kCancelButton;
}

}  // namespace widgets::win32
