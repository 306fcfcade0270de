// The GTK 3 backend.
//
// Implemented: a fixed or sizeable top-level window placed by its client area; panels with a
// raised one-pixel bevel; labels, right- or left-aligned entries and check boxes at fixed pixel
// positions in the desktop's default font; tooltips, two-line where the hint holds a line
// break; message boxes and the error report as modal dialogs; the application icon on every
// window; the posted-work queue as a high-priority idle source. Keyboard navigation is the
// layer's: GTK's own focus chain is switched off in our windows, and every key reaches the layer
// before GTK sees it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "widgets/application.h"
#include "widgets/edit.h"
#include "widgets/gtk/gtk.h"

namespace widgets {

std::unique_ptr<Backend> CreateNativeBackend() {
  return std::make_unique<gtk::Backend>();
}

}  // namespace widgets

namespace widgets::gtk {
namespace {

// The layout is in pixels made for an 8-point interface font: the desktop's font family keeps
// that size inside the window, or the bit boxes' weights run past the panel's edge. Entries as
// tall as the layout says: the theme's own minimum height and padding would make them taller
// than their place. Panels carry the bevel's colours.
constexpr const char* kStyle = R"css(
window.quillet-form {
  font-size: 8pt;
}
window.quillet-form entry {
  min-height: 0;
  padding: 0 3px;
}
.quillet-panel {
  border: 1px solid;
  border-color: shade(@theme_bg_color, 1.5) shade(@theme_bg_color, 0.65)
                shade(@theme_bg_color, 0.65) shade(@theme_bg_color, 1.5);
}
)css";

// The key as Windows names it (a virtual-key code): the key itself, whatever the modifiers
// make it type, so that Shift+1 is still the key 1; 0 for a key the layer has no name for.
KeyCode KeyCodeOf(const GdkEventKey& event) {
  guint keyval = event.keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  guint base = 0;
  const auto keep = static_cast<GdkModifierType>(event.state & GDK_MOD2_MASK);  // Num Lock
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, keep, event.group, &base,
                                          nullptr, nullptr, nullptr)) {
    keyval = base;
  }
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<KeyCode>(keyval - 0x20);
  if ((keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) ||
      (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)) {
    return static_cast<KeyCode>(keyval);
  }
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) {
    return keys::kNumpad0 + static_cast<KeyCode>(keyval - GDK_KEY_KP_0);
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
    return keys::kF1 + static_cast<KeyCode>(keyval - GDK_KEY_F1);
  }
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return keys::kBackspace;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return keys::kTab;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return keys::kEnter;
    case GDK_KEY_Escape:
      return keys::kEscape;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return keys::kSpace;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return keys::kPageUp;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return keys::kPageDown;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return keys::kEnd;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return keys::kHome;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return keys::kLeft;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return keys::kUp;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return keys::kRight;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return keys::kDown;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return keys::kInsert;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return keys::kDelete;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return keys::kShift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return keys::kControl;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return keys::kAlt;
    default:
      return 0;
  }
}

// The character a key types, as Windows would make it: control characters included (Ctrl+A
// is 1, Enter 13, Escape 27, Backspace 8), nothing while Alt is held, nothing for the keys
// that only edit or move (Delete, the arrows, Home, End).
char32_t CharOf(const GdkEventKey& event, KeyCode key, ShiftState shift) {
  if (const std::optional<char32_t> fixed = FixedCharacterOf(key, shift)) return *fixed;
  const gunichar c = gdk_keyval_to_unicode(event.keyval);
  if (c < 0x20 || c == 0x7F) return 0;
  return c;
}

// What a field does with a character that the layer handed back in place of the one typed:
// Backspace deletes, other control characters do nothing, the rest replaces the selection.
void TypeInto(GtkEntry* entry, char32_t c) {
  GtkEditable* editable = GTK_EDITABLE(entry);
  if (!gtk_editable_get_editable(editable)) return;
  if (c == U'\b') {
    g_signal_emit_by_name(entry, "backspace");
    return;
  }
  if (c < 0x20 || c == 0x7F) return;
  gchar utf8[6];
  const gint length = g_unichar_to_utf8(static_cast<gunichar>(c), utf8);
  gtk_editable_delete_selection(editable);
  gint position = gtk_editable_get_position(editable);
  gtk_editable_insert_text(editable, utf8, length, &position);
  gtk_editable_set_position(editable, position);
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

ShiftState ShiftOf(guint state) {
  return {.shift = (state & GDK_SHIFT_MASK) != 0,
          .ctrl = (state & GDK_CONTROL_MASK) != 0,
          .alt = (state & GDK_MOD1_MASK) != 0};
}

Backend::Backend() = default;

Backend::~Backend() {
  if (wake_source_) g_source_remove(wake_source_);
  if (css_) {
    if (GdkScreen* screen = gdk_screen_get_default()) {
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
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: cannot open the display; Quillet is a desktop program.\n",
                 BaseName(ExecutablePath()).c_str());
    std::exit(1);
  }
  gdk_set_program_class(QUILLET_APP_ID);

  if (!css_) {
    css_ = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css_, kStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css_),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }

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

std::string Backend::ExecutablePath() const {
  std::vector<char> path(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return "quillet";
    if (static_cast<std::size_t>(length) < path.size()) {
      return std::string(path.data(), static_cast<std::size_t>(length));
    }
    path.resize(path.size() * 2);
  }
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

  // Every character goes through the layer before the field sees it; the field (GTK) types
  // it only when the layer handed back the very character it was given.
  if (ControlOf(focus) != control) return true;  // the layer has destroyed it meanwhile
  auto* edit = dynamic_cast<Edit*>(control);
  if (!edit) return false;
  const char32_t c = CharOf(event, key, shift);
  if (c == 0) return false;
  const char32_t given = edit->NativeChar(c);
  if (ControlOf(focus) != control) return true;
  if (given == c) return false;
  if (given != 0) TypeInto(GTK_ENTRY(focus), given);
  return true;
}

void Backend::HandleKeyRelease(GtkWindow* window, const GdkEventKey& event) {
  // The release goes wherever the focus is by now.
  if (Control* control = ControlOf(gtk_window_get_focus(window))) {
    control->NativeKeyUp(KeyCodeOf(event), ShiftOf(event.state));
  }
}

void Backend::Activate(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (!native || !gtk_widget_get_visible(GTK_WIDGET(window))) return;
  // Raised, and the focus asked for now rather than as of our last input event (which is
  // what gtk_window_present would say): without a window manager the server would ignore a
  // request older than the last focus change that another program made.
  gdk_window_show(native);
  gdk_window_focus(native, GDK_CURRENT_TIME);
}

void Backend::ActivateWhenMapped(GtkWidget* window) {
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) {
                     Activate(GTK_WINDOW(w));
                     return FALSE;
                   }),
                   nullptr);
}

}  // namespace widgets::gtk
