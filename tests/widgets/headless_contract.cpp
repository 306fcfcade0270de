// The contract on the headless backend, and the layer's rules that need no user at all.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "contract_form.h"
#include "contract_user.h"
#include "headless_user.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/headless/edit.h"
#include "widgets/headless/user.h"
#include "widgets/message_box.h"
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

// The layer says which form is the main window, the first created, and hands every box to it
// as its owner: a form made later, whose peer the backend makes last, changes neither.
TEST(MessageBox, TheFirstFormIsTheMainWindowAndOwnsEveryBox) {
  widgets::headless::Backend backend;
  std::vector<const widgets::Form*> owners;
  backend.dismiss = [&owners](const widgets::MessageBoxRequest& request) {
    owners.push_back(request.owner);
    return widgets::headless::Dismissal{};
  };
  widgets::Application app(backend);
  contract::TestForm* first = nullptr;
  contract::TestForm* second = nullptr;
  app.CreateForm(first);
  app.CreateForm(second);
  ASSERT_NE(first, second);
  EXPECT_EQ(app.MainForm(), first);
  EXPECT_EQ(backend.Window(), first);
  app.Dispatch([] { widgets::ShowMessage("from the second"); });
  EXPECT_EQ(owners, (std::vector<const widgets::Form*>{first}));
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

// A handler may destroy its own field, and the field's peer with it, while the backend is still
// in the native event that ran it: the layer tells the backend so, and no backend touches the
// peer after that. The sanitizer build (asan.widgets) sees any use of it.
TEST(PeerLifetime, AHandlerMayDestroyItsOwnField) {
  struct Case {
    const char* name;
    void (*arm)(widgets::Edit& field, std::function<void()> destroy);
    void (*act)(widgets::headless::User& user);
  };
  const Case cases[] = {
      {"its typed-character handler, on a key",
       [](widgets::Edit& field, std::function<void()> destroy) {
         field.on_key_press = [destroy](widgets::Control*, char32_t&) { destroy(); };
       },
       [](widgets::headless::User& user) { user.Type("5"); }},
      {"its editing done, on the release of Enter",
       [](widgets::Edit& field, std::function<void()> destroy) {
         field.on_editing_done = [destroy](widgets::Control*) { destroy(); };
       },
       [](widgets::headless::User& user) { user.Enter(); }},
      {"its editing done, once Tab has moved the focus on",
       [](widgets::Edit& field, std::function<void()> destroy) {
         field.on_editing_done = [destroy](widgets::Control*) { destroy(); };
       },
       [](widgets::headless::User& user) { user.Tab(); }},
  };
  for (const Case& c : cases) {
    widgets::headless::Backend backend;
    widgets::Application app(backend);
    contract::TestForm* form = nullptr;
    app.CreateForm(form);
    app.Run();
    auto field = std::make_unique<widgets::Edit>();
    field->SetName("doomed");
    field->SetTabStop(true);
    field->SetParent(form);
    field->SetFocus();
    ASSERT_EQ(backend.Focused(), field.get()) << c.name;
    c.arm(*field, [&field] { field.reset(); });
    widgets::headless::User user(backend);
    c.act(user);
    EXPECT_EQ(field, nullptr) << c.name;
    // The window goes on: another field takes the focus (its text selected) and the typing.
    form->inner->SetFocus();
    user.Type("7");
    EXPECT_EQ(form->inner->Text(), "7") << c.name;
  }
}

// Records, in order, what the layer writes to the peers of the fields and boxes (as "name
// what value") and every box shown, and hands each on to the headless peer.
class RecordingBackend : public widgets::headless::Backend {
 public:
  std::vector<std::string> writes;

  std::unique_ptr<widgets::EditPeer> CreateEditPeer(widgets::Edit& edit,
                                                    widgets::ControlPeer& parent) override {
    return std::make_unique<EditRecorder>(*this, edit.Name(),
                                          Backend::CreateEditPeer(edit, parent));
  }
  std::unique_ptr<widgets::CheckBoxPeer> CreateCheckBoxPeer(widgets::CheckBox& box,
                                                            widgets::ControlPeer& parent) override {
    return std::make_unique<BoxRecorder>(*this, box.Name(),
                                         Backend::CreateCheckBoxPeer(box, parent));
  }
  widgets::BoxDismissal ShowMessageBox(const widgets::MessageBoxRequest& request) override {
    writes.push_back("box " + request.text);
    return Backend::ShowMessageBox(request);
  }

 private:
  template <class Interface>
  class Recorder : public Interface {
   public:
    Recorder(RecordingBackend& backend, std::string name, std::unique_ptr<Interface> inner)
        : inner_(std::move(inner)), backend_(backend), name_(std::move(name)) {}
    void SetBounds(const widgets::Rect& r) override {
      Write("bounds", std::to_string(r.width) + "x" + std::to_string(r.height));
      inner_->SetBounds(r);
    }
    void SetText(const std::string& text) override {
      Write("text", text);
      inner_->SetText(text);
    }
    void SetHint(const std::string& hint) override {
      Write("hint", hint);
      inner_->SetHint(hint);
    }
    void SetFocus() override { inner_->SetFocus(); }

   protected:
    void Write(const char* what, const std::string& value) {
      backend_.writes.push_back(name_ + " " + what + " " + value);
    }
    std::unique_ptr<Interface> inner_;

   private:
    RecordingBackend& backend_;
    std::string name_;
  };
  class EditRecorder : public Recorder<widgets::EditPeer> {
   public:
    using Recorder::Recorder;
    std::string GetText() const override { return inner_->GetText(); }
    void SelectAll() override {
      Write("select", "all");
      inner_->SelectAll();
    }
  };
  class BoxRecorder : public Recorder<widgets::CheckBoxPeer> {
   public:
    using Recorder::Recorder;
    void SetChecked(bool checked) override {
      Write("checked", checked ? "1" : "0");
      inner_->SetChecked(checked);
    }
    widgets::Size PreferredSize(const std::string& caption) const override {
      return inner_->PreferredSize(caption);
    }
  };
};

// A form of the contract with a check box beside its fields, on the recording backend, its
// start-up's writes forgotten.
struct Recorded {
  Recorded() {
    app.CreateForm(form);
    box.SetName("box");
    box.SetCaption("bit");
    box.SetParent(form);
    backend.writes.clear();
  }
  RecordingBackend backend;
  widgets::Application app{backend};
  contract::TestForm* form = nullptr;
  widgets::CheckBox box;
};

// What an event's handlers change goes out at its end, once per control in the order each
// first changed, and only where it differs from what the control shows: a caption set back
// before the end, or a state the user's toggle already shows, is not written at all. A field's
// text always is, the same one too: it moves the caret, as replacing a native field's text
// does. Meanwhile the handlers read back what they wrote.
TEST(WriteOut, AnEventWritesWhatChangedOnceAtItsEnd) {
  Recorded r;
  r.box.NativeToggled(true);  // the user ticked the box
  std::string read_back;
  r.app.Dispatch([&] {
    for (const char* text : {"1", "12", "123"}) r.form->inner->SetText(text);
    read_back = r.form->inner->Text();
    r.box.SetCaption("a longer caption");
    r.box.SetCaption("bit");
    r.box.SetChecked(false);
    r.box.SetChecked(true);
    r.form->outer->SetText("outer");
    r.form->outer->SetHint("tip");
    r.form->outer->SetShowHint(true);
    EXPECT_TRUE(r.backend.writes.empty()) << r.backend.writes.front();
  });
  EXPECT_EQ(read_back, "123");
  EXPECT_EQ(r.form->inner->Text(), "123");
  EXPECT_EQ(r.backend.writes,
            (std::vector<std::string>{"inner text 123", "outer text outer", "outer hint tip"}));

  r.backend.writes.clear();
  r.app.Dispatch([&] {
    r.box.SetCaption("a longer caption");
    r.box.SetChecked(false);
  });
  // The state, the caption, then the size it takes.
  EXPECT_EQ(r.backend.writes,
            (std::vector<std::string>{"box checked 0", "box text a longer caption",
                                      "box bounds 113x17"}));
}

// Outside an event a change goes out at once. A field's selection never comes before the text
// given to it: the text goes out first, and one given after it goes out at the end.
TEST(WriteOut, OutsideAnEventAtOnceAndAFieldsTextBeforeItsSelection) {
  Recorded r;
  r.form->inner->SetText("9");
  EXPECT_EQ(r.backend.writes, std::vector<std::string>{"inner text 9"});
  r.backend.writes.clear();
  r.app.Dispatch([&] {
    r.form->inner->SetText("10");
    r.form->inner->SelectAll();
    r.form->inner->SetText("11");
  });
  EXPECT_EQ(r.backend.writes,
            (std::vector<std::string>{"inner text 10", "inner select all", "inner text 11"}));
}

// A box that a handler shows stands over what the handler wrote before it; what comes after
// the box goes out at the event's end.
TEST(WriteOut, ABoxShowsWhatTheEventWroteBeforeIt) {
  Recorded r;
  r.app.Dispatch([&] {
    r.form->inner->SetText("1");
    r.form->inner->SetText("2");
    widgets::ShowMessage("over the field");
    r.form->inner->SetText("3");
    r.form->outer->SetText("4");
  });
  EXPECT_EQ(r.backend.writes, (std::vector<std::string>{"inner text 2", "box over the field",
                                                        "inner text 3", "outer text 4"}));
}

// When editing done runs is the layer's, from the facts alone, whatever order a backend
// reports them in and whenever its loop asks for the posted work: after the focus has arrived
// at the other control, once, and only when the focus moved inside the window.
TEST(PostedWork, EditingDoneRunsOnceTheFocusHasMovedWhateverTheOrderOfTheFacts) {
  struct Case {
    const char* name;
    // The facts of one focus change away from the inner field, and the loop's turns.
    std::function<void(contract::TestForm&, widgets::Application&, widgets::headless::Backend&)>
        facts;
    std::vector<std::string> log;
  };
  using contract::TestForm;
  using widgets::Application;
  const std::vector<Case> cases = {
      {"the loop turns between the focus's leaving and its arrival",
       [](TestForm& f, Application& app, widgets::headless::Backend&) {
         f.inner->NativeFocusOut(f.outer);
         app.RunPosted();
         f.log.push_back("arrived");
         f.outer->NativeFocusIn();
         app.RunPosted();
       },
       {"arrived", "done inner"}},
      {"the window says it is active only after the focus moved (a click into it)",
       [](TestForm& f, Application& app, widgets::headless::Backend& native) {
         f.NativeActivate(false);
         native.MoveFocus(f.outer);  // out of the one field, into the other
         f.NativeActivate(true);
         app.RunPosted();
         app.RunPosted();
       },
       {"done inner"}},
      {"the window says it is inactive only after the focus left it (a box, another program)",
       [](TestForm& f, Application& app, widgets::headless::Backend&) {
         f.inner->NativeFocusOut(nullptr);
         f.NativeActivate(false);
         app.RunPosted();
         f.NativeActivate(true);
         f.inner->NativeFocusIn();
         app.RunPosted();
       },
       {}},
  };
  for (const Case& c : cases) {
    widgets::headless::Backend backend;
    Application app(backend);
    TestForm* form = nullptr;
    app.CreateForm(form);
    app.Run();
    ASSERT_EQ(form->ActiveControl(), form->inner);
    form->log.clear();
    c.facts(*form, app, backend);
    EXPECT_EQ(form->log, c.log) << c.name;
  }
}

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"headless", [] { return std::make_unique<contract::HeadlessUser>(); }}};
}
