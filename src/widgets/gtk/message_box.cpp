#include "widgets/message_box.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {

MessageBoxResult Backend::ShowMessageBox(const MessageBoxRequest& request) {
  const bool ok_only = request.buttons == MessageBoxButtons::kOk;
  GtkWindow* owner = boxes_.empty() ? main_window_ : boxes_.back();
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
  GtkWidget* text = gtk_label_new(ToGtkText(request.text).c_str());
  gtk_label_set_xalign(GTK_LABEL(text), 0);
  gtk_widget_set_valign(text, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(row), text, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(row);

  GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  if (!ok_only) gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_widget_grab_focus(ok);
  ActivateWhenMapped(dialog);

  // Escape and the close button end the dialog without a response of its buttons: for an
  // OK-only box that is OK all the same, for the error report Cancel.
  boxes_.push_back(window);
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  boxes_.pop_back();
  gtk_widget_destroy(dialog);

  // As Windows does for an owned window that closes: the owner is active again. Without a
  // window manager nobody else would give it the focus back.
  if (owner) Activate(owner);
  if (ok_only) return MessageBoxResult::kOk;
  return response == GTK_RESPONSE_OK ? MessageBoxResult::kOk : MessageBoxResult::kCancel;
}

}  // namespace widgets::gtk
