#include "widgets/static_text.h"

#include "widgets/win32/win32.h"

namespace widgets::win32 {
namespace {

class StaticTextPeer : public WindowPeer<ControlPeer> {
 public:
  using WindowPeer::WindowPeer;
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreateStaticTextPeer(StaticText& text, ControlPeer& parent) {
  // SS_NOPREFIX: the caption is shown exactly, "&" included. The parent paints it transparent.
  const std::wstring caption = Widen(text.Caption());
  HWND hwnd =
      CreateChild(*this, parent, L"STATIC", SS_LEFT | SS_NOPREFIX, 0, text.Bounds(), caption);
  auto peer = std::make_unique<StaticTextPeer>(*this, text, hwnd);
  peer->Created(text.Bounds(), caption);
  return peer;
}

}  // namespace widgets::win32
