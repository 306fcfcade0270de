// The contract on the headless backend, and the layer's rules that need no user at all.
#include <gtest/gtest.h>

#include <array>

#include "contract_form.h"
#include "contract_user.h"
#include "headless_user.h"
#include "widgets/application.h"
#include "widgets/headless/user.h"
#include "widgets/static_text.h"

namespace {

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
  contract::BoxAnswers boxes;
  contract::AnswerBoxes(backend, boxes);
  widgets::Application app(backend);
  Broken* form = nullptr;
  app.CreateForm(form);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text.substr(0, 35), "no published close method Closing.\r");
}

// Two fields with labels: one label stands before its field in the description, one after
// (as on the program's upper panel); the third field's "label" is the first field, which is
// no label at all when kWrongLabel.
template <bool kWrongLabel>
struct LabelledForm : widgets::Form {
  widgets::StaticText* caption_of_first = nullptr;
  widgets::Edit* first = nullptr;
  widgets::Edit* second = nullptr;
  widgets::StaticText* caption_of_second = nullptr;

  static const widgets::FormDescription& Description() {
    using widgets::ControlKind;
    static constexpr std::array controls = {
        widgets::ControlDescription{.kind = ControlKind::kStaticText,
                                    .name = "before",
                                    .parent = {},
                                    .bounds = {0, 0, 50, 20},
                                    .text = "First  [0-9]"},
        widgets::ControlDescription{.kind = ControlKind::kEdit,
                                    .name = "first",
                                    .parent = {},
                                    .bounds = {60, 0, 50, 20},
                                    .text = "1",
                                    .label = "before"},
        widgets::ControlDescription{.kind = ControlKind::kEdit,
                                    .name = "second",
                                    .parent = {},
                                    .bounds = {60, 30, 50, 20},
                                    .text = "2",
                                    .label = kWrongLabel ? "first" : "after"},
        widgets::ControlDescription{.kind = ControlKind::kStaticText,
                                    .name = "after",
                                    .parent = {},
                                    .bounds = {0, 30, 50, 20},
                                    .text = "Second   [0-9]"},
    };
    static constexpr widgets::FormDescription description = {.name = "labelled",
                                                             .caption = "Labelled",
                                                             .client_bounds = {0, 0, 120, 60},
                                                             .border_icons = {},
                                                             .controls = controls};
    return description;
  }
  static const widgets::ClassInfo<LabelledForm>& Published() {
    static const widgets::ClassInfo<LabelledForm> info = [] {
      widgets::ClassInfo<LabelledForm> names;
      names.Field("before", &LabelledForm::caption_of_first)
          .Field("first", &LabelledForm::first)
          .Field("second", &LabelledForm::second)
          .Field("after", &LabelledForm::caption_of_second);
      return names;
    }();
    return info;
  }
};

TEST(Description, AFieldIsNamedByItsLabelWhereverTheLabelStands) {
  widgets::headless::Backend backend;
  contract::BoxAnswers boxes;
  contract::AnswerBoxes(backend, boxes);
  widgets::headless::User user(backend);
  widgets::Application app(backend);
  LabelledForm<false>* form = nullptr;
  app.CreateForm(form);
  ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  EXPECT_EQ(form->first->Label(), form->caption_of_first);
  EXPECT_EQ(form->second->Label(), form->caption_of_second);
  EXPECT_EQ(user.AccessibleName(*form->first), "First  [0-9]");
  EXPECT_EQ(user.AccessibleName(*form->second), "Second   [0-9]");
  EXPECT_EQ(user.AccessibleName(*form->caption_of_first), "First  [0-9]");
}

TEST(Description, ALabelThatIsNoStaticTextStopsLoadingWithTheReport) {
  widgets::headless::Backend backend;
  contract::BoxAnswers boxes;
  contract::AnswerBoxes(backend, boxes);
  widgets::Application app(backend);
  LabelledForm<true>* form = nullptr;
  app.CreateForm(form);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text.substr(0, 47), "the label of second is no static text beside it");
}

// A backend reports a key by its code only when keys.h names it, and as 0 otherwise: each
// range ends at its last key (Z, 9, the keypad's 9, F12), and Windows' codes around them stay
// unnamed.
TEST(Keys, OnlyTheCodesThatKeysNamesAreNamed) {
  using namespace widgets::keys;
  for (const widgets::KeyCode key :
       {kBackspace, kTab,     kEnter,   kShift,   kControl, kAlt,     kEscape, kSpace,  kPageUp,
        kPageDown,  kEnd,     kHome,    kLeft,    kUp,      kRight,   kDown,   kInsert, kDelete,
        int{'0'},   int{'9'}, int{'A'}, int{'Z'}, kNumpad0, kNumpad9, kF1,     kF12}) {
    EXPECT_TRUE(widgets::IsNamedKey(key)) << key;
  }
  // Pause 19, Caps Lock 20, Print Screen 44, Help 47, the Windows key 91, the keypad's
  // multiply 0x6A and divide 0x6F, F13 0x7C, the layout's plus 0xBB.
  for (const widgets::KeyCode key :
       {0, 7, 10, 19, 20, 41, 44, 47, 58, 64, 91, 0x6A, 0x6F, 0x7C, 0xBB, 0xFF}) {
    EXPECT_FALSE(widgets::IsNamedKey(key)) << key;
  }
}

// The layer alone says what a dismissal answers, for every backend.
TEST(MessageBox, EscapeAndTheCloseBoxAnswerCancelWhereThereIsOneAndOkOnAnOkOnlyBox) {
  using widgets::BoxDismissal;
  using widgets::MessageBoxButtons;
  using widgets::MessageBoxResult;
  struct Case {
    BoxDismissal how;
    MessageBoxButtons buttons;
    MessageBoxResult answer;
  };
  for (const Case& c : {
           Case{BoxDismissal::kOkButton, MessageBoxButtons::kOk, MessageBoxResult::kOk},
           Case{BoxDismissal::kEscape, MessageBoxButtons::kOk, MessageBoxResult::kOk},
           Case{BoxDismissal::kCloseBox, MessageBoxButtons::kOk, MessageBoxResult::kOk},
           Case{BoxDismissal::kOkButton, MessageBoxButtons::kOkCancel, MessageBoxResult::kOk},
           Case{BoxDismissal::kCancelButton, MessageBoxButtons::kOkCancel,
                MessageBoxResult::kCancel},
           Case{BoxDismissal::kEscape, MessageBoxButtons::kOkCancel, MessageBoxResult::kCancel},
           Case{BoxDismissal::kCloseBox, MessageBoxButtons::kOkCancel, MessageBoxResult::kCancel},
       }) {
    EXPECT_EQ(widgets::BoxAnswer(c.how, c.buttons), c.answer)
        << static_cast<int>(c.how) << " " << static_cast<int>(c.buttons);
  }
}

// Whatever code a backend passes on, the rules see the named ones as they are and every other
// as 0, on the way down and up alike.
TEST(Keys, AnUnnamedCodeFromABackendReachesTheRulesAsZero) {
  struct LoggingEdit : widgets::Edit {
    std::vector<widgets::KeyCode> down, up;
    bool KeyDown(widgets::KeyCode key, widgets::ShiftState shift) override {
      down.push_back(key);
      return Edit::KeyDown(key, shift);
    }
    void KeyUp(widgets::KeyCode key, widgets::ShiftState shift) override {
      up.push_back(key);
      Edit::KeyUp(key, shift);
    }
  };
  widgets::headless::Backend backend;
  widgets::Application app(backend);
  contract::TestForm* form = nullptr;
  app.CreateForm(form);
  LoggingEdit edit;
  edit.SetParent(form);
  // F13, the input method's 229, the Windows key, a letter, F12, Delete.
  const std::vector<widgets::KeyCode> sent = {
      0x7C, 229, 91, 'A', widgets::keys::kF12, widgets::keys::kDelete};
  const std::vector<widgets::KeyCode> seen = {
      0, 0, 0, 'A', widgets::keys::kF12, widgets::keys::kDelete};
  for (const widgets::KeyCode key : sent) {
    edit.NativeKeyDown(key, {});
    edit.NativeKeyUp(key, {});
  }
  EXPECT_EQ(edit.down, seen);
  EXPECT_EQ(edit.up, seen);
}

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"headless", [] { return std::make_unique<contract::HeadlessUser>(); }}};
}
