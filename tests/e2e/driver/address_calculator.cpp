// The long address and its CV17/CV18 pair, each side confirmed with Enter.
#include "check.h"
#include "quillet_window.h"
#include "support/window_fields.h"

namespace e2e {
namespace {

// Confirming one side rewrites the other. Address 1000 gives CV17 195 and CV18 232. CV17 200 with
// the starting CV18 3 gives (200 - 192) x 256 + 3 = 2051.
SCENARIO(LongAddressConfirmedWithEnterRewritesTheOtherSide) {
  struct Case {
    const char* name;
    int field;  // 1, 2 or 3: edt_1 (the address), edt_2 (CV17), edt_3 (CV18)
    const wchar_t* typed;
    std::vector<std::wstring> after;  // edt_1, edt_2, edt_3
  };
  const Case cases[] = {
      {"address 1000", 1, L"1000", {L"1000", L"195", L"232"}},
      {"CV17 200", 2, L"200", {L"2051", L"200", L"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh app per case, so each starts from 3, 192 and 3.
    App app(exe);
    QuilletWindow w(app);
    const auto fields = support::FieldsInTabOrder(w);
    auto read = [&] {
      return std::vector<std::wstring>{TextOf(w.edt_1), TextOf(w.edt_2), TextOf(w.edt_3)};
    };
    // field is 1-based, and the first three entries in tab order are edt_1, edt_2 and edt_3.
    Confirm(app, fields[static_cast<std::size_t>(c.field - 1)], c.typed);
    // WaitUntil polls until the texts match; the EXPECT_EQ that follows shows the actual texts if
    // they never do.
    EXPECT_TRUE(WaitUntil([&] { return read() == c.after; }));
    EXPECT_EQ(read(), c.after);
    EXPECT_TRUE(app.IdleWithNoDialog());
    // The value field's bits stay at the starting 3, because an address confirmation does not
    // touch them.
    EXPECT_EQ(w.Checked(), CheckedFor(3));
  }
}

std::vector<std::wstring> AddressFields(const QuilletWindow& w) {
  return {TextOf(w.edt_1), TextOf(w.edt_2), TextOf(w.edt_3)};
}

SCENARIO(EachAddressFieldAnswersOutOfRangeWithItsBound) {
  struct Case {
    const char* name;
    int field;
    const wchar_t* typed;
    const wchar_t* message;
    std::vector<std::wstring> after;  // edt_1, edt_2, edt_3
  };
  // Each bound then drives the other side. 10240 becomes 10239, which is CV17 231 and CV18 255,
  // since 39 x 256 + 255 = 10239. CV17 191 becomes 192, giving address 3 with CV18 3. CV18 256
  // becomes 255, giving address 255 with CV17 192.
  const Case cases[] = {
      {"address 10240",
       1,
       L"10240",
       L"Value must be at most 10239 or lower",
       {L"10239", L"231", L"255"}},
      {"CV17 191", 2, L"191", L"Value must be at least 192 or higher", {L"3", L"192", L"3"}},
      {"CV18 256", 3, L"256", L"Value must be at most 255 or lower", {L"255", L"192", L"255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app(exe);
    QuilletWindow w(app);
    const auto fields = support::FieldsInTabOrder(w);
    Confirm(app, fields[static_cast<std::size_t>(c.field - 1)], c.typed);
    // The range message is a dialog; it is read, answered with OK, and focus is returned to the
    // main window before the fields are read.
    const HWND box = app.WaitForDialog();
    EXPECT_EQ(ReadMessageBox(box).texts, std::vector<std::wstring>{c.message});
    PressDialogButton(box, IDOK);
    app.BackToMain();
    EXPECT_TRUE(WaitUntil([&] { return AddressFields(w) == c.after; }));
    EXPECT_EQ(AddressFields(w), c.after);
  }
}

SCENARIO(TabFromCV18ConfirmsItAndGoesToTheValueField) {
  App app(exe);
  QuilletWindow w(app);
  // CV18 becomes 7 and is left unconfirmed, so Tab alone must confirm it.
  Retype(app, w.edt_3, L"7");
  Key(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return app.Focused() == w.edt_4; }));
  // With CV17 still 192, CV18 7 gives address 7.
  const std::vector<std::wstring> expected = {L"7", L"192", L"7"};
  EXPECT_TRUE(WaitUntil([&] { return AddressFields(w) == expected; }));
  EXPECT_EQ(AddressFields(w), expected);
  EXPECT_TRUE(app.IdleWithNoDialog());
}

SCENARIO(BothCalculatorsWorkSideBySide) {
  App app(exe);
  QuilletWindow w(app);
  Confirm(app, w.edt_1, L"1000");
  const std::vector<std::wstring> address = {L"1000", L"195", L"232"};
  EXPECT_TRUE(WaitUntil([&] { return AddressFields(w) == address; }));
  Confirm(app, w.edt_4, L"128");
  // 128 ticks bit 7 alone; clicking the bit 0 box adds 1, so the value field reads 129.
  EXPECT_TRUE(WaitUntil([&] { return w.Checked() == CheckedFor(128); }));
  EXPECT_EQ(w.Weights(), WeightsFor(128));
  Click(w.bits[0]);
  EXPECT_TRUE(WaitUntil([&] { return TextOf(w.edt_4) == L"129"; }));
  EXPECT_EQ(AddressFields(w), address);  // each calculator keeps to its own fields
  EXPECT_TRUE(app.IdleWithNoDialog());
}

}  // namespace
}  // namespace e2e
