#include "widgets/edit.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {
namespace {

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

// A single-line entry. Typing reaches it through the layer (KeyPressed); paste from its context
// menu, Delete, the arrows, Home and End are its own.
class EditPeer : public WidgetPeer<widgets::EditPeer> {
 public:
  EditPeer(Backend& backend, Edit& edit, ControlPeer& parent)
      : WidgetPeer(backend, edit, gtk_entry_new(), parent) {
    GtkEntry* entry = GTK_ENTRY(widget_);
    gtk_entry_set_alignment(entry, edit.GetAlignment() == Alignment::kRight ? 1.0f : 0.0f);
    // As narrow as its place: the width comes from the bounds, not from a count of characters.
    gtk_entry_set_width_chars(entry, 0);
    WatchFocus();
    ShowCreated();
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

  // Every character goes through the layer before the field sees it; the field (GTK) types it
  // only when the layer handed back the very character it was given.
  bool KeyPressed(const GdkEventKey& event, KeyCode key, ShiftState shift) override {
    const char32_t c = CharOf(event, key, shift);
    if (c == 0) return false;
    const std::optional<char32_t> given = static_cast<Edit&>(control_).NativeChar(c);
    if (!given) return true;  // the field went meanwhile
    if (*given == c) return false;
    if (*given != 0) TypeInto(GTK_ENTRY(widget_), *given);
    return true;
  }
};

}  // namespace

std::unique_ptr<widgets::EditPeer> Backend::CreateEditPeer(Edit& edit, ControlPeer& parent) {
  return std::make_unique<EditPeer>(*this, edit, parent);
}

}  // namespace widgets::gtk
