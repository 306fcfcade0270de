#include "widgets/form.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {
namespace {

// The frame's buttons and menu as the form asks for them, for window managers that honour
// the hints; a window that is not sizeable has no maximise either way.
void ApplyBorder(const Form& form, GdkWindow* window) {
  const BorderIcons& icons = form.GetBorderIcons();
  const bool sizeable = form.GetBorderStyle() == BorderStyle::kSizeable;
  int functions = GDK_FUNC_MOVE;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
  if (icons.system_menu) {
    functions |= GDK_FUNC_CLOSE;
    decorations |= GDK_DECOR_MENU;
  }
  if (icons.minimize) {
    functions |= GDK_FUNC_MINIMIZE;
    decorations |= GDK_DECOR_MINIMIZE;
  }
  if (icons.maximize && sizeable) {
    functions |= GDK_FUNC_MAXIMIZE;
    decorations |= GDK_DECOR_MAXIMIZE;
  }
  if (sizeable) {
    functions |= GDK_FUNC_RESIZE;
    decorations |= GDK_DECOR_RESIZEH;
  }
  gdk_window_set_functions(window, static_cast<GdkWMFunction>(functions));
  gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(decorations));
}

class FormPeer : public widgets::FormPeer, public NativeWidget {
 public:
  FormPeer(Backend& backend, Form& form)
      : NativeWidget(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
        backend_(backend),
        form_(form),
        area_(GTK_LAYOUT(gtk_layout_new(nullptr, nullptr))) {
    GtkWindow* window = GTK_WINDOW(widget_);
    g_object_ref_sink(widget_);
    gtk_style_context_add_class(gtk_widget_get_style_context(widget_), "quillet-form");
    gtk_window_set_resizable(window, form.GetBorderStyle() == BorderStyle::kSizeable);
    // The bounds place the client area's corner, not the frame's.
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    gtk_container_add(GTK_CONTAINER(widget_), GTK_WIDGET(area_));
    gtk_widget_show(GTK_WIDGET(area_));
    backend_.Register(widget_, form_);

    g_signal_connect_after(widget_, "realize", G_CALLBACK(OnRealize), this);
    g_signal_connect(widget_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(widget_, "focus-in-event", G_CALLBACK(OnWindowFocusIn), this);
    g_signal_connect(widget_, "focus-out-event", G_CALLBACK(OnWindowFocusOut), this);
    g_signal_connect(widget_, "set-focus", G_CALLBACK(OnSetFocus), this);
    g_signal_connect_after(widget_, "set-focus", G_CALLBACK(OnFocusSet), this);
    g_signal_connect(widget_, "focus", G_CALLBACK(OnFocusChain), this);
    g_signal_connect(widget_, "activate-default", G_CALLBACK(OnActivateDefault), this);
    g_signal_connect(widget_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(widget_, "key-release-event", G_CALLBACK(OnKeyRelease), this);
    SetBounds(form.NativeBounds());
    SetText(form.Caption());
  }
  ~FormPeer() override {
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         this);
    backend_.Unregister(widget_);
    gtk_widget_destroy(widget_);
    g_object_unref(widget_);
  }

  GtkLayout* ChildArea() const override { return area_; }

  // The bounds are those of the client area, on the screen.
  void SetBounds(const Rect& r) override {
    gtk_widget_set_size_request(GTK_WIDGET(area_), r.width, r.height);
    gtk_layout_set_size(area_, static_cast<guint>(r.width), static_cast<guint>(r.height));
    gtk_window_move(GTK_WINDOW(widget_), r.left, r.top);
  }
  void SetText(const std::string& text) override {
    gtk_window_set_title(GTK_WINDOW(widget_), text.c_str());
  }
  void SetHint(const std::string& hint) override {
    gtk_widget_set_tooltip_text(GTK_WIDGET(area_),
                                hint.empty() ? nullptr : ToGtkText(hint).c_str());
  }
  void SetFocus() override { Backend::Present(GTK_WINDOW(widget_)); }
  void Show() override { gtk_widget_show(widget_); }
  void SetScale(const Scale& scale) override { backend_.SetWindowScale(scale); }

 private:
  static void OnRealize(GtkWidget* widget, gpointer self) {
    ApplyBorder(static_cast<FormPeer*>(self)->form_, gtk_widget_get_window(widget));
  }

  // The layer decides; the window goes when the application destroys the form.
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<FormPeer*>(self)->form_.NativeCloseRequest();
    return TRUE;
  }

  // The window hears of its activation before GTK hands the focus to the widget inside it, and
  // of its deactivation before that widget loses the focus (to nowhere in this window), as on
  // Windows. Coming back, the layer puts the focus where it belongs before GTK reports it.
  static gboolean OnWindowFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<FormPeer*>(self)->form_.NativeActivate(true);
    return FALSE;
  }
  static gboolean OnWindowFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<FormPeer*>(self)->form_.NativeActivate(false);
    return FALSE;
  }

  // The focus moving inside the window: the widget losing it hears where it goes.
  static void OnSetFocus(GtkWindow*, GtkWidget* to, gpointer self) {
    static_cast<FormPeer*>(self)->backend_.SetFocusMoving(to);
  }
  static void OnFocusSet(GtkWindow*, GtkWidget*, gpointer self) {
    static_cast<FormPeer*>(self)->backend_.SetFocusMoving(nullptr);
  }

  // GTK's own focus chain (Tab, the arrows, the first focus when the window shows) is the
  // layer's business here: it never moves the focus by itself.
  static gboolean OnFocusChain(GtkWidget*, GtkDirectionType, gpointer) { return TRUE; }

  // Enter activates nothing in the window: a check box is toggled by Space and the mouse only.
  static void OnActivateDefault(GtkWindow* window, gpointer) {
    g_signal_stop_emission_by_name(window, "activate-default");
  }

  static gboolean OnKeyPress(GtkWidget* window, GdkEventKey* event, gpointer self) {
    return static_cast<FormPeer*>(self)->backend_.HandleKeyPress(GTK_WINDOW(window), *event);
  }
  static gboolean OnKeyRelease(GtkWidget* window, GdkEventKey* event, gpointer self) {
    static_cast<FormPeer*>(self)->backend_.HandleKeyRelease(GTK_WINDOW(window), *event);
    return FALSE;
  }

  Backend& backend_;
  Form& form_;
  GtkLayout* area_;
};

}  // namespace

std::unique_ptr<widgets::FormPeer> Backend::CreateFormPeer(Form& form) {
  return std::make_unique<FormPeer>(*this, form);
}

}  // namespace widgets::gtk
