// The GTK 3 backend.
//
// Implemented: a fixed or sizeable top-level window placed by its client area; panels with a
// raised one-pixel bevel; labels, right- or left-aligned entries and check boxes at fixed pixel
// positions in the desktop's default font; tooltips, two-line where the hint holds a line
// break; message boxes and the error report as modal dialogs; the application icon on every
// window; the posted-work queue as a high-priority idle source. Keyboard navigation is the
// layer's: GTK's own focus chain is switched off in our windows, and every key reaches the layer
// before GTK sees it.
//
// This file holds what belongs to the whole backend: initialisation, the loop and the posted
// work, and the edge where a window's keys reach the focused control. The keyboard's
// translation is in keys.cpp; each control's own signals are in its file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "widgets/application.h"
#include "widgets/form.h"
#include "widgets/gtk/gtk.h"
#include "widgets/gtk/style.h"
#include "widgets/scale.h"

namespace widgets {

std::unique_ptr<Backend> CreateNativeBackend() {
  return std::make_unique<gtk::Backend>();
}

}  // namespace widgets

namespace widgets::gtk {
namespace {

// The interface font's scale against 96 DPI: the screen's resolution, which GDK takes from the
// desktop's setting (Xft.dpi or the XSETTINGS daemon's Xft/DPI on X11, the text scaling factor
// on Wayland) times GDK_DPI_SCALE. GDK_SCALE is a device scale beside it: GDK doubles every
// window at 2 by itself, the resolution stays.
double SystemScale() {
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ToGtkText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

Backend::Backend() = default;

Backend::~Backend() {
  if (wake_source_) g_source_remove(wake_source_);
  if (css_) {
    if (GdkScreen* screen = gdk_screen_get_default()) {
      if (resolution_handler_) g_signal_handler_disconnect(screen, resolution_handler_);
      gtk_style_context_remove_provider_for_screen(screen, GTK_STYLE_PROVIDER(css_));
    }
    g_object_unref(css_);
  }
}

void Backend::Initialize() {
  // The windows' class (WM_CLASS on X11, the app id on Wayland) is the id of the desktop entry
  // the program is installed with: that is how the desktop finds the entry's name and icon for
  // a running window (its StartupWMClass names the same class).
  g_set_prgname(QUILLET_APP_ID);
  // Nothing here draws with OpenGL, and GDK would set it up all the same once a window shows:
  // with Mesa that maps LLVM, libxml2 and ICU, tripling the memory the program holds. Unless the
  // user's environment chooses otherwise.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: cannot open the display; Quillet is a desktop program.\n",
                 BaseName(ExecutablePath()).c_str());
    std::exit(1);
  }
  gdk_set_program_class(QUILLET_APP_ID);

  if (!css_) {
    // Before any widget exists: a style provider added later restyles every widget made so far.
    UseBuiltInCheckMarks();
    css_ = gtk_css_provider_new();
    SetWindowScale(Scale());
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // A change of the desktop's setting while we run: the windows are laid out again.
    resolution_handler_ = g_signal_connect(gdk_screen_get_default(), "notify::resolution",
                                           G_CALLBACK(+[](GdkScreen*, GParamSpec*, gpointer) {
                                             if (Application* app = Application::Instance()) {
                                               app->NativeScaleChanged(SystemScale());
                                             }
                                           }),
                                           nullptr);
  }
  if (Application* app = Application::Instance()) app->NativeScaleChanged(SystemScale());

  GList* icons = nullptr;
  for (const IconImage& image : IconImages()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) break;
    if (gdk_pixbuf_loader_write(loader, image.png, image.size, nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        icons = g_list_append(icons, g_object_ref(pixbuf));
      }
    }
    g_object_unref(loader);
  }
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

double Backend::FontPixels(const Scale& scale) {
  return InterfaceFontPixels(scale.Factor());
}

void Backend::SetWindowScale(const Scale& scale) {
  window_scale_ = scale;
  // The same sheet again would change nothing, and restyle every widget all the same.
  if (!css_ || scale.Factor() == sheet_factor_) return;
  sheet_factor_ = scale.Factor();
  gtk_css_provider_load_from_data(css_, StyleSheet(sheet_factor_).c_str(), -1, nullptr);
}

std::string Backend::ExecutablePath() const {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("quillet") : path.string();
}

void Backend::RunLoop() {
  if (quit_) return;
  loop_ = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop_);
  g_main_loop_unref(loop_);
  loop_ = nullptr;
}

void Backend::Quit() {
  quit_ = true;
  if (loop_) g_main_loop_quit(loop_);
}

void Backend::WakeForPosted() {
  if (wake_source_) return;
  // Above the priority of input events: the posted work runs before the next one.
  wake_source_ = g_idle_add_full(G_PRIORITY_HIGH, &Backend::RunPosted, this, nullptr);
}

gboolean Backend::RunPosted(gpointer self) {
  static_cast<Backend*>(self)->wake_source_ = 0;
  if (Application* app = Application::Instance()) app->RunPosted();
  return G_SOURCE_REMOVE;
}

void Backend::ExitProcessNow(int status) {
  _exit(status);
}

Control* Backend::ControlOf(GtkWidget* widget) const {
  if (!widget) return nullptr;
  auto it = controls_.find(widget);
  return it == controls_.end() ? nullptr : it->second;
}

bool Backend::HandleKeyPress(GtkWindow* window, const GdkEventKey& event) {
  GtkWidget* focus = gtk_window_get_focus(window);
  Control* control = ControlOf(focus);
  if (!control) return false;
  const KeyCode key = KeyCodeOf(event);
  const ShiftState shift = ShiftOf(event.state);
  if (control->NativeKeyDown(key, shift)) return true;
  // What the key does beyond the layer is the control's: a field types its character.
  return dynamic_cast<NativeWidget&>(*control->Peer()).KeyPressed(event, key, shift);
}

void Backend::HandleKeyRelease(GtkWindow* window, const GdkEventKey& event) {
  // The release goes wherever the focus is by now.
  if (Control* control = ControlOf(gtk_window_get_focus(window))) {
    control->NativeKeyUp(KeyCodeOf(event), ShiftOf(event.state));
  }
}

void Backend::Present(GtkWindow* window, guint32 time) {
  // The desktop decides whether a window may take the focus, by the time of the user's action
  // that asks for it: the focus as of that action, not as of now. With no time at hand GTK
  // takes the time of the last input the program had.
  gtk_window_present_with_time(window, time ? time : gtk_get_current_event_time());
}

GtkWindow* Backend::WindowOf(const Form* form) {
  ControlPeer* peer = form ? form->Peer() : nullptr;
  return peer ? GTK_WINDOW(dynamic_cast<NativeWidget&>(*peer).Widget()) : nullptr;
}

GtkWindow* Backend::MainWindow() {
  const Application* app = Application::Instance();
  return WindowOf(app ? app->MainForm() : nullptr);
}

}  // namespace widgets::gtk
