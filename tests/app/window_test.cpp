// The window as it starts, its Tab cycle, hints and the close path.
#include <gtest/gtest.h>

#include <utility>

#include "app/program.h"
#include "app/quillet_fixture.h"

namespace {

using widgets::Rect;

// The starting text 3 ticks bits 0 and 1, so only the first two weights are non-zero. Focus begins
// on the long address field.
TEST(Window, StartsWithCaptionFieldsBitsAndFocus) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  EXPECT_EQ(w.Caption(), "Quillet   V 1.01.005");
  EXPECT_EQ(w.edt_1->Text(), "3");
  EXPECT_EQ(w.edt_2->Text(), "192");
  EXPECT_EQ(w.edt_3->Text(), "3");
  EXPECT_EQ(w.edt_4->Text(), "3");
  EXPECT_EQ(q.Bits(), BitsOf(3));
  EXPECT_EQ(q.BitWeights(),
            (std::vector<std::string>{"  1", "  2", "  0", "  0", "  0", "  0", "  0", "  0"}));
  EXPECT_EQ(q.Focused(), w.edt_1);
  EXPECT_TRUE(q.Shown().empty());
  EXPECT_TRUE(q.backend.Initialized());
}

TEST(Window, HasTheStoredLayout) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  EXPECT_EQ(w.Bounds(), (Rect{535, 123, 296, 536}));
  EXPECT_EQ(w.GetBorderStyle(), widgets::BorderStyle::kSingle);
  EXPECT_TRUE(w.GetBorderIcons().system_menu);
  EXPECT_FALSE(w.GetBorderIcons().minimize);
  EXPECT_FALSE(w.GetBorderIcons().maximize);

  struct Expected {
    widgets::Control* control;
    widgets::Control* parent;
    Rect bounds;
    std::string text;
  };
  // Each control is listed with its parent. pnl_1 starts at top 360, directly under pnl_0, which
  // is 360 high.
  const Expected table[] = {
      {w.pnl_1, &w, {0, 360, 296, 178}, ""},
      {w.txt_1, w.pnl_1, {24, 48, 136, 16}, "Long Address [0-10239]"},
      {w.txt_2, w.pnl_1, {24, 87, 136, 16}, "CV17 Value     [192-231]"},
      {w.txt_3, w.pnl_1, {24, 129, 129, 16}, "CV18 Value        [0-255]"},
      {w.edt_1, w.pnl_1, {224, 48, 40, 23}, "3"},
      {w.edt_2, w.pnl_1, {224, 86, 40, 23}, "192"},
      {w.edt_3, w.pnl_1, {224, 128, 40, 23}, "3"},
      {w.txt_5, w.pnl_1, {72, 8, 136, 16}, "Long Address Calculator"},
      {w.pnl_0, &w, {0, 0, 296, 360}, ""},
      {w.edt_4, w.pnl_0, {224, 304, 40, 23}, "3"},
      {w.txt_4, w.pnl_0, {24, 310, 128, 17}, "CV Value           [0-255]"},
      {w.txt_6, w.pnl_0, {72, 8, 137, 17}, "CV / Bit Value Calculator"},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.control->Name());
    EXPECT_EQ(e.control->Parent(), e.parent);
    EXPECT_EQ(e.control->Bounds(), e.bounds);
    // Edits are checked for text, right alignment and tab stop, and static texts for caption and
    // no tab stop. The panels match neither cast, so only their parent and bounds are checked.
    if (auto* edit = dynamic_cast<widgets::Edit*>(e.control)) {
      EXPECT_EQ(edit->Text(), e.text);
      EXPECT_EQ(edit->GetAlignment(), widgets::Alignment::kRight);
      EXPECT_TRUE(edit->TabStop());
    } else if (auto* label = dynamic_cast<widgets::StaticText*>(e.control)) {
      EXPECT_EQ(label->Caption(), e.text);
      EXPECT_FALSE(label->TabStop());
    }
  }

  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    widgets::CheckBox& box = q.Bit(i);
    EXPECT_EQ(box.Parent(), w.pnl_0);
    EXPECT_EQ(box.Tag(), i);
    EXPECT_EQ(box.Bounds().left, 24);
    // The boxes are stacked 32 apart from 48, so bit 7 sits at 272.
    EXPECT_EQ(box.Bounds().top, 32 * i + 48);
    EXPECT_GT(box.Bounds().width, 0);  // sized to its caption
  }
}

// 129 is 128 + 1, so only bits 0 and 7 show their weight; bit 3 shows 0. A hint lists both values
// a bit can take, such as [0/32] for bit 5.
TEST(Window, BoxCaptionsAndHintsSpellOutTheWeights) {
  Quillet q;
  q.Confirm(*q.Window().edt_4, "129");
  EXPECT_EQ(q.Bit(0).Caption(), "   bit 0 , value = 2 to the power of 0   =     1");
  EXPECT_EQ(q.Bit(7).Caption(), "   bit 7 , value = 2 to the power of 7   =   128");
  EXPECT_EQ(q.Bit(3).Caption(), "   bit 3 , value = 2 to the power of 3   =     0");
  EXPECT_EQ(q.user.Tooltip(q.Bit(5)), "  bit 5, value [0/32]");
  EXPECT_EQ(q.user.Tooltip(q.Bit(0)), "  bit 0, value [0/1]");
}

TEST(Window, FieldsShowTheirHints) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  const std::string cv29 =
      "For Long Addressing bit 5 [ value = 32]\r\n             of CV29 must be set !";
  EXPECT_EQ(q.user.Tooltip(*w.edt_1), cv29);
  EXPECT_EQ(q.user.Tooltip(*w.edt_2), cv29);
  EXPECT_EQ(q.user.Tooltip(*w.edt_3), cv29);
  EXPECT_EQ(q.user.Tooltip(*w.edt_4), "CV Value");
  EXPECT_EQ(q.user.Tooltip(*w.txt_1), "");
}

TEST(Window, ScreenReadersNameEachFieldByItsLabelAndEachBoxByItsCaption) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  const std::pair<widgets::Edit*, std::string> fields[] = {
      {w.edt_1, "Long Address [0-10239]"},
      {w.edt_2, "CV17 Value     [192-231]"},
      {w.edt_3, "CV18 Value        [0-255]"},
      {w.edt_4, "CV Value           [0-255]"},  // its label comes after it
  };
  for (const auto& [field, name] : fields) {
    SCOPED_TRACE(field->Name());
    EXPECT_EQ(q.user.AccessibleName(*field), name);
  }
  // The value field is linked to its label explicitly, because the label stands after it.
  EXPECT_EQ(w.edt_4->Label(), w.txt_4);
  q.Confirm(*w.edt_4, "5");
  // 5 is 4 + 1, so bit 2's name carries weight 4 and bit 1's carries 0. The accessible name
  // follows the current caption.
  EXPECT_EQ(q.user.AccessibleName(q.Bit(2)), "   bit 2 , value = 2 to the power of 2   =     4");
  EXPECT_EQ(q.user.AccessibleName(q.Bit(1)), "   bit 1 , value = 2 to the power of 1   =     0");
}

TEST(Window, TabCyclesLowerPanelFirstThenValueAndBits) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  std::vector<widgets::Control*> expected = {w.edt_1, w.edt_2, w.edt_3, w.edt_4};
  for (int i = 0; i < 8; ++i) expected.push_back(&q.Bit(i));

  std::vector<widgets::Control*> forward;
  // Focus is recorded before each Tab, so the first entry is the starting focus. Twelve Tabs wrap
  // from the bit 7 box back to the start.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    forward.push_back(q.Focused());
    q.user.Tab();
  }
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(q.Focused(), w.edt_1);  // from the bit 7 box back to the long address

  std::vector<widgets::Control*> backward;
  // Shift+Tab comes before recording, so the first entry is the bit 7 box, reached by wrapping
  // backwards.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    q.user.ShiftTab();
    backward.push_back(q.Focused());
  }
  EXPECT_EQ(backward, std::vector<widgets::Control*>(expected.rbegin(), expected.rend()));
  // Tabbing through fields that still hold their starting valid text confirms each one without any
  // box.
  EXPECT_TRUE(q.Shown().empty());
}

TEST(Window, ClosingDropsUnconfirmedTextSilentlyAndFreesTheBoxes) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  // "300" is out of range but never confirmed, so closing must not show the range message.
  q.Retype(*w.edt_4, "300");
  q.user.Close();
  EXPECT_TRUE(q.Shown().empty());
  EXPECT_TRUE(q.app.Terminated());
  // Closing frees the eight check boxes and leaves null in each entry of chk_Bit.
  for (const auto& box : w.chk_Bit) EXPECT_EQ(box, nullptr);
  EXPECT_FALSE(q.backend.Exited());  // a normal end, through the loop, not the error report
}

}  // namespace

namespace {

// Runs the whole program on its own backend. The queued input runs once the window is up, types
// into the focused field without confirming, and closes.
TEST(Program, RunsItsLoopUntilTheWindowClosesAndExitsWithZero) {
  widgets::headless::Backend backend;
  contract::BoxAnswers boxes;
  contract::AnswerBoxes(backend, boxes);
  widgets::headless::User user(backend);
  bool was_shown = false;
  backend.QueueInput([&] {
    was_shown = frm_Main && frm_Main->Caption() == "Quillet   V 1.01.005";
    user.Type("12");
    user.Close();
  });
  // A close through the loop returns 0 and requests quit, and it shows no box for the unconfirmed
  // "12".
  EXPECT_EQ(RunQuillet(backend), 0);
  EXPECT_TRUE(was_shown);
  EXPECT_TRUE(backend.QuitRequested());
  EXPECT_TRUE(boxes.Shown().empty());
  // The window is gone after the run; the global is cleared so later tests cannot reach it.
  frm_Main = nullptr;
}

// The status is the application's: a loop that stops while the window still stands (a native
// loop that failed) is no success, and Cancel in the error report ends with 0 as a close does.
TEST(Program, ExitsWithTheStatusTheApplicationEndedWith) {
  {
    widgets::headless::Backend backend;
    // With no queued input the loop stops while the window still stands. That gives a non-zero
    // status without any exit through the error report.
    EXPECT_NE(RunQuillet(backend), 0);  // nobody closed the window
    EXPECT_FALSE(backend.Exited());
  }
  {
    widgets::headless::Backend backend;
    contract::BoxAnswers boxes;
    contract::AnswerBoxes(backend, boxes);
    // Cancel is queued for the error report that the eleven nines will raise.
    boxes.Queue(contract::Answer::kClickCancel);
    widgets::headless::User user(backend);
    backend.QueueInput([&] {
      // Types into the long address field, which has focus at start, then confirms with Enter.
      user.Type("99999999999");
      user.Press(widgets::keys::kEnter);
    });
    EXPECT_EQ(RunQuillet(backend), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, widgets::MessageBoxIcon::kError);
    EXPECT_TRUE(backend.Exited());
    EXPECT_EQ(backend.ExitStatus(), 0);
  }
  // Both runs leave the global pointing at their window, so it is cleared once here.
  frm_Main = nullptr;
}

}  // namespace
