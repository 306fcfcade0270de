#include "widgets/edit.h"

#include <cstdlib>
#include <optional>

#include "widgets/web/web.h"

namespace widgets::web {
namespace {

// A single-line field. Typing reaches it through the layer (page.js cancels the browser's own
// insertion and the backend types what the layer gives back); Delete, the arrows, Home, End and
// its own menu (paste, cut, undo) are the field's. A numeric field asks on-screen keyboards for
// digits (page/edit.js).
EM_JS(void, qw_make_field, (int id, int parent, int right, int numeric),
      { QW.makeField(id, parent, right, numeric); });
EM_JS(void, qw_field_set, (int id, const char* text, int length), {
  var el = QW.el[id];
  el.value = QW.str(text, length);
  el.setSelectionRange(0, 0);
});
EM_JS(char*, qw_field_get, (int id, int* length), {
  var text = QW.el[id].value;
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  HEAP32[length >> 2] = stringToUTF8(text, out, size);
  return out;
});
EM_JS(void, qw_field_select_all, (int id), {
  var el = QW.el[id];
  el.setSelectionRange(0, el.value.length);
});
EM_JS(void, qw_field_type, (int id, int c), { QW.typeInto(QW.el[id], c); });
EM_JS(void, qw_field_composed, (int id), { QW.restoreComposed(id); });
EM_JS(void, qw_field_edit_key, (int id, int key, int flags),
      { QW.applyEditKey(QW.el[id], key, flags); });

class EditPeer : public ElementPeer<widgets::EditPeer> {
 public:
  EditPeer(Backend& backend, Edit& edit, ControlPeer& parent) : ElementPeer(backend, edit) {
    qw_make_field(id_, IdOf(parent), edit.GetAlignment() == Alignment::kRight ? 1 : 0,
                  edit.Numeric() ? 1 : 0);
    ShowCreated();
  }

  // As a native field does when its text is replaced: the caret goes to the start.
  void SetText(const std::string& text) override {
    qw_field_set(id_, text.data(), static_cast<int>(text.size()));
  }

  std::string GetText() const override {
    int length = 0;
    char* text = qw_field_get(id_, &length);
    std::string out(text, static_cast<std::size_t>(length));
    std::free(text);
    return out;
  }

  void SelectAll() override { qw_field_select_all(id_); }

  void ActOnFact(const Fact& fact) override {
    switch (fact.kind) {
      case FactKind::kKeyDown: {
        // The keys whose character the browser does not type by itself (page.js cancelled
        // them): Enter, Backspace, Escape, Ctrl plus a letter. The others' characters come as
        // kChar facts.
        const std::optional<char32_t> c = FixedCharacterOf(fact.code, ShiftOf(fact.flags));
        if (c && *c != 0 && !Type(*c)) return;  // the field went meanwhile
        // An editing key that came while others were queued (page.js kept it from the field):
        // the field applies it now, if it still has the focus.
        if ((fact.flags & kApplyEditKey) != 0 && backend_.FocusedControl() == &control_) {
          qw_field_edit_key(id_, fact.code, fact.flags);
        }
        return;
      }
      case FactKind::kChar:
        Type(static_cast<char32_t>(fact.code));
        return;
      case FactKind::kComposed:
        // An input method has committed text in the field: the field goes back to what it held
        // before, and the text follows as typed characters.
        qw_field_composed(id_);
        return;
      default:
        return;
    }
  }

 private:
  // The layer hears of the character, and the field types what it gave back (Backspace
  // deletes, other control characters do nothing, the rest replaces the selection). False
  // when the field went meanwhile.
  bool Type(char32_t c) {
    const std::optional<char32_t> given = static_cast<Edit&>(control_).NativeChar(c);
    if (!given) return false;
    if (*given != 0) qw_field_type(id_, static_cast<int>(*given));
    return true;
  }
};

}  // namespace

std::unique_ptr<widgets::EditPeer> Backend::CreateEditPeer(Edit& edit, ControlPeer& parent) {
  return std::make_unique<EditPeer>(*this, edit, parent);
}

}  // namespace widgets::web
