// peer_calls: what one operation asks of the bit boxes' native peers, counted on the headless
// backend: caption updates (and how many of them change the caption), preferred-size queries,
// bounds (and how many change them), check-state updates. Any backend makes the same calls, so
// these counts times a backend's cost per call (bench/handlers --primitives for Win32) give
// what an operation costs there.
//
// One line per operation: "calls NAME set_text=N (changed=N) preferred_size=N set_bounds=N
// (changed=N) set_checked=N". Exit status 0 only if each operation had its effect.
#include <cstdio>
#include <memory>
#include <string>

#include "app/main.h"
#include "app/program.h"
#include "operations.h"
#include "widgets/application.h"
#include "widgets/headless/backend.h"
#include "widgets/headless/user.h"

namespace {

struct Counts {
  int set_text = 0, text_changed = 0, preferred_size = 0, set_bounds = 0, bounds_changed = 0,
      set_checked = 0;
};
Counts g_counts;

// Forwards to the headless peer and counts.
class CountingBoxPeer : public widgets::CheckBoxPeer {
 public:
  explicit CountingBoxPeer(std::unique_ptr<widgets::CheckBoxPeer> inner)
      : inner_(std::move(inner)) {}
  void SetBounds(const widgets::Rect& r) override {
    ++g_counts.set_bounds;
    if (!(r.left == bounds_.left && r.top == bounds_.top && r.width == bounds_.width &&
          r.height == bounds_.height)) {
      ++g_counts.bounds_changed;
    }
    bounds_ = r;
    inner_->SetBounds(r);
  }
  void SetText(const std::string& text) override {
    ++g_counts.set_text;
    if (text != text_) ++g_counts.text_changed;
    text_ = text;
    inner_->SetText(text);
  }
  void SetHint(const std::string& hint) override { inner_->SetHint(hint); }
  void SetFocus() override { inner_->SetFocus(); }
  void SetChecked(bool checked) override {
    ++g_counts.set_checked;
    inner_->SetChecked(checked);
  }
  widgets::Size PreferredSize(const std::string& caption) const override {
    ++g_counts.preferred_size;
    return inner_->PreferredSize(caption);
  }

 private:
  std::unique_ptr<widgets::CheckBoxPeer> inner_;
  widgets::Rect bounds_{};
  std::string text_;
};

class CountingBackend : public widgets::headless::Backend {
 public:
  std::unique_ptr<widgets::CheckBoxPeer> CreateCheckBoxPeer(widgets::CheckBox& box,
                                                            widgets::ControlPeer& parent) override {
    return std::make_unique<CountingBoxPeer>(Backend::CreateCheckBoxPeer(box, parent));
  }
};

void Print(const char* name) {
  const Counts& c = g_counts;
  std::printf(
      "calls %-16s set_text=%d (changed=%d) preferred_size=%d set_bounds=%d (changed=%d) "
      "set_checked=%d\n",
      name, c.set_text, c.text_changed, c.preferred_size, c.set_bounds, c.bounds_changed,
      c.set_checked);
  g_counts = {};
}

bool g_ok = true;

void Expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "unexpected outcome: %s\n", what);
  g_ok = false;
}

bench::Shown Read() {
  const Tfrm_Main& w = *frm_Main;
  bench::Shown shown{w.edt_1->Text(), w.edt_2->Text(), w.edt_3->Text(), w.edt_4->Text()};
  for (std::size_t i = 0; i < w.chk_Bit.size(); ++i) {
    shown.bits |= (w.chk_Bit[i]->Checked() ? 1u : 0u) << i;
  }
  return shown;
}

// Types the operation's entry into its field, then counts what Enter sets off; the window must
// show the entry confirmed.
void Confirm(widgets::headless::User& user, const bench::Confirm& operation, int entry) {
  user.Click(*bench::FieldOf(*frm_Main, operation.field));
  user.Clear();
  user.Type(operation.entries[entry]);
  g_counts = {};
  user.Enter();
  Print(operation.name);
  Expect(bench::ShowsConfirmed(operation, operation.entries[entry], Read()),
         operation.entries[entry]);
}

}  // namespace

int main() {
  CountingBackend backend;
  widgets::Application app(backend);
  widgets::headless::User user(backend);
  g_counts = {};
  StartQuillet(app);
  app.Run();
  Print("start-up");

  Tfrm_Main& w = *frm_Main;
  // 85 then 170: every bit changes, as in bench/handlers.
  Confirm(user, bench::kValueConfirm, 1);
  Confirm(user, bench::kValueConfirm, 0);
  // A click as the backend reports it: the box toggled itself.
  widgets::CheckBox& box = *w.chk_Bit[bench::kClickedBit];
  const bool was = box.Checked();
  g_counts = {};
  box.NativeToggled(!was);
  Print(bench::kBoxClick);
  Expect(box.Checked() != was && bench::ShowsClicked(!was, Read()) && w.edt_4->Text() == "162",
         "box 3 cleared");
  Confirm(user, bench::kAddressConfirm, 0);
  Expect(w.edt_2->Text() == "196" && w.edt_3->Text() == "210", "address 1234");
  Confirm(user, bench::kCV17Confirm, 0);
  Confirm(user, bench::kCV18Confirm, 0);
  Expect(w.edt_1->Text() == "2065", "CV17 200, CV18 17");
  user.Close();
  return g_ok ? 0 : 1;
}
