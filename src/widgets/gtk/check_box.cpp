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
    g_signal_connect(caption_, "style-updated", G_CALLBACK(OnCaptionStyleUpdated), this);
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
  // GTK measures the box once; after that a caption takes the width of the box that GTK
  // measured, less its caption's text, plus the new caption's text, each text laid out as the
  // label lays out its own (one line, the label's font and attributes). The same as measuring
  // the box again, for a small part of the cost: the whole box measured again, at every caption
  // change, was most of what a box's click and the start-up cost over plain GTK. A caption of
  // another height (a font that falls back for some of its characters) is measured whole.
  Size PreferredSize(const std::string& caption) const override {
    FollowScale();
    if (measured_) {
      const Size text = TextSize(caption);
      if (text.height == measured_text_.height) {
        return {measured_box_.width - measured_text_.width + text.width, measured_box_.height};
      }
    }
    return MeasureBox(caption);
  }

  ~CheckBoxPeer() override {
    g_signal_handlers_disconnect_matched(caption_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         this);
  }

 private:
  // The box as GTK measures it with the caption, its natural size without the bounds' size
  // request; the caption shown stays as it was. Kept as the measure of the next captions.
  Size MeasureBox(const std::string& caption) const {
    const std::string current = gtk_label_get_text(caption_);
    gint width = 0;
    gint height = 0;
    gtk_widget_get_size_request(widget_, &width, &height);
    gtk_widget_set_size_request(widget_, -1, -1);
    if (caption != current) gtk_label_set_text(caption_, caption.c_str());
    GtkRequisition natural{};
    gtk_widget_get_preferred_size(widget_, nullptr, &natural);
    if (caption != current) gtk_label_set_text(caption_, current.c_str());
    gtk_widget_set_size_request(widget_, width, height);
    measured_box_ = {natural.width, natural.height};
    measured_text_ = TextSize(caption);
    measured_ = true;
    return measured_box_;
  }

  // A text's size as the label would lay it out: a copy of the label's own layout (its font,
  // attributes and alignment), on one line, as GtkLabel measures its natural size.
  Size TextSize(const std::string& text) const {
    PangoLayout* layout = pango_layout_copy(gtk_label_get_layout(caption_));
    pango_layout_set_width(layout, -1);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {PANGO_PIXELS_CEIL(logical.width), PANGO_PIXELS_CEIL(logical.height)};
  }

  // The caption's style changed (the theme, the font, the resolution): the box is measured
  // whole again.
  static void OnCaptionStyleUpdated(GtkWidget*, gpointer self) {
    static_cast<CheckBoxPeer*>(self)->measured_ = false;
  }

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
    measured_ = false;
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
  // The box as GTK last measured it, and its caption's text then (MeasureBox).
  mutable bool measured_ = false;
  mutable Size measured_box_;
  mutable Size measured_text_;
};

}  // namespace

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box,
                                                                   ControlPeer& parent) {
  return std::make_unique<CheckBoxPeer>(*this, box, parent);
}

}  // namespace widgets::gtk
