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

// Types text into field, then counts what Enter sets off.
void Confirm(widgets::headless::User& user, widgets::Edit& field, const char* text,
             const char* name) {
  user.Click(field);
  user.Clear();
  user.Type(text);
  g_counts = {};
  user.Enter();
  Print(name);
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
  Confirm(user, *w.edt_4, "85", "value_confirm");
  Expect(w.edt_4->Text() == "85" && w.chk_Bit[0]->Checked() && !w.chk_Bit[1]->Checked(),
         "value 85");
  Confirm(user, *w.edt_4, "170", "value_confirm");
  Expect(w.edt_4->Text() == "170" && w.chk_Bit[1]->Checked() && !w.chk_Bit[0]->Checked(),
         "value 170");
  // A click as the backend reports it: the box toggled itself.
  widgets::CheckBox& box = *w.chk_Bit[3];
  g_counts = {};
  box.NativeToggled(!box.Checked());
  Print("box_click");
  Expect(w.edt_4->Text() == "162", "box 3 cleared");
  Confirm(user, *w.edt_1, "1234", "address_confirm");
  Expect(w.edt_2->Text() == "196" && w.edt_3->Text() == "210", "address 1234");
  Confirm(user, *w.edt_2, "200", "cv17_confirm");
  Confirm(user, *w.edt_3, "17", "cv18_confirm");
  Expect(w.edt_1->Text() == "2065", "CV17 200, CV18 17");
  user.Close();
  return g_ok ? 0 : 1;
}
