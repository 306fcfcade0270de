#include "widgets/panel.h"

#include "widgets/headless/control.h"

namespace widgets::headless {

// A panel draws nothing here: what it holds is its caption.
std::unique_ptr<ControlPeer> Backend::CreatePanelPeer(Panel& panel, ControlPeer&) {
  return std::make_unique<CaptionPeer>(*this, panel);
}

}  // namespace widgets::headless
