// The contract on the headless backend, and the layer's rules that need no user at all.
#include <gtest/gtest.h>

#include "contract_form.h"
#include "contract_user.h"
#include "widgets/application.h"
#include "widgets/headless/peers.h"
#include "widgets/headless/user.h"

namespace {

// The simulated user, as the contract tests see it.
class HeadlessUser : public ContractUser {
 public:
  widgets::Backend& GetBackend() override { return backend_; }
  void Type(std::string_view text) override { user_.Type(text); }
  void Press(widgets::KeyCode key, widgets::ShiftState shift) override { user_.Press(key, shift); }
  void Click(widgets::Control& control) override { user_.Click(control); }
  void Deactivate() override { user_.Deactivate(); }
  void Activate() override { user_.Activate(); }
  void Close() override { user_.Close(); }
  void Pump() override { backend_.Pump(); }
  void Answer(widgets::headless::Answer answer) override { backend_.answers.push_back(answer); }
  std::vector<widgets::headless::ShownBox> Shown() override { return backend_.shown; }
  widgets::Control* Focused() override { return backend_.Focused(); }
  std::string Selected(widgets::Edit& edit) override {
    return static_cast<widgets::headless::EditPeer*>(edit.Peer())->SelectedText();
  }
  bool Exited() override { return backend_.Exited(); }
  int ExitStatus() override { return backend_.ExitStatus(); }

 private:
  widgets::headless::Backend backend_{"/opt/tools/cv-calc.bin"};
  widgets::headless::User user_{backend_};
};

TEST(Title, IsTheExecutablesFileNameWithoutDirectoryAndExtension) {
  struct Case {
    const char* path;
    const char* title;
  };
  for (const Case& c :
       {Case{"C:\\Program Files\\Q\\quillet.exe", "quillet"}, Case{"/usr/bin/quillet", "quillet"},
        Case{"D:\\x.y\\a.b.exe", "a.b"}, Case{"quillet", "quillet"}}) {
    widgets::headless::Backend backend(c.path);
    widgets::Application app(backend);
    EXPECT_EQ(app.Title(), c.title) << c.path;
  }
}

TEST(Description, ANameTheClassDoesNotPublishStopsLoadingWithTheReport) {
  struct Broken : contract::TestForm {
    static const widgets::ClassInfo<Broken>& Published() {
      static const widgets::ClassInfo<Broken> info = [] {
        widgets::ClassInfo<Broken> names;
        names.Field("outer", &Broken::outer).Method("Done", &Broken::Done);
        return names;
      }();
      return info;
    }
  };
  widgets::headless::Backend backend;
  widgets::Application app(backend);
  Broken* form = nullptr;
  app.CreateForm(form);
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text.substr(0, 35), "no published close method Closing.\r");
}

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"headless", [] { return std::make_unique<HeadlessUser>(); }}};
}
