#include "widgets/static_text.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

// A native label; none of its messages are ours, so it is not subclassed.
class StaticTextPeer : public WindowPeer<ControlPeer> {
 public:
  StaticTextPeer(Backend& backend, StaticText& text, ControlPeer& parent)
      : WindowPeer(backend, text) {
    // SS_NOPREFIX: the caption is shown exactly, "&" included. The parent paints it
    // transparent.
    CreateStandard(L"STATIC", SS_LEFT | SS_NOPREFIX, 0, parent, text.NativeBounds(), text.Caption(),
                   /*subclass=*/false);
  }
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreateStaticTextPeer(StaticText& text, ControlPeer& parent) {
  return std::make_unique<StaticTextPeer>(*this, text, parent);
}

}  // namespace widgets::win32
