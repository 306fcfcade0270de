#include "widgets/check_box.h"

#include "widgets/application.h"

#include "widgets/web/web.h"

namespace widgets::web {
namespace {

// A check box: the box and its caption in one label, the box on the left. The box changes only
// when the backend says so (page.js cancels the browser's own toggle): a user's click is a fact
// the layer hears first (page/check_box.js).
EM_JS(void, qw_make_box, (int id, int parent), { QW.makeBox(id, parent); });
EM_JS(void, qw_box_set, (int id, int checked),
      { QW.el[id].querySelector("input").checked = !!checked; });
EM_JS(int, qw_box_toggle, (int id), {
  var box = QW.el[id].querySelector("input");
  box.checked = !box.checked;
  return box.checked ? 1 : 0;
});
EM_JS(int, qw_caption_width, (const char* text, int length),
      { return QW.textWidth(QW.str(text, length)); });

// The box, the gap after it, and room around the caption, as the page's style draws them.
constexpr int kBoxAndGap = 13 + 5;
constexpr int kSlack = 3;
constexpr int kHeight = 17;

class CheckBoxPeer : public ElementPeer<widgets::CheckBoxPeer> {
 public:
  CheckBoxPeer(Backend& backend, CheckBox& box, ControlPeer& parent) : ElementPeer(backend, box) {
    qw_make_box(id_, IdOf(parent));
    ShowCreated();
  }

  void SetChecked(bool checked) override { qw_box_set(id_, checked ? 1 : 0); }

  void ActOnFact(const Fact& fact) override {
    auto& box = static_cast<CheckBox&>(control_);
    if (fact.kind == FactKind::kBoxMouseDown) {
      // The primary button went down on the box: the layer hears of it, then the box takes the
      // focus (as a button does on the press).
      const int id = id_;
      Backend& backend = backend_;
      box.NativeMouseDown();
      if (backend.ControlOf(id) == &box) FocusElement(backend, id);
    } else if (fact.kind == FactKind::kBoxClick) {
      // The user clicked the box (or pressed Space on it): it changes, and the layer hears of
      // it.
      box.NativeToggled(qw_box_toggle(id_) != 0);
    }
  }

  // In the window's scaled font, with the box and the room around it scaled alike.
  Size PreferredSize(const std::string& caption) const override {
    const Scale scale = Application::Instance() ? Application::Instance()->GetScale() : Scale();
    return {scale.Apply(kBoxAndGap + kSlack) +
                qw_caption_width(caption.data(), static_cast<int>(caption.size())),
            scale.Apply(kHeight)};
  }
};

}  // namespace

std::unique_ptr<widgets::CheckBoxPeer> Backend::CreateCheckBoxPeer(CheckBox& box,
                                                                   ControlPeer& parent) {
  return std::make_unique<CheckBoxPeer>(*this, box, parent);
}

}  // namespace widgets::web
