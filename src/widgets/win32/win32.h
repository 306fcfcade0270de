// Internal to the Win32 backend: the backend's state, the window and peer bases, and helpers
// shared by the per-control files. Nothing outside src/widgets/win32/ (and this backend's own
// tests) includes this or <windows.h>.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "widgets/backend.h"
#include "widgets/control.h"
#include "widgets/win32/utf16.h"

namespace widgets::win32 {

class ControlWindow;

// One native window and the messages it gets. A single window procedure (Procedure, in
// backend.cpp) serves every window of ours:
// - A window of one of our classes (RegisterWindowClass) is created with its Window as the
//   creation parameter, and the procedure keeps it from WM_NCCREATE on, so that the creation
//   messages reach OnMessage too.
// - A standard control (EDIT, BUTTON) is subclassed the classic way, by replacing its window
//   procedure, and keeps its class's procedure for what OnMessage leaves. comctl32's
//   SetWindowSubclass is not used: it keeps its data in a window property, and under Wine every
//   property lookup is a round trip to the wine server, once for every message the control
//   gets.
class Window {
 public:
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return hwnd_; }

 protected:
  Window() = default;
  // No further message reaches this object; then the window goes.
  virtual ~Window();

  // Creates a window of one of our classes, with its place and text.
  void Create(HINSTANCE instance, const wchar_t* window_class, DWORD style, DWORD ex_style,
              HWND parent, const RECT& place = {}, const wchar_t* text = L"");
  // Takes a standard control's window: subclassed, or, for one whose messages we need none of
  // (a label), left as it is.
  void Take(HWND hwnd, bool subclass);
  // Lets the window go: no further message reaches this object, and the window is the
  // caller's to destroy.
  HWND Release();

  // A message for this window: true when it is fully handled, with its result; what it leaves
  // goes to the window's own handling. This object may no longer exist when it returns (a
  // handler may have destroyed its control).
  virtual bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);
  // The window's own handling: its class's procedure for a standard control, DefWindowProc for
  // one of ours.
  LRESULT Default(UINT message, WPARAM wparam, LPARAM lparam) const;

  HWND hwnd_ = nullptr;

 private:
  friend void RegisterWindowClass(HINSTANCE, const wchar_t*, HICON, HICON);
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  WNDPROC original_ = nullptr;
  bool dispatched_ = false;
};

// Registers one of our window classes, whose messages go to the Window that created each: the
// arrow cursor, the dialog face as background, and the icons of a top-level window.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, HICON icon = nullptr,
                         HICON small_icon = nullptr);

// The resolution the window's description is laid out for.
inline constexpr int kDescriptionDpi = 96;

// Our window classes, registered at initialisation.
inline constexpr const wchar_t* kFormClass = L"QuilletForm";
inline constexpr const wchar_t* kPanelClass = L"QuilletPanel";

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
  BoxDismissal ShowMessageBox(const MessageBoxRequest& request) override;
  void RunLoop() override;
  void Quit() override;
  void WakeForPosted() override;
  void ExitProcessNow(int status) override;

  // A control that goes during an event leaves its window to go at the end of it, when the
  // program may be ending (Quit) and its window off the screen: destroyed there, a window asks
  // for nothing to be repainted.
  void BeginEvent() override { in_event_ = true; }
  void EndEvent() override;
  void DestroyWindowOf(HWND hwnd);

  HINSTANCE Instance() const { return instance_; }
  HFONT Font() const { return font_; }
  // The window of the layer's main form (Application::MainForm); null while it has none.
  HWND MainWindow() const;

  // Our controls' windows by handle, so that focus messages can name the other side and a
  // parent window can hand a child's notification to the child.
  void Register(ControlWindow& window);
  void Unregister(HWND hwnd) { windows_.erase(hwnd); }
  ControlWindow* WindowOf(HWND hwnd) const;
  Control* ControlOf(HWND hwnd) const;

  // The tooltip of the main window (control.cpp); a control with an empty hint has none. A
  // control whose mouse messages its window relays needs no subclass of the tooltip's.
  void SetTooltip(HWND control, const std::string& hint, bool relayed);
  void RelayToTooltip(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  // A memory device context with the font selected, for measuring text.
  HDC MeasuringContext() const { return measuring_dc_; }
  // The width of a check box's box (SM_CXMENUCHECK), at the system's resolution.
  int CheckWidth() const { return check_width_; }
  // The application's scale: the system's resolution over the description's (Initialize).
  const Scale& GetScale() const;

 private:
  // The message-only window whose message runs the posted work.
  class Queue : public Window {
   public:
    explicit Queue(Backend& backend) : backend_(backend) {}
    void Open();
    void Wake();

   private:
    bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

    Backend& backend_;
    bool wake_pending_ = false;
  };

  HINSTANCE instance_;
  HFONT font_ = nullptr;
  HICON icon_large_ = nullptr;
  HICON icon_small_ = nullptr;
  HWND tooltip_ = nullptr;
  HDC measuring_dc_ = nullptr;
  int check_width_ = 0;
  bool in_event_ = false;
  std::vector<HWND> doomed_;
  bool quitting_ = false;
  std::unordered_map<HWND, ControlWindow*> windows_;
  Queue queue_{*this};
};

// The window of a control, of any kind: registered with the backend while it lives, in the
// backend's font, with its hint on the main window's tooltip. The messages that every kind of
// control handles alike are in control.cpp.
class ControlWindow : public Window {
 public:
  Control& GetControl() const { return control_; }

  // A notification that this control sent its parent window (the code of a WM_COMMAND),
  // handed back by the parent, since what it means is the control's business. True when
  // handled.
  virtual bool Notified(WORD /*code*/) { return false; }

 protected:
  ControlWindow(Backend& backend, Control& control) : backend_(backend), control_(control) {}
  ~ControlWindow() override;

  // The control's window, of one of our classes: top-level without a parent, else a visible
  // child of the parent's window; at its place (a form's frame around its client area), with
  // its text.
  void CreateOurs(const wchar_t* window_class, DWORD style, DWORD ex_style, ControlPeer* parent,
                  const Rect& bounds, const std::string& text);
  // A standard control as a visible child of the parent's window, at its bounds with its text,
  // subclassed unless its messages are of no interest (a label).
  void CreateStandard(const wchar_t* window_class, DWORD style, DWORD ex_style, ControlPeer& parent,
                      const Rect& bounds, const std::string& text, bool subclass = true);

  // What the layer writes: the window's text, and its place, repainted where it shows (a
  // window not yet on the screen is painted whole when it is).
  void WriteText(const std::string& text);
  void WriteBounds(const Rect& bounds);

  // The control's own handling of a message, after its mouse messages went to the tooltip;
  // as OnMessage.
  virtual bool HandleMessage(UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/,
                             LRESULT& /*result*/) {
    return false;
  }
  // For a control that takes the focus: its keys and its focus arriving and leaving, reported
  // to the layer. As OnMessage.
  bool KeyOrFocus(UINT message, WPARAM wparam, LRESULT& result);
  // For a window that holds controls (a form, a panel): what its children send it. As
  // OnMessage.
  bool ChildNotification(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  bool Relayed() const { return relayed_; }

  Backend& backend_;
  Control& control_;

 private:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) final;
  void Registered();

  // A subclassed control's mouse messages go to the tooltip from here, rather than through a
  // subclass of the tooltip's (TTF_SUBCLASS), for the same reason as the subclassing itself
  // (see Window): a window property looked up at every message.
  bool relayed_ = false;
};

// The peer part every control has: its window, and the properties every kind shows alike.
template <class Interface>
class WindowPeer : public Interface, public ControlWindow {
 public:
  WindowPeer(Backend& backend, Control& control) : ControlWindow(backend, control) {}

  void SetBounds(const Rect& r) override { WriteBounds(r); }
  void SetText(const std::string& text) override { WriteText(text); }
  void SetHint(const std::string& hint) override { backend_.SetTooltip(hwnd_, hint, Relayed()); }
  void SetFocus() override { ::SetFocus(hwnd_); }
  // Active Accessibility names a field after the static text just before it among its
  // siblings (it walks GetWindow(GW_HWNDPREV) to the first one, "Providing the Name Property"
  // on MSDN; Wine's oleacc does the same), so the label moves there in the z-order. Nothing
  // else depends on that order: no two controls overlap, and a static text is no tab stop.
  // The explicit annotation (IAccPropServices::SetHwndPropStr) is only a stub in Wine 8.
  void SetLabel(ControlPeer& label, const std::string&) override {
    const HWND label_hwnd = dynamic_cast<Window&>(label).Handle();
    const HWND before = GetWindow(hwnd_, GW_HWNDPREV);
    if (before == label_hwnd) return;
    SetWindowPos(label_hwnd, before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
};

inline HWND HandleOf(ControlPeer& peer) {
  return dynamic_cast<Window&>(peer).Handle();
}

}  // namespace widgets::win32
