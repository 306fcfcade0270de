// The rules the toolkit layer guarantees to the program, checked on a small form of their own.
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/headless/backend.h"
#include "widgets/headless/peers.h"
#include "widgets/headless/user.h"
#include "widgets/message_box.h"
#include "widgets/panel.h"

namespace {

using widgets::CheckBox;
using widgets::Control;
using widgets::Edit;
using widgets::headless::Answer;

// Two fields, one inside a panel that comes first in the Tab order, and a log of every event.
class TestForm : public widgets::Form {
 public:
  Edit* outer = nullptr;
  Edit* inner = nullptr;
  widgets::Panel* panel = nullptr;
  std::vector<std::string> log;
  // What the next editing done does besides logging.
  std::function<void()> on_done;

  void Done(Control* sender) {
    log.push_back("done " + sender->Name());
    if (auto action = std::exchange(on_done, nullptr)) action();
  }
  void Key(Control*, char32_t& key) {
    log.push_back("key " + std::to_string(static_cast<unsigned>(key)));
    if (key == U'x') key = 0;
    if (key == U'y') key = U'z';
  }
  void Closing(Control*, widgets::CloseAction&) { log.push_back("close"); }

  static const widgets::FormDescription& Description() {
    using widgets::ControlKind;
    static constexpr std::array controls = {
        widgets::ControlDescription{.kind = ControlKind::kEdit,
                                    .name = "outer",
                                    .parent = {},
                                    .bounds = {10, 10, 50, 20},
                                    .text = "outer",
                                    .tab_order = 1,
                                    .on_key_press = "Key",
                                    .on_editing_done = "Done"},
        widgets::ControlDescription{.kind = ControlKind::kPanel,
                                    .name = "panel",
                                    .parent = {},
                                    .bounds = {0, 40, 100, 100},
                                    .text = {},
                                    .tab_order = 0},
        widgets::ControlDescription{.kind = ControlKind::kEdit,
                                    .name = "inner",
                                    .parent = "panel",
                                    .bounds = {10, 10, 50, 20},
                                    .text = "inner",
                                    .tab_order = 0,
                                    .on_key_press = "Key",
                                    .on_editing_done = "Done"},
    };
    static constexpr widgets::FormDescription description = {
        .name = "test",
        .caption = "Test",
        .client_bounds = {0, 0, 100, 140},
        .border_style = widgets::BorderStyle::kSizeable,
        .border_icons = {},
        .on_create = {},
        .on_close = "Closing",
        .controls = controls};
    return description;
  }
  static const widgets::ClassInfo<TestForm>& Published() {
    static const widgets::ClassInfo<TestForm> info = [] {
      widgets::ClassInfo<TestForm> names;
      names.Field("outer", &TestForm::outer)
          .Field("inner", &TestForm::inner)
          .Field("panel", &TestForm::panel)
          .Method("Done", &TestForm::Done)
          .Method("Key", &TestForm::Key)
          .Method("Closing", &TestForm::Closing);
      return names;
    }();
    return info;
  }
};

class Contract : public testing::Test {
 protected:
  void SetUp() override {
    app.Initialize();
    app.CreateForm(form);
    ASSERT_NE(form, nullptr);
    app.Run();
  }
  std::vector<std::string> Log() { return std::exchange(form->log, {}); }
  std::string Selected(Edit& edit) {
    return static_cast<widgets::headless::EditPeer*>(edit.Peer())->SelectedText();
  }

  widgets::headless::Backend backend{"/opt/tools/cv-calc.bin"};
  widgets::Application app{backend};
  widgets::headless::User user{backend};
  TestForm* form = nullptr;
};

TEST_F(Contract, FirstFocusIsTheFirstTabStopWithItsTextSelected) {
  EXPECT_EQ(backend.Focused(), form->inner);
  EXPECT_EQ(Selected(*form->inner), "inner");
}

TEST_F(Contract, EnterReleaseConfirmsWithAnyModifiersAndSelectsAll) {
  for (widgets::ShiftState shift :
       {widgets::ShiftState{}, widgets::ShiftState{.shift = true},
        widgets::ShiftState{.ctrl = true}, widgets::ShiftState{.alt = true}}) {
    user.Click(*form->inner);
    user.Press(widgets::keys::kEnter, shift);
    EXPECT_EQ(form->log.back(), "done inner");
    EXPECT_EQ(Selected(*form->inner), "inner");
    EXPECT_EQ(form->inner->Text(), "inner");  // a line break is never inserted
  }
}

TEST_F(Contract, EveryTypedCharacterMeetsTheEventBeforeTheField) {
  user.Click(*form->inner);
  user.Type("ax");
  user.Type("y");
  user.Escape();
  user.Backspace();
  EXPECT_EQ(Log(), (std::vector<std::string>{"key 97", "key 120", "key 121", "key 27", "key 8"}));
  // "x" was discarded, "y" replaced by "z", Escape reached the event only, Backspace deleted.
  EXPECT_EQ(form->inner->Text(), "innera");
}

TEST_F(Contract, CtrlASelectsAllBeforeItsCharacterArrives) {
  user.Click(*form->inner);
  std::string selected_when_key_came;
  form->inner->on_key_press = [&](Control*, char32_t& key) {
    selected_when_key_came = Selected(*form->inner);
    EXPECT_EQ(key, 1u);
  };
  user.Ctrl('A');
  EXPECT_EQ(selected_when_key_came, "inner");
}

TEST_F(Contract, TabConfirmsTheFieldItLeavesAfterTheFocusHasMoved) {
  form->on_done = [&] { form->log.push_back(backend.Focused()->Name() + " has focus"); };
  user.Tab();
  EXPECT_EQ(Log(), (std::vector<std::string>{"done inner", "outer has focus"}));
  EXPECT_EQ(backend.Focused(), form->outer);
  user.Tab();  // wraps round
  EXPECT_EQ(Log(), std::vector<std::string>{"done outer"});
  EXPECT_EQ(backend.Focused(), form->inner);
}

TEST_F(Contract, NoConfirmationOnDeactivationBoxesOrClose) {
  user.Deactivate();
  user.Activate();
  widgets::ShowMessage("hello");
  user.Close();
  EXPECT_EQ(Log(), std::vector<std::string>{"close"});
  EXPECT_TRUE(app.Terminated());
}

TEST_F(Contract, BoxesAreModalCaptionedWithTheTitleAndGiveTheFocusBack) {
  EXPECT_EQ(app.Title(), "cv-calc");
  widgets::ShowMessage("hello");
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].caption, "cv-calc");
  EXPECT_EQ(backend.shown[0].text, "hello");
  EXPECT_EQ(backend.Focused(), form->inner);
}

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

TEST_F(Contract, CheckBoxClickFollowsEveryStateChangeOnceAndNests) {
  CheckBox first;
  CheckBox second;
  first.SetParent(form->panel);
  second.SetParent(form->panel);
  std::vector<std::string> clicks;
  first.on_click = [&](Control*) {
    clicks.push_back(first.Checked() ? "first on" : "first off");
    second.SetChecked(first.Checked());  // a click inside a click
  };
  second.on_click = [&](Control*) {
    clicks.push_back(second.Checked() ? "second on" : "second off");
  };

  first.SetChecked(true);  // by code: at once
  EXPECT_EQ(clicks, (std::vector<std::string>{"first on", "second on"}));
  clicks.clear();
  first.SetChecked(true);  // the state it has: nothing
  EXPECT_TRUE(clicks.empty());
  user.Click(first);  // by the user: after the toggle
  EXPECT_EQ(clicks, (std::vector<std::string>{"first off", "second off"}));

  // Boxes added by code follow the description's controls in the Tab order.
  const std::vector<Control*> cycle = form->TabCycle();
  EXPECT_EQ(cycle, (std::vector<Control*>{form->inner, &first, &second, form->outer}));
}

TEST_F(Contract, AnErrorInAHandlerGoesToTheReportAndTheLoopGoesOn) {
  form->on_done = [] { throw std::runtime_error("broken."); };
  user.Enter();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].icon, widgets::MessageBoxIcon::kError);
  EXPECT_EQ(backend.shown[0].text,
            "broken.\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
            "Press Cancel to kill the program.");
  EXPECT_FALSE(backend.Exited());
  user.Type("1");
  EXPECT_EQ(form->log.back(), "key 49");
}

TEST_F(Contract, CancelInTheReportEndsAtOnceWithStatusZero) {
  form->on_done = [] { throw std::runtime_error("broken"); };
  backend.answers.push_back(Answer::kClickCancel);
  user.Tab();  // the confirmation fails in the work posted by the focus change
  EXPECT_TRUE(backend.Exited());
  EXPECT_EQ(backend.ExitStatus(), 0);
  EXPECT_EQ(backend.shown[0].text.substr(0, 8), "broken.\r");
  user.Type("1");
  EXPECT_EQ(form->log.back(), "done inner");  // nothing ran after the end
}

TEST_F(Contract, WorkPostedForADestroyedControlIsDropped) {
  auto box = std::make_unique<CheckBox>();
  box->SetParent(form->panel);
  bool ran = false;
  app.Post(box.get(), [&] { ran = true; });
  box.reset();
  backend.Pump();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(app.HasPosted());
}

TEST(Description, ANameTheClassDoesNotPublishStopsLoadingWithTheReport) {
  struct Broken : TestForm {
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
