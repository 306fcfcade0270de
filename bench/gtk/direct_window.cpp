// The floor for Quillet on GTK 3 with everything in it: the same window written directly on
// GTK, the plain way, with no toolkit layer. The same window as src/widgets/gtk/ makes it: a
// client area of 296 x 536 at (535,123), not resizable, title bar with its menu and close box;
// the same 12 controls and 8 bit boxes at the same places with the same texts, the same style
// sheet and check marks (src/widgets/gtk/style.h: 8-point font, entries as tall as their place, the
// panels' bevel), the tooltips with the same hints, the same icon, each label the mnemonic label of
// its field (its name for a screen reader), and the same start state: the value 3, bits 0 and 1
// ticked, the window focused once mapped and the long-address field holding the focus.
//
// Its handlers are written by hand and leave the same texts as the program's: Enter in the CV
// value field or an address field confirms it (range check, the field rewritten, the other side
// of the conversion rewritten), a click on a bit box rewrites the value and the box's caption.
// It keeps the value it shows and touches only the boxes whose bit changes: the least any
// implementation can do.
//
// Built twice: quillet_direct_gtk (bench/startup) and inside quillet_direct_gtk_handler_bench
// with QUILLET_DIRECT_NO_MAIN, which calls RunDirectWindow.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "app/version.h"
#include "core/address.h"
#include "widgets/gtk/gtk.h"  // the application icon's images, from the program's build
#include "widgets/gtk/style.h"

int RunDirectWindow();

namespace {

constexpr const char* kLongAddressHint =
    "For Long Addressing bit 5 [ value = 32]\n             of CV29 must be set !";

GtkWidget* g_main;
GtkWidget *g_edt_1, *g_edt_2, *g_edt_3, *g_edt_4;
GtkWidget* g_bits[8];
gulong g_toggled[8];
int g_value;  // the value the boxes show

void Caption(int bit, bool set, char (&out)[64]) {
  std::snprintf(out, sizeof out, "   bit %d , value = 2 to the power of %d   =   %3d", bit, bit,
                set ? 1 << bit : 0);
}

void SetNumber(GtkWidget* field, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  gtk_entry_set_text(GTK_ENTRY(field), text);
}

void Say(const char* text) {
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(g_main), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                          GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(box), "quillet");
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

// The field's number, checked against [min, max]: out of range or empty, the user is told and
// the bound is taken.
int ValidateRange(GtkWidget* field, int min, int max) {
  const char* text = gtk_entry_get_text(GTK_ENTRY(field));
  if (!*text) {
    Say("Value can't be empty");
    return min;
  }
  const long long n = std::strtoll(text, nullptr, 10);
  char message[64];
  if (n < min) {
    std::snprintf(message, sizeof message, "Value must be at least %d or higher", min);
    Say(message);
    return min;
  }
  if (n > max) {
    std::snprintf(message, sizeof message, "Value must be at most %d or lower", max);
    Say(message);
    return max;
  }
  return static_cast<int>(n);
}

int NumberOf(GtkWidget* field) {
  return static_cast<int>(std::strtol(gtk_entry_get_text(GTK_ENTRY(field)), nullptr, 10));
}

// The boxes and captions of the bits that differ from what they show; setting a box from here
// is no click.
void ShowBits(int value) {
  const int changed = value ^ g_value;
  for (int i = 0; i < 8; ++i) {
    if ((changed >> i & 1) == 0) continue;
    const bool set = (value >> i & 1) != 0;
    g_signal_handler_block(g_bits[i], g_toggled[i]);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g_bits[i]), set);
    g_signal_handler_unblock(g_bits[i], g_toggled[i]);
    char caption[64];
    Caption(i, set, caption);
    gtk_button_set_label(GTK_BUTTON(g_bits[i]), caption);
  }
  g_value = value;
}

void OnActivate(GtkEntry* entry, gpointer) {
  GtkWidget* field = GTK_WIDGET(entry);
  if (field == g_edt_4) {
    const int v = ValidateRange(g_edt_4, 0, 255);
    SetNumber(g_edt_4, v);
    ShowBits(v);
  } else if (field == g_edt_1) {
    const int a = ValidateRange(g_edt_1, 0, 10239);
    SetNumber(g_edt_1, a);
    SetNumber(g_edt_2, core::CV17Of(a));
    SetNumber(g_edt_3, core::CV18Of(a));
  } else {
    const int v =
        field == g_edt_2 ? ValidateRange(g_edt_2, 192, 231) : ValidateRange(g_edt_3, 0, 255);
    SetNumber(field, v);
    SetNumber(g_edt_1, core::LongAddressOf(NumberOf(g_edt_2), NumberOf(g_edt_3)));
  }
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
}

// The fields take digits, Backspace, Tab and Enter only (and what only moves or deletes).
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  const gunichar c = gdk_keyval_to_unicode(event->keyval);
  if (c < 0x20 || c == 0x7F || (c >= '0' && c <= '9') ||
      (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) {
    return FALSE;
  }
  Say("Use only numerical characters, Backspace, Delete or Enter");
  return TRUE;
}

void OnToggled(GtkToggleButton* box, gpointer bit_pointer) {
  const int bit = GPOINTER_TO_INT(bit_pointer);
  const bool set = gtk_toggle_button_get_active(box) != FALSE;
  const int value = set ? g_value | 1 << bit : g_value & ~(1 << bit);
  SetNumber(g_edt_4, value);
  char caption[64];
  Caption(bit, set, caption);
  gtk_button_set_label(GTK_BUTTON(box), caption);
  g_value = value;
}

// One pixel of highlight along the top and left, one of shadow along the bottom and right.
gboolean OnPanelDraw(GtkWidget* panel, cairo_t* cr, gpointer) {
  if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(panel)))) {
    return FALSE;
  }
  GtkStyleContext* style = gtk_widget_get_style_context(panel);
  const double width = gtk_widget_get_allocated_width(panel);
  const double height = gtk_widget_get_allocated_height(panel);
  gtk_render_background(style, cr, 0, 0, width, height);
  gtk_render_frame(style, cr, 0, 0, width, height);
  return FALSE;
}

GtkWidget* Panel(GtkWidget* area, int top, int height) {
  GtkWidget* panel = gtk_layout_new(nullptr, nullptr);
  gtk_style_context_add_class(gtk_widget_get_style_context(panel), "quillet-panel");
  gtk_widget_set_size_request(panel, 296, height);
  gtk_layout_set_size(GTK_LAYOUT(panel), 296, static_cast<guint>(height));
  g_signal_connect(panel, "draw", G_CALLBACK(OnPanelDraw), nullptr);
  gtk_layout_put(GTK_LAYOUT(area), panel, 0, top);
  return panel;
}

GtkWidget* Label(GtkWidget* panel, const char* text, int left, int top, int width, int height) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_yalign(GTK_LABEL(label), 0);
  gtk_widget_set_size_request(label, width, height);
  gtk_layout_put(GTK_LAYOUT(panel), label, left, top);
  return label;
}

GtkWidget* Field(GtkWidget* panel, GtkWidget* label, const char* text, const char* hint, int top) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  gtk_entry_set_alignment(GTK_ENTRY(entry), 1.0f);
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
  gtk_widget_set_size_request(entry, 40, 23);
  gtk_widget_set_tooltip_text(entry, hint);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
  g_signal_connect(entry, "activate", G_CALLBACK(OnActivate), nullptr);
  g_signal_connect(entry, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  gtk_layout_put(GTK_LAYOUT(panel), entry, 224, top);
  return entry;
}

void OnRealize(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  gdk_window_set_functions(window, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(
      window, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

// Without a window manager nobody focuses a new window; as the program does, it focuses itself.
void SetIcon() {
  GList* icons = nullptr;
  for (const widgets::gtk::IconImage& image : widgets::gtk::IconImages()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (gdk_pixbuf_loader_write(loader, image.png, image.size, nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      icons = g_list_append(icons, g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
    }
    g_object_unref(loader);
  }
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

void CreateDirectWindow() {
  // The program's look, from the same place as the backend's: its style sheet at the 96-DPI
  // layout's own size, and its choice of check mark.
  widgets::gtk::UseBuiltInCheckMarks();
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, widgets::gtk::StyleSheet(1.0).c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  SetIcon();

  g_main = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(g_main);
  gtk_style_context_add_class(gtk_widget_get_style_context(g_main), "quillet-form");
  char caption[32];
  std::snprintf(caption, sizeof caption, "Quillet   V%2d.%2.2d.%3.3d", quillet::kMajorVersion,
                quillet::kMinorVersion, quillet::kBuildNumber);
  gtk_window_set_title(window, caption);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
  GtkWidget* area = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_size_request(area, 296, 536);
  gtk_layout_set_size(GTK_LAYOUT(area), 296, 536);
  gtk_container_add(GTK_CONTAINER(g_main), area);
  gtk_window_move(window, 535, 123);
  g_signal_connect_after(g_main, "realize", G_CALLBACK(OnRealize), nullptr);
  g_signal_connect(g_main, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // The upper panel lies over the lower one's top: the lower one first, as the program has it.
  GtkWidget* pnl_1 = Panel(area, 360, 178);
  GtkWidget* txt_1 = Label(pnl_1, "Long Address [0-10239]", 24, 48, 136, 16);
  GtkWidget* txt_2 = Label(pnl_1, "CV17 Value     [192-231]", 24, 87, 136, 16);
  GtkWidget* txt_3 = Label(pnl_1, "CV18 Value        [0-255]", 24, 129, 129, 16);
  g_edt_1 = Field(pnl_1, txt_1, "3", kLongAddressHint, 48);
  g_edt_2 = Field(pnl_1, txt_2, "192", kLongAddressHint, 86);
  g_edt_3 = Field(pnl_1, txt_3, "3", kLongAddressHint, 128);
  Label(pnl_1, "Long Address Calculator", 72, 8, 136, 16);

  GtkWidget* pnl_0 = Panel(area, 0, 360);
  GtkWidget* txt_4 = Label(pnl_0, "CV Value           [0-255]", 24, 310, 128, 17);
  g_edt_4 = Field(pnl_0, txt_4, "3", "CV Value", 304);
  Label(pnl_0, "CV / Bit Value Calculator", 72, 8, 137, 17);

  g_value = 3;
  for (int i = 0; i < 8; ++i) {
    const bool set = (g_value >> i & 1) != 0;
    char text[64];
    Caption(i, set, text);
    g_bits[i] = gtk_check_button_new_with_label(text);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(g_bits[i]), set);
    char hint[32];
    std::snprintf(hint, sizeof hint, "  bit %d, value [0/%d]", i, 1 << i);
    gtk_widget_set_tooltip_text(g_bits[i], hint);
    g_toggled[i] =
        g_signal_connect(g_bits[i], "toggled", G_CALLBACK(OnToggled), GINT_TO_POINTER(i));
    gtk_layout_put(GTK_LAYOUT(pnl_0), g_bits[i], 24, 32 * i + 48);
  }

  gtk_widget_show_all(g_main);
  gtk_widget_grab_focus(g_edt_1);
}

}  // namespace

int RunDirectWindow() {
  // As the program keeps GDK from setting up OpenGL, which nothing here draws with.
  g_setenv("GDK_GL", "disable", FALSE);
  gtk_init(nullptr, nullptr);
  CreateDirectWindow();
  gtk_main();
  return 0;
}

#ifndef QUILLET_DIRECT_NO_MAIN
int main() {
  return RunDirectWindow();
}
#endif
