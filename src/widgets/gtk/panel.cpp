#include "widgets/panel.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {
namespace {

// A fixed-layout area of its own, which clips what it holds to its bounds as a child window
// does, and whose size never follows its children's.
class PanelPeer : public WidgetPeer<ControlPeer> {
 public:
  PanelPeer(Backend& backend, Panel& panel, ControlPeer& parent)
      : WidgetPeer(backend, panel, gtk_layout_new(nullptr, nullptr), parent) {
    gtk_style_context_add_class(gtk_widget_get_style_context(widget_), "quillet-panel");
    g_signal_connect(widget_, "draw", G_CALLBACK(OnDraw), this);
    ShowCreated();
  }

  GtkLayout* ChildArea() const override { return GTK_LAYOUT(widget_); }

  void SetBounds(const Rect& r) override {
    WidgetPeer::SetBounds(r);
    gtk_layout_set_size(GTK_LAYOUT(widget_), static_cast<guint>(r.width),
                        static_cast<guint>(r.height));
  }
  // A panel shows no caption.
  void SetText(const std::string&) override {}

 private:
  // One pixel of highlight along the top and left, one of shadow along the bottom and right,
  // under the children. The lower panel reaches below the client area, so its bottom line is
  // cut off.
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
    if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(widget)))) {
      return FALSE;
    }
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    const double width = gtk_widget_get_allocated_width(widget);
    const double height = gtk_widget_get_allocated_height(widget);
    gtk_render_background(style, cr, 0, 0, width, height);
    gtk_render_frame(style, cr, 0, 0, width, height);
    return FALSE;
  }
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreatePanelPeer(Panel& panel, ControlPeer& parent) {
  return std::make_unique<PanelPeer>(*this, panel, parent);
}

}  // namespace widgets::gtk
