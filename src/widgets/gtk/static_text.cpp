#include "widgets/static_text.h"

#include "widgets/gtk/gtk.h"

namespace widgets::gtk {
namespace {

// Left-aligned at the top of its box, one line, the caption shown exactly ("&" included).
class StaticTextPeer : public WidgetPeer<ControlPeer> {
 public:
  StaticTextPeer(Backend& backend, StaticText& text, ControlPeer& parent)
      : WidgetPeer(backend, text, gtk_label_new(nullptr), parent) {
    gtk_label_set_xalign(GTK_LABEL(widget_), 0);
    gtk_label_set_yalign(GTK_LABEL(widget_), 0);
    ShowCreated();
  }

  void SetText(const std::string& text) override {
    gtk_label_set_text(GTK_LABEL(widget_), text.c_str());
  }
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreateStaticTextPeer(StaticText& text, ControlPeer& parent) {
  return std::make_unique<StaticTextPeer>(*this, text, parent);
}

}  // namespace widgets::gtk
