// The typed-character filter, the range check, and the error report for unconvertible text.
#include <gtest/gtest.h>

#include <functional>

#include "app/quillet_fixture.h"
#include "core/conversion.h"
#include "support/window_fields.h"

namespace {

using contract::Answer;

// The filter's one message; each refused key must produce exactly this single box, so the Filter
// tests compare the whole record against a one-element list.
const char* const kFilterMessage = "Use only numerical characters, Backspace, Delete or Enter";

// Each case gets a fresh program, then visits every field in tab order. Every key here is refused,
// so no field's text changes and no earlier case can leave text or boxes behind.
TEST(Filter, RefusesEveryOtherCharacterInEveryFieldAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(widgets::headless::User&)> act;
  };
  const Case cases[] = {
      {"letter", [](auto& u) { u.Type("a"); }}, {"blank", [](auto& u) { u.Type(" "); }},
      {"minus", [](auto& u) { u.Type("-"); }},  {"non-ASCII", [](auto& u) { u.Type("é"); }},
      {"Escape", [](auto& u) { u.Escape(); }},  {"Ctrl+V", [](auto& u) { u.Ctrl('V'); }},
      {"Ctrl+C", [](auto& u) { u.Ctrl('C'); }}, {"Ctrl+X", [](auto& u) { u.Ctrl('X'); }},
      {"Ctrl+Z", [](auto& u) { u.Ctrl('Z'); }},
  };
  for (const Case& c : cases) {
    Quillet q;
    for (widgets::Edit* field : support::FieldsInTabOrder(q.Window())) {
      SCOPED_TRACE(std::string(c.name) + " in " + field->Name());
      q.user.Click(*field);
      // Kept so the check below proves that the refused key left the field exactly as it was.
      const std::string before = field->Text();
      c.act(q.user);
      EXPECT_EQ(field->Text(), before);
      // Shown() also empties the record, so the next field in the loop starts counting from zero
      // boxes.
      EXPECT_EQ(q.Shown(), std::vector<std::string>{kFilterMessage});
    }
  }
}

// No click is needed: the long address field has focus at start, so the letter reaches the filter
// there.
TEST(Filter, TheMessageIsAPlainBoxCaptionedWithTheProgramsName) {
  Quillet q;
  q.user.Type("a");
  // boxes.Shown() reads the record without taking it, unlike q.Shown(), so the box's caption, icon
  // and buttons can be inspected.
  ASSERT_EQ(q.boxes.Shown().size(), 1u);
  const auto& box = q.boxes.Shown()[0];
  EXPECT_EQ(box.caption, "quillet");
  EXPECT_EQ(box.icon, widgets::MessageBoxIcon::kNone);
  EXPECT_EQ(box.buttons, widgets::MessageBoxButtons::kOk);
}

// The filter still sees Ctrl+A and shows its message, but the selection is made first. Typing "7"
// then replaces all of "192" instead of being added to it.
TEST(Filter, CtrlASelectsTheWholeTextBeforeItsCharacterIsRefused) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_2;
  q.user.Click(field);  // caret at the end, nothing selected
  q.user.Ctrl('A');
  EXPECT_EQ(q.Shown(), std::vector<std::string>{kFilterMessage});
  q.user.Type("7");  // replaces the selection
  EXPECT_EQ(field.Text(), "7");
}

// Trace on a field that starts as "3": typing "45" at the caret gives "345", Backspace gives "34",
// and Home then Delete gives "4". Enter confirms 4, which is in range, so the text stays and no
// box appears.
TEST(Filter, DigitsBackspaceDeleteAndEnterPassWithoutMessage) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.user.Click(field);
  q.user.Type("45");
  EXPECT_EQ(field.Text(), "345");
  q.user.Backspace();
  EXPECT_EQ(field.Text(), "34");
  q.user.Press(widgets::keys::kHome);
  q.user.Press(widgets::keys::kDelete);
  EXPECT_EQ(field.Text(), "4");
  q.user.Enter();
  EXPECT_EQ(field.Text(), "4");
  EXPECT_TRUE(q.Shown().empty());
}

// A paste bypasses the typing filter, so the "$" prefix gets in. Enter converts "$FF" as
// hexadecimal to 255, rewrites the field in decimal and ticks all eight bits.
TEST(Filter, PasteIsNotFiltered) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.PasteInto(field, "$FF");
  EXPECT_EQ(field.Text(), "$FF");
  EXPECT_TRUE(q.Shown().empty());
  q.user.Enter();
  EXPECT_EQ(field.Text(), "255");
  EXPECT_EQ(q.Bits(), BitsOf(255));
}

// ValidateRange returns the value when min <= value <= max. Otherwise it returns the bound that
// was passed, after one plain message. Empty text gives min, so for example 192..231 with ""
// yields 192. The value goes through StrToInt, so "007" and "$FF" are accepted.
TEST(ValidateRange, ReturnsTheValueOrABoundAfterOneMessage) {
  struct Case {
    std::int32_t min, max;
    std::string text;
    std::int32_t result;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {0, 255, "", 0, {"Value can't be empty"}},
      {192, 231, "", 192, {"Value can't be empty"}},
      {192, 231, "100", 192, {"Value must be at least 192 or higher"}},
      {0, 255, "256", 255, {"Value must be at most 255 or lower"}},
      {0, 10239, "10240", 10239, {"Value must be at most 10239 or lower"}},
      {0, 255, "-1", 0, {"Value must be at least 0 or higher"}},
      {0, 255, "0", 0, {}},
      {0, 255, "255", 255, {}},
      {0, 255, "007", 7, {}},
      {0, 255, "$FF", 255, {}},
  };
  // One program serves every case, because ValidateRange is called directly and Shown() clears the
  // record after each case.
  Quillet q;
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(q.Window().ValidateRange(c.min, c.max, c.text), c.result);
    EXPECT_EQ(q.Shown(), c.shown);
  }
}

// Text that StrToInt rejects is a blank-only text, a trailing blank, letters, or a number beyond
// 32 bits. ValidateRange lets the ConvertError pass and shows no box of its own.
TEST(ValidateRange, UnconvertibleTextRaisesTheConversionError) {
  Quillet q;
  for (const char* text : {"   ", "12 ", "abc", "99999999999"}) {
    EXPECT_THROW(q.Window().ValidateRange(0, 255, text), core::ConvertError) << text;
  }
  EXPECT_TRUE(q.Shown().empty());
}

// Eleven nines exceed the 32-bit range, so the confirmation's ConvertError reaches the error
// report. Its text is the conversion message with a period added, plus the OK/Cancel choice. By
// default the box is answered with OK.
TEST(ErrorReport, ElevenNinesGiveTheReportAndOkGoesOn) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.Confirm(field, "99999999999");
  ASSERT_EQ(q.boxes.Shown().size(), 1u);
  const auto& box = q.boxes.Shown()[0];
  EXPECT_EQ(box.caption, "quillet");
  EXPECT_EQ(box.icon, widgets::MessageBoxIcon::kError);
  EXPECT_EQ(box.buttons, widgets::MessageBoxButtons::kOkCancel);
  EXPECT_EQ(box.text,
            "\"99999999999\" is an invalid integer.\r\n\r\n"
            "Press OK to ignore and risk data corruption.\r\n"
            "Press Cancel to kill the program.");
  // The handler stopped: the field keeps the text as typed, the boxes keep the old value.
  EXPECT_FALSE(q.backend.Exited());
  EXPECT_EQ(field.Text(), "99999999999");
  EXPECT_EQ(q.Bits(), BitsOf(3));

  // The program goes on.
  q.Shown();
  q.Confirm(field, "12");
  EXPECT_EQ(field.Text(), "12");
  EXPECT_EQ(q.Bits(), BitsOf(12));
  EXPECT_TRUE(q.Shown().empty());
}

TEST(ErrorReport, EnterOnOkGoesOnWithoutRaisingTheReportAgain) {
  // The report closes on the press of Enter; its release reaches the field, whose text is
  // still unconvertible. It must not bring the same report back.
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  // Queues Enter as the answer to the next box, so the report closes on a key press rather than a
  // click.
  q.Answer(Answer::kEnter);
  q.Confirm(field, "99999999999");
  // Still one box: the Enter release that reaches the field after the report closes is not taken
  // as a new confirmation.
  EXPECT_EQ(q.boxes.Shown().size(), 1u);
  EXPECT_EQ(field.Text(), "99999999999");
  // A real Enter afterwards is a confirmation again.
  q.user.Enter();
  // A separate press-and-release of Enter confirms the still-bad text again, and the record grows
  // to two.
  EXPECT_EQ(q.boxes.Shown().size(), 2u);
}

TEST(ErrorReport, TheEnterThatAnswersItConfirmsTheFieldTheFocusMovedTo) {
  // Leaving the address field confirms its pasted text: the report. The Enter that answers it
  // comes up in CV17, which it confirms: the address is computed from CV17 and CV18.
  Quillet q;
  Tfrm_Main& w = q.Window();
  // The long address field has focus at start with its text selected, so the paste replaces the
  // text with "abc".
  q.user.Paste("abc");  // over the selected "3"
  q.Answer(Answer::kEnter);
  q.user.Tab();
  ASSERT_EQ(q.boxes.Shown().size(), 1u);
  // rfind(prefix, 0) == 0 checks that the report text starts with the quoted message.
  EXPECT_EQ(q.boxes.Shown()[0].text.rfind("\"abc\" is an invalid integer.", 0), 0u);
  EXPECT_EQ(q.Focused(), w.edt_2);
  // The address is computed from the unchanged CV17 192 and CV18 3: (192 - 192) x 256 + 3 = 3.
  EXPECT_EQ(w.edt_1->Text(), "3");
  EXPECT_FALSE(q.backend.Exited());
}

// The pasted text is three bytes, '1', NUL and '2', built with the length-taking constructor so
// the NUL is kept. The report must quote all three bytes rather than stop at the NUL.
TEST(ErrorReport, QuotesTheWholeTextEvenWithANulInside) {
  Quillet q;
  widgets::Edit& field = *q.Window().edt_4;
  q.PasteInto(field, std::string("1\0"
                                 "2",
                                 3));
  q.user.Enter();
  ASSERT_EQ(q.boxes.Shown().size(), 1u);
  const std::string expected = "\"" +
                               std::string(
                                   "1\0"
                                   "2",
                                   3) +
                               "\" is an invalid integer.\r\n";
  EXPECT_EQ(q.boxes.Shown()[0].text.substr(0, expected.size()), expected);
}

// Each of the three ways to dismiss the report without OK ends the program through backend exit,
// with status 0.
TEST(ErrorReport, CancelEscapeAndCloseEndTheProgramWithStatusZero) {
  for (Answer answer : {Answer::kClickCancel, Answer::kEscape, Answer::kCloseButton}) {
    Quillet q;
    widgets::Edit& field = *q.Window().edt_4;
    // Clicking puts the caret after "3", so the paste appends and the field reads "3x".
    q.user.Click(field);
    q.user.Paste("x");  // "3x"
    q.Answer(answer);
    q.user.Tab();
    EXPECT_TRUE(q.backend.Exited());
    EXPECT_EQ(q.backend.ExitStatus(), 0);
    ASSERT_EQ(q.boxes.Shown().size(), 1u);
    // 26 is the length of the quoted text plus " is an invalid integer", with the closing period
    // not included.
    EXPECT_EQ(q.boxes.Shown()[0].text.substr(0, 26), "\"3x\" is an invalid integer");
    // Nothing runs after the end: further input is not delivered.
    q.user.Type("a");
    EXPECT_EQ(q.boxes.Shown().size(), 1u);
  }
}

// Pasted text skips the filter, so conversion alone decides. Leading blanks and tabs, signs and
// base prefixes convert: "%1111" is 15, and "&777" is 511, which is clamped to 255. Exactly 255
// characters still convert, while 256 do not. A trailing blank, a bare prefix and a non-ASCII
// digit each give the report.
TEST(ErrorReport, PastedTextEitherConvertsOrIsReportedWithTheFieldLeftAsPasted) {
  struct Case {
    std::string pasted;
    std::string field_after;  // what the field reads after Enter
    bool reported;
  };
  const Case cases[] = {
      {" 5", "5", false},
      {"\t12", "12", false},
      {"-0", "0", false},
      {"%1111", "15", false},
      {"&777", "255", false},  // 511, out of range: the bound
      {std::string(255, '0'), "0", false},
      {std::string(256, '1'), std::string(256, '1'), true},
      {"5 ", "5 ", true},
      {"$", "$", true},
      {"\xd9\xa3", "\xd9\xa3", true},  // ARABIC-INDIC DIGIT THREE is not a digit here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    Quillet q;
    widgets::Edit& field = *q.Window().edt_4;
    q.PasteInto(field, c.pasted);
    q.user.Enter();
    ASSERT_FALSE(q.backend.Exited());
    EXPECT_EQ(field.Text(), c.field_after);
    // Only a box with the error icon counts as the report. The plain range message for "&777" is
    // not counted.
    const bool reported =
        !q.boxes.Shown().empty() && q.boxes.Shown()[0].icon == widgets::MessageBoxIcon::kError;
    EXPECT_EQ(reported, c.reported);
    if (reported) {
      EXPECT_EQ(q.boxes.Shown()[0].text.rfind("\"" + c.pasted + "\" is an invalid integer.", 0),
                0u);
      // A reported text leaves the bits at their starting value.
      EXPECT_EQ(q.Bits(), BitsOf(3));
    } else {
      // A converted text leaves the bits equal to the decimal text now in the field.
      EXPECT_EQ(q.Bits(), BitsOf(core::StrToInt(c.field_after)));
    }
  }
}

}  // namespace
