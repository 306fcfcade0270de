// What a backend provides to the portable layer: one native peer per control, modal boxes, and
// the event loop. A backend reports native facts back through the controls' Native* entry
// points (a key went down or up, focus moved, the user toggled a box) and draws; every rule
// about what those facts mean lives in the portable classes.
#pragma once

#include <memory>
#include <string>

#include "widgets/geometry.h"
#include "widgets/scale.h"

namespace widgets {

class CheckBox;
class Edit;
class Form;
class Panel;
class StaticText;

enum class Alignment { kLeft, kRight };

// A peer is created showing its control as it stands (Control::StoredText at NativeBounds, no
// hint, a check box unchecked); after that the layer writes each change once, and only what
// differs from what the peer shows (Control::WriteOut). A peer writes what it is given.
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  // In native pixels: the control's bounds with the application's scale applied
  // (Control::NativeBounds).
  virtual void SetBounds(const Rect& bounds) = 0;
  // Caption of a form, panel, static text or check box; the text of an edit.
  virtual void SetText(const std::string& text) = 0;
  // An empty hint shows no tooltip.
  virtual void SetHint(const std::string& hint) = 0;
  virtual void SetFocus() = 0;
  // The static text that labels this control, for assistive technology: the control's
  // accessible name is the label's caption, and the two are related as label and labelled.
  // A backend without such a notion leaves it.
  virtual void SetLabel(ControlPeer& /*label*/, const std::string& /*caption*/) {}
};

class EditPeer : public ControlPeer {
 public:
  virtual std::string GetText() const = 0;
  virtual void SelectAll() = 0;
};

class CheckBoxPeer : public ControlPeer {
 public:
  // Sets the native state without any notification; the portable layer raises the click.
  virtual void SetChecked(bool checked) = 0;
  // Size that fits the box and the caption, for automatic sizing, in native pixels: measured
  // in the font that the form's scale gives.
  virtual Size PreferredSize(const std::string& caption) const = 0;
};

class FormPeer : public ControlPeer {
 public:
  virtual void Show() = 0;
  // The application's scale, given once the peer exists and again whenever it changes, before
  // the bounds of the form and its controls go out at the new scale. A backend whose font does
  // not already follow the system's setting sizes the window's font from it.
  virtual void SetScale(const Scale& /*scale*/) {}
};

enum class MessageBoxIcon { kNone, kError };
enum class MessageBoxButtons { kOk, kOkCancel };
enum class MessageBoxResult { kOk, kCancel };
// What the user did to dismiss a box, as the backend saw it. Enter presses the focused button
// (the default one, OK, unless the user moved on to another), as on Windows. What that answers
// is the layer's to say (BoxAnswer).
enum class BoxDismissal { kOkButton, kCancelButton, kEscape, kCloseBox };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  MessageBoxIcon icon = MessageBoxIcon::kNone;
  MessageBoxButtons buttons = MessageBoxButtons::kOk;
  // The form the box is modal over, which the layer chooses (Application::ShowMessageBox): the
  // box stands above it and takes the activation from it until dismissed. Null when there is
  // no form, or when its window is not made yet.
  Form* owner = nullptr;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Loads the application icon and readies the native toolkit; reports the scale the system
  // asks for (Application::NativeScaleChanged) when it is not 1.
  virtual void Initialize() = 0;
  virtual std::string ExecutablePath() const = 0;

  // Peers are created when a control gets a parent that already has one; the control's
  // properties are final enough by then to be read at creation (an edit's alignment, say).
  virtual std::unique_ptr<FormPeer> CreateFormPeer(Form& form) = 0;
  virtual std::unique_ptr<ControlPeer> CreatePanelPeer(Panel& panel, ControlPeer& parent) = 0;
  virtual std::unique_ptr<ControlPeer> CreateStaticTextPeer(StaticText& text,
                                                            ControlPeer& parent) = 0;
  virtual std::unique_ptr<EditPeer> CreateEditPeer(Edit& edit, ControlPeer& parent) = 0;
  virtual std::unique_ptr<CheckBoxPeer> CreateCheckBoxPeer(CheckBox& box, ControlPeer& parent) = 0;

  // Modal: returns only once the user has dismissed the box, saying how.
  virtual BoxDismissal ShowMessageBox(const MessageBoxRequest& request) = 0;

  // The edge of the layer's dispatcher: the handling of the outermost native event begins, and
  // ends (also, for as long as it shows, before a modal box); and likewise around the
  // application's teardown, when its forms go. The layer has written the controls' changes out
  // by the end (Control::WriteOut); in between a backend may keep the windows of the controls
  // that went, to take them down together at the end.
  virtual void BeginEvent() {}
  virtual void EndEvent() {}

  // Runs native events until Quit. The portable layer calls back into the controls from it.
  virtual void RunLoop() = 0;
  virtual void Quit() = 0;
  // Asks the loop to call Application::RunPosted soon, after the native event being handled
  // and before any further user input.
  virtual void WakeForPosted() = 0;
  // Ends the process at once, without unwinding or closing windows.
  virtual void ExitProcessNow(int status) = 0;
};

// The backend this build is native to (Win32 on Windows); defined by that backend's library.
std::unique_ptr<Backend> CreateNativeBackend();

}  // namespace widgets
