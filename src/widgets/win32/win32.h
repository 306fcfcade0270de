// Internal to the Win32 backend: the backend's state, the peer base, and helpers shared by the
// per-control files. Nothing outside src/widgets/win32/ includes this or <windows.h>.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <string>
#include <unordered_map>

#include "widgets/backend.h"
#include "widgets/control.h"
#include "widgets/win32/utf16.h"

namespace widgets::win32 {

// The modifier keys held when the message being handled was sent.
ShiftState CurrentShiftState();

// Everything the backend keeps, in one place.
class Backend : public widgets::Backend {
 public:
  Backend();
  ~Backend() override;

  void Initialize() override;
  std::string ExecutablePath() const override;
  std::unique_ptr<widgets::FormPeer> CreateFormPeer(Form& form) override;
  std::unique_ptr<ControlPeer> CreatePanelPeer(Panel& panel, ControlPeer& parent) override;
  std::unique_ptr<ControlPeer> CreateStaticTextPeer(StaticText& text, ControlPeer& parent) override;
  std::unique_ptr<widgets::EditPeer> CreateEditPeer(Edit& edit, ControlPeer& parent) override;
  std::unique_ptr<widgets::CheckBoxPeer> CreateCheckBoxPeer(CheckBox& box,
                                                            ControlPeer& parent) override;
  MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) override;
  void RunLoop() override;
  void Quit() override;
  void WakeForPosted() override;
  void ExitProcessNow(int status) override;

  HINSTANCE Instance() const { return instance_; }
  HFONT Font() const { return font_; }
  HWND MainWindow() const { return main_window_; }
  void SetMainWindow(HWND hwnd) { main_window_ = hwnd; }

  // Our controls by window handle, so that focus messages can name the other side.
  void Register(HWND hwnd, Control& control) { controls_[hwnd] = &control; }
  void Unregister(HWND hwnd) { controls_.erase(hwnd); }
  Control* ControlOf(HWND hwnd) const;

  // The tooltip of the main window; a control with an empty hint has none. A control whose
  // mouse messages the backend relays (see SubclassedPeer) needs no subclass of the tooltip's.
  void SetTooltip(HWND control, const std::string& hint, bool relayed);
  void RelayToTooltip(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // A memory device context with the font selected, for measuring text.
  HDC MeasuringContext() const { return measuring_dc_; }

  // Notifications that child controls send their parent window (a form or a panel): a check
  // box was clicked, a label or box asks for its colours. True when handled, with the result.
  bool HandleChildNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  // Messages of a focusable control that the layer must hear of (keys, focus); returns true
  // and sets result when the message is fully handled.
  bool HandleControlMessage(Control& control, HWND hwnd, UINT message, WPARAM wparam,
                            LRESULT& result);

 private:
  static LRESULT CALLBACK QueueProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  HINSTANCE instance_;
  HFONT font_ = nullptr;
  HICON icon_large_ = nullptr;
  HICON icon_small_ = nullptr;
  HWND main_window_ = nullptr;
  HWND tooltip_ = nullptr;
  HDC measuring_dc_ = nullptr;
  HWND queue_window_ = nullptr;
  bool wake_pending_ = false;
  std::unordered_map<HWND, Control*> controls_;
};

// The window handle behind any peer of this backend.
class NativeWindow {
 public:
  explicit NativeWindow(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~NativeWindow() = default;
  HWND Handle() const { return hwnd_; }

 protected:
  HWND hwnd_;
};

// The peer part every control has: one native window, registered while it lives.
template <class Interface>
class WindowPeer : public Interface, public NativeWindow {
 public:
  WindowPeer(Backend& backend, Control& control, HWND hwnd)
      : NativeWindow(hwnd), backend_(backend), control_(control) {
    backend_.Register(hwnd_, control_);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.Font()), FALSE);
  }
  ~WindowPeer() override {
    backend_.SetTooltip(hwnd_, {}, relayed_);
    backend_.Unregister(hwnd_);
    DestroyWindow(hwnd_);
  }

  void SetBounds(const Rect& r) override {
    MoveWindow(hwnd_, r.left, r.top, r.width, r.height, TRUE);
  }
  void SetText(const std::string& text) override { SetWindowTextW(hwnd_, Widen(text).c_str()); }
  void SetHint(const std::string& hint) override { backend_.SetTooltip(hwnd_, hint, relayed_); }
  void SetFocus() override { ::SetFocus(hwnd_); }
  // Active Accessibility names a field after the static text just before it among its
  // siblings (it walks GetWindow(GW_HWNDPREV) to the first one, "Providing the Name Property"
  // on MSDN; Wine's oleacc does the same), so the label moves there in the z-order. Nothing
  // else depends on that order: no two controls overlap, and a static text is no tab stop.
  // The explicit annotation (IAccPropServices::SetHwndPropStr) is only a stub in Wine 8.
  void SetLabel(ControlPeer& label, const std::string&) override {
    const HWND label_hwnd = dynamic_cast<NativeWindow&>(label).Handle();
    const HWND before = GetWindow(hwnd_, GW_HWNDPREV);
    if (before == label_hwnd) return;
    SetWindowPos(label_hwnd, before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }

 protected:
  Backend& backend_;
  Control& control_;
  bool relayed_ = false;
};

// A standard control (EDIT, BUTTON) whose messages reach the peer first. Subclassed the classic
// way, by replacing its window procedure: comctl32's SetWindowSubclass keeps its data in a
// window property, and under Wine every property lookup is a round trip to the wine server,
// once for every message the control gets. For the same reason the peer relays the control's
// mouse messages to the tooltip rather than letting the tooltip subclass it too.
template <class Interface>
class SubclassedPeer : public WindowPeer<Interface> {
 public:
  SubclassedPeer(Backend& backend, Control& control, HWND hwnd)
      : WindowPeer<Interface>(backend, control, hwnd) {
    this->relayed_ = true;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~SubclassedPeer() override {
    SetWindowLongPtrW(this->hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetWindowLongPtrW(this->hwnd_, GWLP_USERDATA, 0);
  }

 protected:
  // Returns true when the message is fully handled, with its result. The peer may no longer
  // exist when it returns (a handler may have destroyed its control).
  virtual bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) = 0;
  // The control's own handling.
  LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(original_, this->hwnd_, message, wparam, lparam);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<SubclassedPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
    const WNDPROC original = self->original_;
    self->backend_.RelayToTooltip(hwnd, message, wparam, lparam);
    LRESULT result = 0;
    if (self->Handle(message, wparam, lparam, result)) return result;
    return CallWindowProcW(original, hwnd, message, wparam, lparam);
  }

  WNDPROC original_ = nullptr;
};

inline HWND HandleOf(ControlPeer& peer) {
  return dynamic_cast<NativeWindow&>(peer).Handle();
}

// Creates a visible child window inside a peer's window.
HWND CreateChild(Backend& backend, ControlPeer& parent, const wchar_t* window_class, DWORD style,
                 DWORD ex_style);

// Window classes of our own, registered once at initialisation.
inline constexpr const wchar_t* kFormClass = L"QuilletForm";
inline constexpr const wchar_t* kPanelClass = L"QuilletPanel";
void RegisterFormClass(HINSTANCE instance, HICON large_icon, HICON small_icon);
void RegisterPanelClass(HINSTANCE instance);

}  // namespace widgets::win32
