#include "widgets/message_box.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {
namespace {

// About as wide as Windows makes its boxes' text.
constexpr int kWrapChars = 60;

// Pango's breaking inside a word (PANGO_WRAP_WORD_CHAR) takes time that grows with the square
// of the word's length: seconds for a few thousand characters. Breaking at any character is
// quick, and needed only when a run of characters is longer than a line anyway.
bool HasRunLongerThan(const std::string& text, int length) {
  int run = 0;
  for (const char c : text) {
    run = (c == ' ' || c == '\n') ? 0 : run + 1;
    if (run > length) return true;
  }
  return false;
}

int MaxTextHeight(GtkWindow* owner) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = nullptr;
  if (owner && gtk_widget_get_window(GTK_WIDGET(owner))) {
    monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(owner)));
  }
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) return 400;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return area.height / 3;
}

// As a Windows dialog does, Enter answers with the focused button, or the default one, at the
// press; its release then goes to the window that is active by then, where the program's
// fields expect it.
gboolean OnKeyPress(GtkWidget* dialog, GdkEventKey* event, gpointer) {
  if (event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter &&
      event->keyval != GDK_KEY_ISO_Enter) {
    return FALSE;
  }
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
  gint response = GTK_RESPONSE_OK;
  if (focus && GTK_IS_BUTTON(focus)) {
    const gint focused = gtk_dialog_get_response_for_widget(GTK_DIALOG(dialog), focus);
    if (focused != GTK_RESPONSE_NONE) response = focused;
  }
  gtk_dialog_response(GTK_DIALOG(dialog), response);
  return TRUE;
}

// A response of our own for Escape; GTK's predefined ones are negative.
constexpr gint kEscapeResponse = 1;

void OnEscape(GtkDialog* dialog, gpointer) {
  g_signal_stop_emission_by_name(dialog, "close");
  gtk_dialog_response(dialog, kEscapeResponse);
}

}  // namespace

BoxDismissal Backend::ShowMessageBox(const MessageBoxRequest& request) {
  const bool ok_only = request.buttons == MessageBoxButtons::kOk;
  GtkWindow* owner = !boxes_.empty() ? boxes_.back() : WindowOf(request.owner);
  if (owner && !gtk_widget_get_visible(GTK_WIDGET(owner))) owner = nullptr;

  GtkWidget* dialog = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(dialog);
  gtk_window_set_title(window, request.caption.c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_modal(window, TRUE);
  if (owner) gtk_window_set_transient_for(window, owner);
  gtk_window_set_position(window, owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  if (request.icon == MessageBoxIcon::kError) {
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(icon, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
  }
  // The text wraps, inside a word too when it holds a run longer than a line (a pasted text
  // is quoted whole), and beyond a third of the screen's height it scrolls, so that the
  // buttons stay on the screen.
  const std::string shown = ToGtkText(request.text);
  GtkWidget* text = gtk_label_new(shown.c_str());
  GtkLabel* label = GTK_LABEL(text);
  gtk_label_set_xalign(label, 0);
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_max_width_chars(label, kWrapChars);
  if (HasRunLongerThan(shown, kWrapChars)) {
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_CHAR);
    // It fills the line anyway; saying so spares GTK a search for the label's narrowest width,
    // a layout of the whole text at each step (seconds for a long paste).
    gtk_label_set_width_chars(label, kWrapChars);
  } else {
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD);
  }
  gtk_widget_set_valign(text, GTK_ALIGN_CENTER);
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(scroll);
  gtk_scrolled_window_set_policy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_propagate_natural_width(scrolled, TRUE);
  gtk_scrolled_window_set_propagate_natural_height(scrolled, TRUE);
  gtk_scrolled_window_set_max_content_height(scrolled, MaxTextHeight(owner));
  gtk_container_add(GTK_CONTAINER(scroll), text);
  gtk_box_pack_start(GTK_BOX(row), scroll, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);

  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  if (!ok_only) gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_widget_grab_focus(ok);
  g_signal_connect(dialog, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  // The time of the user's answer (a click, a key; none for the close box): the owner asks for
  // the focus back as of then.
  guint32 answered = 0;
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint, gpointer time) {
                     *static_cast<guint32*>(time) = gtk_get_current_event_time();
                   }),
                   &answered);

  // Escape and the close button end the dialog without a response of its buttons: the close
  // button with GTK_RESPONSE_DELETE_EVENT, Escape (the dialog's "close" key binding, which
  // would fake that same delete event) with a response of its own.
  g_signal_connect(dialog, "close", G_CALLBACK(OnEscape), nullptr);
  boxes_.push_back(window);
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  boxes_.pop_back();
  gtk_widget_destroy(dialog);

  // As Windows does for an owned window that closes: the owner is active again.
  if (owner) Present(owner, answered);
  switch (response) {
    case GTK_RESPONSE_OK:
      return BoxDismissal::kOkButton;
    case GTK_RESPONSE_CANCEL:
      return BoxDismissal::kCancelButton;
    case kEscapeResponse:
      return BoxDismissal::kEscape;
    default:
      return BoxDismissal::kCloseBox;
  }
}

}  // namespace widgets::gtk
