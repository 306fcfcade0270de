// The contract on the web backend, in headless Chromium. The user acts through the browser's
// input as a person at the keyboard and mouse would: the test asks the harness that holds the
// DevTools connection (tests/web/run_contract.py) for keys and clicks, which the browser
// dispatches to the page as real input (Input.dispatchKeyEvent, Input.dispatchMouseEvent),
// default actions included; another tab takes the focus from the page; the window's close box
// is clicked. Boxes are answered by the harness as they show, with real input too.
//
// The test turns the loop itself: each action waits (the module's one suspension) until the
// harness has made it, then runs what is due until nothing is left, and asks the harness once
// more until the answers it was asked for are all given. The backend under test is the real
// one, except that it names the executable as the other tiers do, lets the user turn the loop,
// and records the end of the process instead of ending the page with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract_user.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/form.h"
#include "widgets/web/web.h"

namespace {

using BoxAnswer = contract::Answer;
using contract::ShownBox;

// Asks the harness for an action (JSON) and waits until it is done.
EM_ASYNC_JS(void, qt_act, (const char* json), { await QT.act(UTF8ToString(json)); });
EM_JS(void, qt_reset, (), { QT.reset(); });
EM_JS(void, qt_answer_next, (int how), { QT.answers.push(how); });
EM_JS(char*, qt_shown, (), { return QT.cString(QT.shownText()); });
EM_JS(int, qt_focused, (), { return QT.focused(); });
EM_JS(char*, qt_selected, (int id), { return QT.cString(QT.selected(id)); });
EM_JS(int, qt_point, (int id, int kind, int* out), { return QT.point(id, kind, out); });
EM_JS(char*, qt_filter, (), { return QT.cString(QT.filter()); });

std::string Take(char* text) {
  std::string out(text);
  std::free(text);
  return out;
}

using TestBackend = ContractNativeBackend<widgets::web::Backend>;

std::string Json(const std::string& op, const std::string& rest = {}) {
  return "{\"op\":\"" + op + "\"" + (rest.empty() ? "" : "," + rest) + "}";
}

class WebUser : public ContractUser {
 public:
  // Each test is another process: the page forgets the boxes of the one before.
  WebUser() {
    qt_reset();
    backend_.turn_loop = [this] {
      if (!backend_.PageFocused()) Act(Json("activate"));
      Settle();
    };
  }

  widgets::Backend& GetBackend() override { return backend_; }

  void Type(std::string_view text) override {
    for (char c : text) {
      if (!Live()) return;
      Act(Json("type", "\"text\":\"" + std::string(1, c) + "\""));
    }
  }

  void Press(widgets::KeyCode key, widgets::ShiftState shift) override {
    if (!Live()) return;
    const int modifiers = (shift.shift ? 8 : 0) | (shift.ctrl ? 2 : 0) | (shift.alt ? 1 : 0);
    Act(Json("press",
             "\"vk\":" + std::to_string(key) + ",\"modifiers\":" + std::to_string(modifiers)));
  }

  // A field is clicked inside, right of its text; a check box on its box.
  void Click(widgets::Control& control) override {
    if (!Live() || !control.Peer()) return;
    const int kind = dynamic_cast<widgets::CheckBox*>(&control) ? 2
                     : dynamic_cast<widgets::Edit*>(&control)   ? 1
                                                                : 0;
    int point[2] = {0, 0};
    if (!qt_point(widgets::web::IdOf(*control.Peer()), kind, point)) {
      ADD_FAILURE() << "not on the page: " << control.Name();
      return;
    }
    Act(Json("click", "\"x\":" + std::to_string(point[0]) + ",\"y\":" + std::to_string(point[1])));
  }

  // Another tab of the browser takes the focus, as another program would.
  void Deactivate() override {
    if (Live()) Act(Json("deactivate"));
  }
  void Activate() override {
    if (Live()) Act(Json("activate"));
  }
  // The window's close box, clicked.
  void Close() override {
    if (!Live()) return;
    int point[2] = {0, 0};
    widgets::Form* window = widgets::web::Backend::MainForm();
    if (!window || !qt_point(widgets::web::IdOf(*window->Peer()), 3, point)) {
      ADD_FAILURE() << "no close box";
      return;
    }
    Act(Json("click", "\"x\":" + std::to_string(point[0]) + ",\"y\":" + std::to_string(point[1])));
  }

  void Pump() override { Settle(); }

  void Answer(BoxAnswer answer) override { qt_answer_next(static_cast<int>(answer)); }

  // What each box showed, read from the page when it showed.
  std::vector<ShownBox> Shown() override {
    std::vector<ShownBox> boxes;
    const std::string text = Take(qt_shown());
    std::size_t at = 0;
    while (at < text.size()) {
      std::vector<std::string> fields;
      for (int i = 0; i < 5; ++i) {
        const std::size_t end = text.find('\x1f', at);
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
      }
      ShownBox box;
      box.caption = fields[0];
      box.text = fields[1];
      box.icon =
          fields[2] == "error" ? widgets::MessageBoxIcon::kError : widgets::MessageBoxIcon::kNone;
      box.buttons = fields[3] == "2" ? widgets::MessageBoxButtons::kOkCancel
                                     : widgets::MessageBoxButtons::kOk;
      box.answer = static_cast<BoxAnswer>(std::stoi(fields[4]));
      boxes.push_back(box);
    }
    return boxes;
  }

  // The control with the page's focus, while the window is the active one.
  widgets::Control* Focused() override { return backend_.ControlOf(qt_focused()); }

  std::string Selected(widgets::Edit& edit) override {
    return Take(qt_selected(widgets::web::IdOf(*edit.Peer())));
  }

  bool Exited() override { return backend_.exited; }
  int ExitStatus() override { return backend_.exit_status; }

 private:
  bool Live() const { return !backend_.exited; }

  void Act(const std::string& json) {
    qt_act(json.c_str());
    Settle();
  }

  // Runs what is due until nothing is, then asks the harness whether anything is still on its
  // way (the answers to boxes, the release of an Enter that answered one), until nothing is.
  void Settle() {
    for (int round = 0; round < 1000; ++round) {
      while (backend_.RunDue()) {
      }
      qt_act(Json("sync").c_str());
      if (!backend_.RunDue()) return;
    }
    ADD_FAILURE() << "the loop never came to rest";
  }

  TestBackend backend_;
};

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"web", [] { return std::make_unique<WebUser>(); }}};
}

// The page starts main once the module is ready; --gtest_filter comes from the page's address
// (?filter=...), for running one test by hand.
int main() {
  std::string filter = "--gtest_filter=" + Take(qt_filter());
  char name[] = "widgets_web_test";
  char color[] = "--gtest_color=no";
  std::vector<char*> argv = {name, color};
  if (filter != "--gtest_filter=") argv.push_back(filter.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(argv.size()) - 1;
  testing::InitGoogleTest(&argc, argv.data());
  return RUN_ALL_TESTS();
}
