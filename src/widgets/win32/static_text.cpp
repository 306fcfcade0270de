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
  HWND hwnd = CreateChild(*this, parent, L"STATIC", SS_LEFT | SS_NOPREFIX, 0);
  return std::make_unique<StaticTextPeer>(*this, text, hwnd);
}

}  // namespace widgets::win32
