// The long address and its CV17/CV18 pair keeping each other up to date.
#include <gtest/gtest.h>

#include "app/quillet_fixture.h"

namespace {

using contract::Answer;

// The three texts of the address panel: long address, CV17 and CV18, in that order; the defaulted
// equality lets EXPECT_EQ compare them whole.
struct Fields {
  std::string address, cv17, cv18;
  bool operator==(const Fields&) const = default;
};

// Lets gtest print a failing Fields as its three texts rather than as bytes.
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{" << f.address << ", " << f.cv17 << ", " << f.cv18 << "}";
}

Fields Read(Tfrm_Main& w) {
  return {w.edt_1->Text(), w.edt_2->Text(), w.edt_3->Text()};
}

TEST(AddressCalculator, TypingAnAddressAndEnterGivesItsCVs) {
  // Straight after start the focus is in the long-address field with its text selected.
  Quillet q;
  q.user.Type("1000");
  q.user.Enter();
  // The address splits as 1000 = 3 * 256 + 232: CV17 is 192 + 3, CV18 is the remainder.
  EXPECT_EQ(Read(q.Window()), (Fields{"1000", "195", "232"}));
  EXPECT_TRUE(q.Shown().empty());
}

// Out-of-range input is clamped and the other side is rebuilt from the clamped value. For example,
// CV17 "232" becomes 231, so the address is (231 - 192) * 256 + 3 = 9987.
TEST(AddressCalculator, ConfirmingAnyOfTheThreeFieldsRewritesTheOtherSide) {
  struct Case {
    const char* name;
    // The field is 1-based; it indexes `fields` after subtracting one.
    int field;  // 1, 2 or 3
    std::string typed;
    Fields before;  // confirmed first, through the address field
    Fields after;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"top address", 1, "10239", {"3", "192", "3"}, {"10239", "231", "255"}, {}},
      {"top pair", 3, "255", {"9984", "231", "0"}, {"10239", "231", "255"}, {}},
      {"256", 1, "256", {"3", "192", "3"}, {"256", "193", "0"}, {}},
      {"zero", 1, "0", {"5", "192", "5"}, {"0", "192", "0"}, {}},
      {"above the top",
       1,
       "10240",
       {"3", "192", "3"},
       {"10239", "231", "255"},
       {"Value must be at most 10239 or lower"}},
      {"CV17 too low",
       2,
       "191",
       {"1000", "195", "232"},
       {"232", "192", "232"},
       {"Value must be at least 192 or higher"}},
      {"CV17 too high",
       2,
       "232",
       {"3", "192", "3"},
       {"9987", "231", "3"},
       {"Value must be at most 231 or lower"}},
      {"CV18 too high",
       3,
       "256",
       {"1000", "195", "232"},
       {"1023", "195", "255"},
       {"Value must be at most 255 or lower"}},
      {"empty address", 1, "", {"1000", "195", "232"}, {"0", "192", "0"}, {"Value can't be empty"}},
      {"empty CV17",
       2,
       "",
       {"1000", "195", "232"},
       {"232", "192", "232"},
       {"Value can't be empty"}},
      {"CV18 with zeros", 3, "00255", {"513", "194", "1"}, {"767", "194", "255"}, {}},
      {"CV17 changed", 2, "200", {"513", "194", "1"}, {"2049", "200", "1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quillet q;
    Tfrm_Main& w = q.Window();
    q.Confirm(*w.edt_1, c.before.address);
    ASSERT_EQ(Read(w), c.before);
    // Taken here so that only what the second confirmation shows is compared below.
    q.Shown();
    widgets::Edit* fields[] = {w.edt_1, w.edt_2, w.edt_3};
    q.Confirm(*fields[c.field - 1], c.typed);
    EXPECT_EQ(Read(w), c.after);
    EXPECT_EQ(q.Shown(), c.shown);
  }
}

// Each field is confirmed twice in a row. 4711 = 18 * 256 + 103 gives CV17 210 and CV18 103, and
// these must survive every repeat.
TEST(AddressCalculator, ConfirmingAgainWithoutAChangeRewritesTheSameTexts) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  q.Confirm(*w.edt_1, "4711");
  const Fields confirmed = Read(w);
  for (widgets::Edit* field : {w.edt_1, w.edt_2, w.edt_3}) {
    q.user.Click(*field);
    q.user.Enter();
    q.user.Enter();
  }
  // Leaving the last field confirms it once more.
  q.user.Tab();
  EXPECT_EQ(Read(w), confirmed);
  EXPECT_EQ(confirmed, (Fields{"4711", "210", "103"}));
  EXPECT_TRUE(q.Shown().empty());
}

TEST(AddressCalculator, TabFromCV18ConfirmsItAndGoesToTheValueField) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  q.Retype(*w.edt_3, "7");
  q.user.Tab();
  // Tab confirms CV18 = 7 with CV17 at 192, so the address is 0 * 256 + 7.
  EXPECT_EQ(Read(w), (Fields{"7", "192", "7"}));
  EXPECT_EQ(q.Focused(), w.edt_4);
}

TEST(AddressCalculator, UnconvertibleTextInTheOtherCVStopsAfterTheFirstWrite) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  q.PasteInto(*w.edt_3, "3z");
  // The report is the conversion error for "3z", so exactly one box appears before CV17 is edited.
  q.user.Click(*w.edt_2);  // leaving CV18 confirms it: the report, answered OK
  ASSERT_EQ(q.Shown().size(), 1u);
  q.user.Clear();
  q.user.Type("0200");
  q.user.Enter();  // CV17 is written as 200, then reading CV18 fails
  // CV17 has already been rewritten to 200 when CV18 fails, and the address keeps its old "3".
  EXPECT_EQ(Read(w), (Fields{"3", "200", "3z"}));
  // q.boxes keeps each box whole, so its icon can be checked as well as its text.
  ASSERT_EQ(q.boxes.Shown().size(), 1u);
  EXPECT_EQ(q.boxes.Shown()[0].icon, widgets::MessageBoxIcon::kError);
  // rfind from position 0 makes this a prefix check; the message may go on after the quoted text.
  EXPECT_EQ(q.boxes.Shown()[0].text.rfind("\"3z\" is an invalid integer.", 0), 0u);
  EXPECT_FALSE(q.backend.Exited());
}

TEST(AddressCalculator, UnconvertibleAddressStopsBeforeAnyWrite) {
  Quillet q;
  Tfrm_Main& w = q.Window();
  // The address fails to convert, so neither CV is touched.
  q.user.Paste("$");  // replaces the selected "3"
  q.user.Enter();
  EXPECT_EQ(Read(w), (Fields{"$", "192", "3"}));
  ASSERT_EQ(q.boxes.Shown().size(), 1u);
  EXPECT_EQ(q.boxes.Shown()[0].text.rfind("\"$\" is an invalid integer.", 0), 0u);
}

}  // namespace
