#include "widgets/headless/check_box.h"

#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/headless/utf.h"

namespace widgets::headless {

Size CheckBoxPeer::PreferredSize(const std::string& caption) const {
  // A fixed-pitch stand-in for text measurement: a 13-pixel box, a gap, 6 pixels a character,
  // in a font that grows with the scale.
  const auto chars = static_cast<int>(Utf8ToUtf32(caption).size());
  return Application::Instance()->GetScale().Apply(Size{13 + 4 + 6 * chars, 17});
}

void CheckBoxPeer::Toggle() {
  checked_ = !checked_;
  static_cast<CheckBox&>(control_).NativeToggled(checked_);
}

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box, ControlPeer&) {
  return std::make_unique<CheckBoxPeer>(*this, box);
}

}  // namespace widgets::headless
