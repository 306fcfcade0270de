#include "widgets/check_box.h"

#include <cmath>
#include <string>

#include "widgets/gtk/gtk.h"
#include "widgets/gtk/style.h"

namespace widgets::gtk {
namespace {

class CheckBoxPeer : public WidgetPeer<widgets::CheckBoxPeer> {
 public:
  CheckBoxPeer(Backend& backend, CheckBox& box, ControlPeer& parent)
      : WidgetPeer(backend, box, gtk_check_button_new_with_label(""), parent),
        caption_(GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget_)))) {
    toggled_ = g_signal_connect(widget_, "toggled", G_CALLBACK(OnToggled), this);
    g_signal_connect(widget_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    WatchFocus();
    ShowCreated();
  }

  // The caption goes into the button's label itself. gtk_button_set_label would make the
  // button a new label each time, realised, styled and laid out afresh: most of what a box's
  // caption change cost.
  void SetText(const std::string& text) override {
    gtk_label_set_text(caption_, text.c_str());
    FollowScale();
  }

  // GTK reports every change of state as a toggle, a change by code too; the layer raises the
  // click for those itself, so this one goes unreported.
  void SetChecked(bool checked) override {
    g_signal_handler_block(widget_, toggled_);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget_), checked);
    g_signal_handler_unblock(widget_, toggled_);
  }

  // The box, its spacing and the caption in the widget's font, as the theme lays them out.
  Size PreferredSize(const std::string& caption) const override {
    const std::string current = gtk_label_get_text(caption_);
    gint width = 0;
    gint height = 0;
    gtk_widget_get_size_request(widget_, &width, &height);
    gtk_widget_set_size_request(widget_, -1, -1);
    if (caption != current) gtk_label_set_text(caption_, caption.c_str());
    FollowScale();
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(widget_, nullptr, &natural);
    if (caption != current) gtk_label_set_text(caption_, current.c_str());
    gtk_widget_set_size_request(widget_, width, height);
    return {natural.width, natural.height};
  }

 private:
  // The caption's size, set on the caption itself: GTK restyles the window's widgets for a new
  // scale only when it next draws the window, and the layer measures the box at once.
  void FollowScale() const {
    const double pixels = Backend::FontPixels(backend_.WindowScale());
    if (pixels == caption_pixels_) return;
    caption_pixels_ = pixels;
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(
                                           static_cast<int>(std::lround(pixels * PANGO_SCALE))));
    gtk_label_set_attributes(caption_, attributes);
    pango_attr_list_unref(attributes);
  }

  // The button takes the focus on this press; a box shown by the confirmation that brings
  // grabs the pointer, and GTK then lets the button go without a click. The layer completes it.
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
      static_cast<CheckBox&>(static_cast<CheckBoxPeer*>(self)->control_).NativeMouseDown();
    }
    return FALSE;
  }

  static void OnToggled(GtkToggleButton* button, gpointer self) {
    auto& box = static_cast<CheckBox&>(static_cast<CheckBoxPeer*>(self)->control_);
    box.NativeToggled(gtk_toggle_button_get_active(button) != FALSE);
  }

  // The button's label, made with the button and kept for its life.
  GtkLabel* const caption_;
  gulong toggled_ = 0;
  mutable double caption_pixels_ = 0;
};

}  // namespace

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box,
                                                                   ControlPeer& parent) {
  static const bool marks_chosen = (UseBuiltInCheckMarks(), true);
  (void)marks_chosen;
  return std::make_unique<CheckBoxPeer>(*this, box, parent);
}

}  // namespace widgets::gtk
