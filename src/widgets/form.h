// A top-level window. The form owns the rules of focus: which control is active and the Tab
// cycle. When a field's editing is done is the field's own rule (edit.h).
#pragma once

#include <vector>

#include "widgets/control.h"
#include "widgets/description.h"
#include "widgets/events.h"

namespace widgets {

class Form : public Control {
 public:
  Form();
  ~Form() override;

  const std::string& Caption() const { return StoredText(); }
  void SetCaption(std::string caption) { StoreCaption(std::move(caption)); }

  BorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(BorderStyle style) { border_style_ = style; }
  const BorderIcons& GetBorderIcons() const { return border_icons_; }
  void SetBorderIcons(const BorderIcons& icons) { border_icons_ = icons; }

  // Builds the controls of the description, binds them through names, then raises on_create.
  void Load(const FormDescription& description, NameResolver& names);

  void Show();
  // The application's scale changed: the font and every control follow.
  void Rescale() override;

  // The control that has, or last had, the keyboard focus in this form.
  Control* ActiveControl() const { return active_control_; }
  bool Active() const { return active_; }

  // Tab stops in Tab order: containers by their tab order, each one's children by theirs.
  std::vector<Control*> TabCycle();
  // Moves the focus to the stop after (or before) `from` in the cycle, wrapping around.
  void SelectNext(Control* from, bool forward);

  NotifyEvent on_create;
  CloseEvent on_close;

  // Native entry points. The window became active or inactive; a report of the state it
  // already has changes nothing.
  void NativeActivate(bool active);
  // The user asked to close the window (close box, system menu, Alt+F4).
  void NativeCloseRequest();

  // Bookkeeping for Control.
  void FocusEntered(Control* control);
  void ForgetControl(Control* control);

 protected:
  std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) override;

 private:
  void FocusControl(Control* control);

  BorderStyle border_style_ = BorderStyle::kSizeable;
  BorderIcons border_icons_;
  Control* active_control_ = nullptr;
  bool active_ = false;
};

}  // namespace widgets
