#include "widgets/edit.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {
namespace {

// A single-line entry. Typing reaches it through the layer (Backend::HandleKeyPress); paste from
// its context menu, Delete, the arrows, Home and End are its own.
class EditPeer : public WidgetPeer<widgets::EditPeer> {
 public:
  EditPeer(Backend& backend, Edit& edit, ControlPeer& parent)
      : WidgetPeer(backend, edit, gtk_entry_new(), parent) {
    GtkEntry* entry = GTK_ENTRY(widget_);
    gtk_entry_set_alignment(entry, edit.GetAlignment() == Alignment::kRight ? 1.0f : 0.0f);
    // As narrow as its place: the width comes from the bounds, not from a count of characters.
    gtk_entry_set_width_chars(entry, 0);
    WatchFocus();
  }

  void SetText(const std::string& text) override {
    GtkEntry* entry = GTK_ENTRY(widget_);
    // As a native field does when its text is replaced: the caret goes to the start, also when
    // the text stays the same (which GTK would otherwise leave alone).
    if (text == gtk_entry_get_text(entry)) {
      gtk_editable_set_position(GTK_EDITABLE(entry), 0);
      return;
    }
    gtk_entry_set_text(entry, text.c_str());
    gtk_editable_set_position(GTK_EDITABLE(entry), 0);
  }

  std::string GetText() const override { return gtk_entry_get_text(GTK_ENTRY(widget_)); }

  void SelectAll() override { gtk_editable_select_region(GTK_EDITABLE(widget_), 0, -1); }

  // The selection stays as it was: the layer selects where the rules say so.
  void SetFocus() override { gtk_entry_grab_focus_without_selecting(GTK_ENTRY(widget_)); }
};

}  // namespace

std::unique_ptr<widgets::EditPeer> Backend::CreateEditPeer(Edit& edit, ControlPeer& parent) {
  return std::make_unique<EditPeer>(*this, edit, parent);
}

}  // namespace widgets::gtk
