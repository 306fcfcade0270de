// Internal to the web backend: the backend's state, the peer base, and what the per-control
// files share. Nothing outside src/widgets/web/ and its tests includes this or <emscripten.h>.
#pragma once

#include <emscripten.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "widgets/backend.h"
#include "widgets/control.h"

namespace widgets::web {

// A native fact, as page.js queues it. This header is the protocol's one source: page.js has the
// same numbers under the same names (KEY_DOWN for kKeyDown, ANSWER_OK for DialogAnswer::kOk,
// SHIFT_BIT for kShiftBit), which style.web_protocol checks, and the tests' scripts read them
// from here.
enum class FactKind {
  kNone = 0,
  kKeyDown = 1,        // code: the key; flags: the modifiers (it goes to the focused control)
  kKeyUp = 2,          // code, flags
  kChar = 3,           // code: the character about to be typed
  kFocusIn = 4,        // target
  kFocusOut = 5,       // target; other: the control taking the focus, 0 for none of ours
  kBoxMouseDown = 6,   // target: the box
  kBoxClick = 7,       // target: the box
  kClose = 8,          // target: the form
  kActivate = 9,       // the page got the focus
  kDeactivate = 10,    // the page lost it
  kDialogAnswer = 11,  // target: the dialog; code: how (DialogAnswer)
  kComposed = 12,      // target: a field an input method composed in; its text follows
  kViewport = 13,      // the page's viewport changed size
};

// A key fact's flags: the modifiers held, and, on a key-down, that page.js kept the key from the
// field's own editing, since keys before it were still queued; the backend applies it.
constexpr int kShiftBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kAltBit = 4;
constexpr int kApplyEditKey = 8;

inline ShiftState ShiftOf(int flags) {
  return {.shift = (flags & kShiftBit) != 0,
          .ctrl = (flags & kCtrlBit) != 0,
          .alt = (flags & kAltBit) != 0};
}

struct Fact {
  FactKind kind = FactKind::kNone;
  int target = 0;
  int other = 0;
  int code = 0;
  int flags = 0;
};

enum class DialogAnswer { kNone = 0, kOk = 1, kCancel = 2, kEscape = 3, kCloseBox = 4 };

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
  void Quit() override { quit_ = true; }
  void WakeForPosted() override { wake_pending_ = true; }
  void ExitProcessNow(int status) override;

  // Peers by number: page.js names the element of each, and the facts name them so.
  int Register(Control& control);
  void Unregister(int id);
  Control* ControlOf(int id) const;

  // The layer's main form (Application::MainForm), whose activation follows the page's focus
  // and whose size the page fits; null while there is none.
  static Form* MainForm();

  // One turn of the loop: the facts that the module's own calls brought, then posted work or
  // the next fact; waits (the module's one suspension) when there is nothing to do.
  void Turn();
  // Whatever is due without waiting: for tests that turn the loop themselves. True when it
  // handled anything.
  bool RunDue();
  // Handles the facts that the module's own calls have brought, at once: a focus change that
  // focusing a control makes is reported inside that call.
  void HandleNow();

  // The scale at which the main window fits the page's viewport, given to the application.
  void FitToViewport();

  // Whether the page has the focus, so the window may be active.
  bool PageFocused() const { return page_focused_; }
  // The control that has the focus, as the facts have said so far.
  Control* FocusedControl() const { return focused_; }
  // A dialog is showing: the window takes no input.
  bool Modal() const { return !dialogs_.empty(); }

 private:
  void Handle(const Fact& fact);
  // Hands the fact to the control's peer, for what the layer leaves to the native control.
  void LeaveToPeer(Control* control, const Fact& fact);

  struct Dialog {
    int id = 0;
    DialogAnswer answer = DialogAnswer::kNone;
  };

  std::unordered_map<int, Control*> controls_;
  Control* focused_ = nullptr;
  std::vector<Dialog> dialogs_;
  bool page_focused_ = false;
  bool quit_ = false;
  bool wake_pending_ = false;
};

// The element behind any peer of this backend.
class NativeElement {
 public:
  NativeElement(Backend& backend, int id) : backend_(backend), id_(id) {}
  virtual ~NativeElement() = default;
  int Id() const { return id_; }

  // What the layer leaves to the native control, in the peer of its kind: a key-down that the
  // layer did not consume (on the focused control), a typed character (likewise), a box's press
  // and click, a field's composed text. The peer may no longer exist when this returns.
  virtual void ActOnFact(const Fact& /*fact*/) {}

 protected:
  Backend& backend_;
  int id_;
};

inline int IdOf(ControlPeer& peer) {
  return dynamic_cast<NativeElement&>(peer).Id();
}

// Element operations shared by the peers (backend.cpp).
void RemoveElement(Backend& backend, int id);
void PlaceElement(int id, int left, int top, int width, int height);
void SetElementText(int id, const std::string& text);
void SetElementHint(int id, const std::string& hint);
void FocusElement(Backend& backend, int id);
void LabelElement(int id, int label);

// The peer part every control has: one element, registered while it lives. The peer's own
// file makes the element (in the parent's client area, under the number given) in its
// constructor; this removes it. The layer writes only what changed (Control::WriteOut).
template <class Interface>
class ElementPeer : public Interface, public NativeElement {
 public:
  ElementPeer(Backend& backend, Control& control)
      : NativeElement(backend, backend.Register(control)), control_(control) {}
  ~ElementPeer() override { RemoveElement(backend_, id_); }

  void SetBounds(const Rect& r) override { PlaceElement(id_, r.left, r.top, r.width, r.height); }
  void SetText(const std::string& text) override { SetElementText(id_, text); }
  void SetHint(const std::string& hint) override { SetElementHint(id_, hint); }
  void SetFocus() override { FocusElement(backend_, id_); }
  void SetLabel(ControlPeer& label, const std::string&) override { LabelElement(id_, IdOf(label)); }

 protected:
  Control& control_;

  // Shows what the control holds as the element is made (see Control::StoredText); the peer's
  // own file calls it once the element stands.
  void ShowCreated() {
    this->SetBounds(control_.NativeBounds());
    this->SetText(control_.StoredText());
  }
};

}  // namespace widgets::web
