// The rules the toolkit layer guarantees to the program, checked on a small form of their own,
// on each backend that the test binary names in ContractBackends(): the headless one in
// widgets_test, GTK in tests/gtk/.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract_form.h"
#include "contract_user.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/message_box.h"

namespace contract {
namespace {

using widgets::CheckBox;

class Contract : public testing::TestWithParam<ContractBackend> {
 protected:
  void SetUp() override {
    app.Initialize();
    app.CreateForm(form);
    ASSERT_NE(form, nullptr);
    app.Run();
  }
  std::vector<std::string> Log() { return std::exchange(form->log, {}); }

  std::unique_ptr<ContractUser> user = GetParam().make();
  widgets::Application app{user->GetBackend()};
  TestForm* form = nullptr;
};

TEST_P(Contract, FirstFocusIsTheFirstTabStopWithItsTextSelected) {
  EXPECT_EQ(user->Focused(), form->inner);
  EXPECT_EQ(user->Selected(*form->inner), "inner");
}

TEST_P(Contract, EnterReleaseConfirmsWithAnyModifiersAndSelectsAll) {
  for (widgets::ShiftState shift :
       {widgets::ShiftState{}, widgets::ShiftState{.shift = true},
        widgets::ShiftState{.ctrl = true}, widgets::ShiftState{.alt = true}}) {
    user->Click(*form->inner);
    user->Press(widgets::keys::kEnter, shift);
    EXPECT_EQ(form->log.back(), "done inner");
    EXPECT_EQ(user->Selected(*form->inner), "inner");
    EXPECT_EQ(form->inner->Text(), "inner");  // a line break is never inserted
  }
}

TEST_P(Contract, EveryTypedCharacterMeetsTheEventBeforeTheField) {
  user->Click(*form->inner);
  user->Type("ax");
  user->Type("y");
  user->Escape();
  user->Backspace();
  EXPECT_EQ(Log(), (std::vector<std::string>{"key 97", "key 120", "key 121", "key 27", "key 8"}));
  // "x" was discarded, "y" replaced by "z", Escape reached the event only, Backspace deleted.
  EXPECT_EQ(form->inner->Text(), "innera");
}

TEST_P(Contract, TheFieldGetsTheCharacterTheEventLeavesInPlaceOfTheTypedOne) {
  user->Click(*form->inner);
  user->Type("y");
  EXPECT_EQ(form->inner->Text(), "innerz");
  user->Ctrl('A');
  user->Type("y");  // over the selection, as typing does
  EXPECT_EQ(form->inner->Text(), "z");
}

TEST_P(Contract, CtrlASelectsAllBeforeItsCharacterArrives) {
  user->Click(*form->inner);
  std::string selected_when_key_came;
  form->inner->on_key_press = [&](Control*, char32_t& key) {
    selected_when_key_came = user->Selected(*form->inner);
    EXPECT_EQ(key, 1u);
  };
  user->Ctrl('A');
  EXPECT_EQ(selected_when_key_came, "inner");
}

TEST_P(Contract, TabConfirmsTheFieldItLeavesAfterTheFocusHasMoved) {
  form->on_done = [&] { form->log.push_back(user->Focused()->Name() + " has focus"); };
  user->Tab();
  EXPECT_EQ(Log(), (std::vector<std::string>{"done inner", "outer has focus"}));
  EXPECT_EQ(user->Focused(), form->outer);
  user->Tab();  // wraps round
  EXPECT_EQ(Log(), std::vector<std::string>{"done outer"});
  EXPECT_EQ(user->Focused(), form->inner);
}

TEST_P(Contract, NoConfirmationOnDeactivationBoxesOrClose) {
  user->Deactivate();
  user->Activate();
  widgets::ShowMessage("hello");
  user->Close();
  EXPECT_EQ(Log(), std::vector<std::string>{"close"});
  EXPECT_TRUE(app.Terminated());
}

TEST_P(Contract, BoxesAreModalCaptionedWithTheTitleAndGiveTheFocusBack) {
  EXPECT_EQ(app.Title(), "cv-calc");
  widgets::ShowMessage("hello");
  const std::vector<ShownBox> shown = user->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "cv-calc");
  EXPECT_EQ(shown[0].text, "hello");
  EXPECT_EQ(user->Focused(), form->inner);
}

TEST_P(Contract, CheckBoxClickFollowsEveryStateChangeOnceAndNests) {
  CheckBox first;
  CheckBox second;
  // Apart, and clear of the field, so that a click finds each.
  first.SetTop(60);
  second.SetTop(80);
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
  user->Click(first);  // by the user: after the toggle
  EXPECT_EQ(clicks, (std::vector<std::string>{"first off", "second off"}));

  // Boxes added by code follow the description's controls in the Tab order.
  const std::vector<Control*> cycle = form->TabCycle();
  EXPECT_EQ(cycle, (std::vector<Control*>{form->inner, &first, &second, form->outer}));
}

TEST_P(Contract, AClickOnABoxCompletesAfterTheBoxesTheFieldsHandlerShows) {
  CheckBox box;
  box.SetTop(60);
  box.SetParent(form->panel);
  box.on_click = [&](Control*) { form->log.push_back(box.Checked() ? "click on" : "click off"); };
  struct Case {
    const char* handler_shows;
    std::function<void()> handler;
    std::size_t boxes;  // shown so far
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0, {"done inner", "click on"}},
      {"a message", [] { widgets::ShowMessage("in the way"); }, 1, {"done inner", "click off"}},
      {"the error report, answered OK",
       [] { throw std::runtime_error("broken"); },
       2,
       {"done inner", "click on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler_shows);
    user->Click(*form->inner);
    Log();
    form->on_done = c.handler;
    user->Click(box);
    // The field's handler first, then the box toggles once.
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(box.Checked(), c.log.back() == "click on");
    EXPECT_EQ(user->Focused(), &box);
    EXPECT_EQ(user->Shown().size(), c.boxes);
  }
  // Cancel in the report ends the program as ever: the click is not completed.
  user->Click(*form->inner);
  Log();
  form->on_done = [] { throw std::runtime_error("broken"); };
  user->Answer(Answer::kClickCancel);
  user->Click(box);
  EXPECT_TRUE(user->Exited());
  EXPECT_EQ(Log(), std::vector<std::string>{"done inner"});
  EXPECT_TRUE(box.Checked());
}

TEST_P(Contract, TheEnterThatAnswersTheReportConfirmsAnyFieldButTheOneThatRaisedIt) {
  // Raised by Enter in the field: the release of the Enter that answers OK comes back to the
  // same field, with the same text, and is not a confirmation.
  form->on_done = [] { throw std::runtime_error("broken"); };
  user->Answer(Answer::kEnter);
  user->Enter();
  EXPECT_EQ(Log(), (std::vector<std::string>{"key 13", "done inner"}));
  ASSERT_EQ(user->Shown().size(), 1u);
  // A real Enter afterwards confirms again.
  user->Enter();
  EXPECT_EQ(Log(), (std::vector<std::string>{"key 13", "done inner"}));

  // Raised by Tab: the focus has moved on, and the release confirms the field it reached.
  form->on_done = [] { throw std::runtime_error("broken"); };
  user->Answer(Answer::kEnter);
  user->Tab();
  EXPECT_EQ(user->Focused(), form->outer);
  EXPECT_EQ(Log(), (std::vector<std::string>{"done inner", "done outer"}));
  EXPECT_EQ(user->Shown().size(), 2u);
}

TEST_P(Contract, AnErrorInAHandlerGoesToTheReportAndTheLoopGoesOn) {
  form->on_done = [] { throw std::runtime_error("broken."); };
  user->Enter();
  const std::vector<ShownBox> shown = user->Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, widgets::MessageBoxIcon::kError);
  EXPECT_EQ(shown[0].text,
            "broken.\r\n\r\nPress OK to ignore and risk data corruption.\r\n"
            "Press Cancel to kill the program.");
  EXPECT_FALSE(user->Exited());
  user->Type("1");
  EXPECT_EQ(form->log.back(), "key 49");
}

TEST_P(Contract, CancelInTheReportEndsAtOnceWithStatusZero) {
  form->on_done = [] { throw std::runtime_error("broken"); };
  user->Answer(Answer::kClickCancel);
  user->Tab();  // the confirmation fails in the work posted by the focus change
  EXPECT_TRUE(user->Exited());
  EXPECT_EQ(user->ExitStatus(), 0);
  EXPECT_EQ(user->Shown()[0].text.substr(0, 8), "broken.\r");
  user->Type("1");
  EXPECT_EQ(form->log.back(), "done inner");  // nothing ran after the end
}

TEST_P(Contract, WorkPostedForADestroyedControlIsDropped) {
  auto box = std::make_unique<CheckBox>();
  box->SetParent(form->panel);
  bool ran = false;
  app.Post(box.get(), [&] { ran = true; });
  box.reset();
  user->Pump();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(app.HasPosted());
}

INSTANTIATE_TEST_SUITE_P(Layer, Contract, testing::ValuesIn(ContractBackends()),
                         [](const testing::TestParamInfo<ContractBackend>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace contract
