#include "widgets/static_text.h"

#include "widgets/web/web.h"

namespace widgets::web {
namespace {

// A label: left-aligned at the top of its box, one line, the caption shown exactly (its runs
// of blanks too; page/static_text.js).
EM_JS(void, qw_make_label, (int id, int parent), { QW.makeLabel(id, parent); });

class StaticTextPeer : public ElementPeer<ControlPeer> {
 public:
  StaticTextPeer(Backend& backend, StaticText& text, ControlPeer& parent)
      : ElementPeer(backend, text) {
    qw_make_label(id_, IdOf(parent));
    ShowCreated();
  }
};

}  // namespace

std::unique_ptr<ControlPeer> Backend::CreateStaticTextPeer(StaticText& text, ControlPeer& parent) {
  return std::make_unique<StaticTextPeer>(*this, text, parent);
}

}  // namespace widgets::web
