// The value field and the eight bit boxes keeping each other up to date.
#include <gtest/gtest.h>

#include "app/quillet_fixture.h"
#include "core/conversion.h"
#include "core/format.h"
#include "widgets/headless/edit.h"

namespace {

using contract::Answer;

TEST(BitCalculator, ClickingABoxAddsItsWeight) {
  // Bits 0 and 1 are ticked at start; ticking bit 3 gives 1 + 2 + 8.
  Quillet q;
  q.user.Click(q.Bit(3));
  EXPECT_EQ(q.Window().edt_4->Text(), "11");
  EXPECT_EQ(q.Bits(), BitsOf(11));
  EXPECT_EQ(q.Bit(3).Caption(), "   bit 3 , value = 2 to the power of 3   =     8");
  EXPECT_TRUE(q.Shown().empty());
}

TEST(BitCalculator, ClearingABoxSubtractsExactlyItsWeight) {
  Quillet q;
  q.Confirm(*q.Window().edt_4, "255");
  for (int bit : {7, 0, 4}) {
    const int before = core::StrToInt(q.Window().edt_4->Text());
    q.user.Click(q.Bit(bit));
    EXPECT_EQ(q.Window().edt_4->Text(), core::IntToStr(before - (1 << bit)));
    EXPECT_EQ(q.BitWeights()[static_cast<std::size_t>(bit)], "  0");
  }
  EXPECT_EQ(q.Bits(), BitsOf(255 - 128 - 1 - 16));
}

TEST(BitCalculator, TickingEveryBoxGives255) {
  Quillet q;
  for (int bit = 2; bit < 8; ++bit) q.user.Click(q.Bit(bit));
  EXPECT_EQ(q.Window().edt_4->Text(), "255");
  EXPECT_EQ(q.BitWeights(),
            (std::vector<std::string>{"  1", "  2", "  4", "  8", " 16", " 32", " 64", "128"}));
}

TEST(BitCalculator, SpaceOnAFocusedBoxTogglesIt) {
  Quillet q;
  for (int i = 0; i < 4; ++i) q.user.Tab();  // edt_1, edt_2, edt_3, edt_4 -> bit 0
  ASSERT_EQ(q.Focused(), &q.Bit(0));
  q.user.Press(widgets::keys::kSpace);
  EXPECT_EQ(q.Window().edt_4->Text(), "2");
  EXPECT_EQ(q.Bits(), BitsOf(2));
}

TEST(BitCalculator, ConfirmingAValueSetsTheBoxes) {
  struct Case {
    std::string typed;
    std::string field_after;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"128", "128", {}},
      {"0128", "128", {}},
      {"0", "0", {}},
      {"255", "255", {}},
      {"170", "170", {}},
      {"300", "255", {"Value must be at most 255 or lower"}},
      {"", "0", {"Value can't be empty"}},
      {"3", "3", {}},  // the current value: nothing changes, nothing is said
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.typed + "\"");
    Quillet q;
    q.Confirm(*q.Window().edt_4, c.typed);
    EXPECT_EQ(q.Window().edt_4->Text(), c.field_after);
    EXPECT_EQ(q.Shown(), c.shown);
    const int value = core::StrToInt(c.field_after);
    EXPECT_EQ(q.Bits(), BitsOf(value));
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(q.BitWeights()[static_cast<std::size_t>(i)],
                core::FormatDecimal("%3d", value & (1 << i)));
    }
  }
}

TEST(BitCalculator, EnterSelectsTheWholeNormalisedText) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.Confirm(field, "007");
  auto* peer = static_cast<widgets::headless::EditPeer*>(field.Peer());
  EXPECT_EQ(peer->SelectedText(), "7");
  q.user.Type("9");  // typing replaces the selection
  EXPECT_EQ(field.Text(), "9");
}

TEST(BitCalculator, EnterTwiceOnAValidValueChangesNothing) {
  Quillet q;
  q.Confirm(*q.Window().edt_4, "64");
  q.user.Enter();
  q.user.Enter();
  EXPECT_EQ(q.Window().edt_4->Text(), "64");
  EXPECT_EQ(q.Bits(), BitsOf(64));
  EXPECT_TRUE(q.Shown().empty());
}

TEST(BitCalculator, DismissingTheRangeMessageWithEnterRepeatsHarmlessly) {
  // The box closes on the press of Enter; its release reaches the field and confirms the
  // already normalised text once more.
  Quillet q;
  q.Answer(Answer::kEnter);
  q.Confirm(*q.Window().edt_4, "999");
  EXPECT_EQ(q.Shown(), std::vector<std::string>{"Value must be at most 255 or lower"});
  EXPECT_EQ(q.Window().edt_4->Text(), "255");
  EXPECT_EQ(q.Bits(), BitsOf(255));
}

TEST(EditingDone, TabConfirmsTheField) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.Retype(field, "0016");
  q.user.Tab();
  EXPECT_EQ(field.Text(), "16");
  EXPECT_EQ(q.Bits(), BitsOf(16));
  EXPECT_EQ(q.Focused(), &q.Bit(0));
}

TEST(EditingDone, ClickingABoxConfirmsTheFieldFirst) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.Retype(field, "0016");
  // The field's handler makes it 16 (bit 4 only); then the click ticks bit 0: 17.
  q.user.Click(q.Bit(0));
  EXPECT_EQ(field.Text(), "17");
  EXPECT_EQ(q.Bits(), BitsOf(17));
}

TEST(EditingDone, AClickOnABoxCompletesAfterTheMessageOfTheFieldItLeaves) {
  struct Case {
    widgets::Edit* Tfrm_Main::*field;
    std::string typed;
    int bit;
    std::string message;
    std::string value_after;
  };
  const Case cases[] = {
      // The field becomes 255, every box ticked; then the click clears bit 3.
      {&Tfrm_Main::edt_4, "300", 3, "Value must be at most 255 or lower", "247"},
      // The field becomes 0; then the click ticks bit 0.
      {&Tfrm_Main::edt_4, "", 0, "Value can't be empty", "1"},
      // A field of the lower panel: its bound, then 3 + 8.
      {&Tfrm_Main::edt_1, "10240", 3, "Value must be at most 10239 or lower", "11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Quillet q;
    widgets::Edit& field = *(q.Window().*c.field);
    q.Retype(field, c.typed);
    q.user.Click(q.Bit(c.bit));
    EXPECT_EQ(q.Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(q.Window().edt_4->Text(), c.value_after);
    EXPECT_EQ(q.Bits(), BitsOf(core::StrToInt(c.value_after)));
    EXPECT_EQ(q.Focused(), &q.Bit(c.bit));
  }
}

TEST(EditingDone, ClickingAnotherFieldConfirmsTheField) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.user.Click(field);
  q.user.Type("0");  // "30"
  q.user.Click(*q.Window().edt_1);
  EXPECT_EQ(field.Text(), "30");
  EXPECT_EQ(q.Bits(), BitsOf(30));
}

TEST(EditingDone, NotOnDeactivationNorOnTheFiltersMessage) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.Retype(field, "300");
  q.user.Deactivate();
  q.user.Activate();
  EXPECT_EQ(q.Focused(), &field);  // the focus came back to the field
  q.user.Type("x");                // the filter's box takes the focus too
  EXPECT_EQ(q.Shown(),
            std::vector<std::string>{"Use only numerical characters, Backspace, Delete or Enter"});
  EXPECT_EQ(field.Text(), "300");
  EXPECT_EQ(q.Bits(), BitsOf(3));
  q.user.Enter();
  EXPECT_EQ(q.Shown(), std::vector<std::string>{"Value must be at most 255 or lower"});
}

}  // namespace
