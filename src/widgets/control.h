// The base of every control: ownership, parent, bounds, caption, hint, tag, tab order, focus,
// and the native entry points that every control shares.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/backend.h"
#include "widgets/geometry.h"
#include "widgets/keys.h"

namespace widgets {

class Form;
class StaticText;

class Control {
 public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Takes ownership: the owned control is destroyed with this one, after any control it owns
  // that was adopted later (so children go before the panels they stand in).
  template <class T>
  T* Own(std::unique_ptr<T> control) {
    T* raw = control.get();
    owned_.push_back(std::move(control));
    return raw;
  }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  Control* Parent() const { return parent_; }
  // Moves the control into parent's client area and creates its native peer there.
  void SetParent(Control* parent);
  const std::vector<Control*>& Children() const { return children_; }
  // The form this control stands in (itself for a form), or null while it has no parent.
  Form* ParentForm();

  // In the description's pixels (96 DPI); NativeBounds is where the native control stands,
  // with the application's scale applied. A backend places its controls by NativeBounds.
  const Rect& Bounds() const { return bounds_; }
  virtual Rect NativeBounds() const;
  void SetBounds(const Rect& bounds);
  void SetLeft(int left);
  void SetTop(int top);

  // The hint shows as a tooltip on hover once its display is switched on.
  void SetHint(std::string hint);
  void SetShowHint(bool show);

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop) { tab_stop_ = tab_stop; }
  // Place among the parent's children when Tab walks them; a control given none takes the
  // next free place when it gets its parent.
  int TabOrder() const { return tab_order_; }
  void SetTabOrder(int tab_order) { tab_order_ = tab_order; }

  // A container's children are walked by Tab; the container itself is not a stop.
  virtual bool IsContainer() const { return false; }

  void SetFocus();

  // The static text that names this control for assistive technology: a screen reader reads
  // the label's caption as the control's name. The label stays as long as the control (both
  // belong to one form) and keeps its caption; null when the control has no label.
  const StaticText* Label() const { return label_; }
  void SetLabel(const StaticText& label);

  ControlPeer* Peer() const { return peer_.get(); }

  // Watches a control's peer across the handlers that an entry point runs: Gone() once the
  // control, or the peer it had when the watch began, has been destroyed meanwhile.
  class PeerWatch {
   public:
    explicit PeerWatch(Control& control);
    bool Gone() const { return !*standing_; }

   private:
    std::shared_ptr<const bool> standing_;
  };
  // The text the layer holds: the caption, or the text an edit was last given. A backend
  // creates a peer showing it, at NativeBounds(), with no hint (and a check box unchecked).
  const std::string& StoredText() const { return text_; }

  // Native entry points, called by a backend. Each runs under the application's dispatcher, so
  // no error ever leaves them. A handler they run may destroy the control, or its peer: the
  // entry points that hand something back to the peer say so (PeerWatch), and the backend
  // then touches neither.
  //
  // A key went down while this control had the focus; true when the layer consumed it, or the
  // peer went meanwhile: either way the native control must not see it. A backend passes its
  // key code as it has it: a code that keys.h does not name reaches the rules as 0.
  bool NativeKeyDown(KeyCode key, ShiftState shift);
  // A key went up; true when the peer went meanwhile.
  bool NativeKeyUp(KeyCode key, ShiftState shift);
  // Focus left this control for `to`, which is null when the new focus is outside this
  // control's window. Reported before `to` hears of it.
  void NativeFocusOut(Control* to);
  // This control received the focus.
  void NativeFocusIn();

 protected:
  // parent is the parent's peer, null for a form.
  virtual std::unique_ptr<ControlPeer> CreatePeer(Backend& backend, ControlPeer* parent) = 0;
  // Stores the text for the peer (see WriteOut).
  void StoreText(std::string text);
  // A caption only ever changes from code: an unchanged one changes nothing. Returns whether
  // it changed.
  bool StoreCaption(std::string caption);

  // What the peer shows is written once the native event is handled: a change of the text,
  // the hint, the bounds (or a derived control's own state) marks the control with what
  // changed, and the application writes each marked control out at the end of the outermost
  // event, before a modal box shows, and at once outside any event
  // (Application::WriteOutMarked).
  enum Mark : unsigned { kTextMark = 1, kHintMark = 2, kBoundsMark = 4, kStateMark = 8 };
  void MarkChanged(unsigned marks);
  // Writes to the peer what is marked and differs from what it shows, the text first and the
  // bounds last (a box that its new caption makes wider is painted once with it, then moved); a
  // derived control writes its own state before it (TakeMark). Only a difference goes out:
  // each write costs the native control a redraw and the page a new layout.
  virtual void WriteOut();
  // Whether the mark was set; clears it.
  bool TakeMark(Mark mark);
  // The user edits the text in the native control, so what the peer shows is not known: every
  // text given goes out, also one that looks the same (replacing a field's text moves its
  // caret to the start), and the text is read back from the peer once it has gone out.
  virtual bool UserEditsText() const { return false; }
  // A text given that has not gone out yet.
  bool TextPending() const { return text_pending_; }

  virtual bool KeyDown(KeyCode key, ShiftState shift);
  virtual void KeyUp(KeyCode key, ShiftState shift);
  virtual void FocusOut(Control* to);

  // Creates the peer (and the parents' peers before it) if it does not exist yet.
  void EnsurePeer();
  // The native bounds changed without the bounds changing (see MarkChanged).
  void PushNativeBounds() { MarkChanged(kBoundsMark); }
  // The application's scale changed: the peer gets the new native bounds, and so do the
  // children. A control that measures itself measures again first.
  virtual void Rescale();
  // Destroys the owned controls, newest first; a derived destructor calls it while its own
  // part still stands.
  void DestroyOwnedControls();

 private:
  friend class Application;
  void DetachFromParent();
  // Destroys the peer; the watches on it see it gone.
  void DropPeer();

  std::string name_;
  std::string text_;
  std::string hint_;
  Rect bounds_;
  Control* parent_ = nullptr;
  const StaticText* label_ = nullptr;
  std::vector<Control*> children_;
  std::vector<std::unique_ptr<Control>> owned_;
  std::unique_ptr<ControlPeer> peer_;
  // True while the peer stands, for the watches on it; made at the first watch.
  std::shared_ptr<bool> peer_standing_;
  int tag_ = 0;
  int tab_order_ = -1;
  bool tab_stop_ = false;
  bool show_hint_ = false;
  // What the peer shows, as the layer last wrote it (or the backend created it with).
  struct Shown {
    std::string text;
    std::string hint;
    Rect bounds;
  };
  Shown shown_;
  bool text_pending_ = false;
  unsigned marks_ = 0;
  // In the application's list of controls to write out.
  bool write_queued_ = false;
};

}  // namespace widgets
