#include "widgets/panel.h"

#include "widgets/web/web.h"

namespace widgets::web {
namespace {

// A panel: its children stand in it and are cut off at its edges; the bevel is drawn over
// its face, inside its bounds (the lower panel reaches below the client area, so its bottom
// line is cut off; page/panel.js).
EM_JS(void, qw_make_panel, (int id, int parent), { QW.makePanel(id, parent); });

class PanelPeer : public ElementPeer<ControlPeer> {
 public:
  PanelPeer(Backend& backend, Panel& panel, ControlPeer& parent) : ElementPeer(backend, panel) {
    qw_make_panel(id_, IdOf(parent));
    ShowCreated();
  }
  // A panel shows no caption.
  void SetText(const std::string&) override {}
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreatePanelPeer(Panel& panel, ControlPeer& parent) {
  return std::make_unique<PanelPeer>(*this, panel, parent);
}

}  // namespace widgets::web
