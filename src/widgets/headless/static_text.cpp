#include "widgets/static_text.h"

#include "widgets/headless/control.h"

namespace widgets::headless {

// A label is its caption, which is also its accessible name.
std::unique_ptr<ControlPeer> Backend::CreateStaticTextPeer(StaticText& text, ControlPeer&) {
  return std::make_unique<CaptionPeer>(*this, text);
}

}  // namespace widgets::headless
