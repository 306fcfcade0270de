// Internal to the GTK backend: the backend's state, the peer base, and helpers shared by the
// per-control files. Nothing outside src/widgets/gtk/ and its tests includes this or GTK.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "widgets/backend.h"
#include "widgets/control.h"
#include "widgets/scale.h"

namespace widgets::gtk {

// The application icon at every size the artwork is drawn in, as PNG files; generated at build
// time from res/icon/make_icon.py (icon_images.cpp in the build tree).
struct IconImage {
  const unsigned char* png;
  std::size_t size;
};
std::span<const IconImage> IconImages();

// The layer's line break ("\r\n") as GTK shows one ("\n").
std::string ToGtkText(const std::string& text);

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

  // The window of a form (null without one, or before its peer is made); the main window is
  // that of the layer's main form (Application::MainForm).
  static GtkWindow* WindowOf(const Form* form);
  static GtkWindow* MainWindow();

  // Our controls by widget, so that focus and key events can name the control.
  void Register(GtkWidget* widget, Control& control) { controls_[widget] = &control; }
  void Unregister(GtkWidget* widget) { controls_.erase(widget); }
  Control* ControlOf(GtkWidget* widget) const;

  // A form's window: the widget GTK is about to give the focus to, while it moves inside the
  // window, so that the widget losing the focus can name the one taking it.
  void SetFocusMoving(GtkWidget* to) { focus_moving_to_ = to; }
  GtkWidget* FocusMovingTo() const { return focus_moving_to_; }

  // Keys that reach a form's window, before GTK does anything with them. True when the key is
  // fully handled and GTK must not see it.
  bool HandleKeyPress(GtkWindow* window, const GdkEventKey& event);
  void HandleKeyRelease(GtkWindow* window, const GdkEventKey& event);

  // The window's font and the style's lengths at the application's scale (backend.cpp).
  void SetWindowScale(const Scale& scale);
  const Scale& WindowScale() const { return window_scale_; }
  // The size of the window's font at a scale, in pixels.
  static double FontPixels(const Scale& scale);

  // Raises a window of ours and asks the desktop for the focus for it, as of the user's action
  // at `time` (an event's time; 0 for the event being handled now). A window being shown gets
  // the focus from the desktop as any new window does.
  static void Present(GtkWindow* window, guint32 time = 0);

 private:
  static gboolean RunPosted(gpointer self);

  GMainLoop* loop_ = nullptr;
  bool quit_ = false;
  guint wake_source_ = 0;
  GtkWidget* focus_moving_to_ = nullptr;
  GtkCssProvider* css_ = nullptr;
  Scale window_scale_;
  // The factor the style sheet in css_ was made for; 0 before it has one.
  double sheet_factor_ = 0;
  gulong resolution_handler_ = 0;
  // The boxes showing, the newest last: each is owned by the one before, the first by the
  // form that the layer names as its owner.
  std::vector<GtkWindow*> boxes_;
  std::unordered_map<GtkWidget*, Control*> controls_;
};

// The widget behind any peer of this backend, and the fixed-layout container that a form or a
// panel places its children in.
class NativeWidget {
 public:
  explicit NativeWidget(GtkWidget* widget) : widget_(widget) {}
  virtual ~NativeWidget() = default;
  GtkWidget* Widget() const { return widget_; }
  virtual GtkLayout* ChildArea() const { return nullptr; }
  // A key pressed on this control that the layer did not consume: true when the control has
  // fully handled it and GTK must not see it. A field types the key's character through the
  // layer (edit.cpp); other controls leave the key to GTK. The peer may no longer exist when
  // this returns.
  virtual bool KeyPressed(const GdkEventKey& /*event*/, KeyCode /*key*/, ShiftState /*shift*/) {
    return false;
  }

 protected:
  GtkWidget* widget_;
};

// The peer part every child control has: one widget at a fixed place in its parent's area,
// registered while it lives.
template <class Interface>
class WidgetPeer : public Interface, public NativeWidget {
 public:
  WidgetPeer(Backend& backend, Control& control, GtkWidget* widget, ControlPeer& parent)
      : NativeWidget(widget),
        backend_(backend),
        control_(control),
        area_(dynamic_cast<NativeWidget&>(parent).ChildArea()) {
    g_object_ref_sink(widget_);
    backend_.Register(widget_, control_);
    gtk_layout_put(area_, widget_, 0, 0);
    gtk_widget_show(widget_);
  }
  ~WidgetPeer() override {
    // No more reports: the control is going, and GTK moves the focus off a widget it destroys.
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         this);
    backend_.Unregister(widget_);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
  }

  void SetBounds(const Rect& r) override {
    gtk_layout_move(area_, widget_, r.left, r.top);
    gtk_widget_set_size_request(widget_, r.width, r.height);
  }
  void SetHint(const std::string& hint) override {
    gtk_widget_set_tooltip_text(widget_, hint.empty() ? nullptr : ToGtkText(hint).c_str());
  }
  void SetFocus() override { gtk_widget_grab_focus(widget_); }
  // What a screen reader reads through the accessibility bus: the label's caption as this
  // control's name, and the two related both ways (labelled-by, label-for). The label's own
  // name stays its text; the hint stays the description.
  void SetLabel(ControlPeer& label, const std::string& caption) override {
    AtkObject* self = gtk_widget_get_accessible(widget_);
    AtkObject* other = gtk_widget_get_accessible(dynamic_cast<NativeWidget&>(label).Widget());
    atk_object_set_name(self, caption.c_str());
    atk_object_add_relationship(self, ATK_RELATION_LABELLED_BY, other);
    atk_object_add_relationship(other, ATK_RELATION_LABEL_FOR, self);
  }

 protected:
  // For a control that takes the focus: reports it arriving and leaving, and keeps GTK from
  // moving it on by itself when an arrow key finds no more text to move through.
  void WatchFocus() {
    g_signal_connect(widget_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(widget_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
    g_signal_connect(widget_, "keynav-failed", G_CALLBACK(OnKeynavFailed), this);
  }

  // Shows what the control holds as the widget is made (see Control::StoredText); the peer's
  // own file calls it once the widget is ready.
  void ShowCreated() {
    this->SetBounds(control_.NativeBounds());
    this->SetText(control_.StoredText());
  }

  Backend& backend_;
  Control& control_;
  GtkLayout* area_;

 private:
  static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<WidgetPeer*>(self)->control_.NativeFocusIn();
    return FALSE;
  }
  static gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
    auto* peer = static_cast<WidgetPeer*>(self);
    peer->control_.NativeFocusOut(peer->backend_.ControlOf(peer->backend_.FocusMovingTo()));
    return FALSE;
  }
  static gboolean OnKeynavFailed(GtkWidget*, GtkDirectionType, gpointer) { return TRUE; }
};

inline GtkWidget* WidgetOf(ControlPeer& peer) {
  return dynamic_cast<NativeWidget&>(peer).Widget();
}

// The keyboard as the layer names it (keys.cpp): the key of a key event as a virtual-key code,
// the key itself whatever the modifiers make it type (so that Shift+1 is still the key 1), 0 for
// a key the layer has no name for; the modifiers held; and the character the key types as
// Windows would make it: control characters included (Ctrl+A is 1, Enter 13, Escape 27,
// Backspace 8), nothing while Alt is held, nothing for the keys that only edit or move (Delete,
// the arrows, Home, End).
KeyCode KeyCodeOf(const GdkEventKey& event);
ShiftState ShiftOf(guint state);
char32_t CharOf(const GdkEventKey& event, KeyCode key, ShiftState shift);

}  // namespace widgets::gtk
