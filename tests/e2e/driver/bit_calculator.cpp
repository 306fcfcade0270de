// The value field and the bit boxes driven with the keyboard and the mouse.
#include "check.h"
#include "quillet_window.h"

namespace e2e {
namespace {

SCENARIO(TypedValueConfirmedWithEnter) {
  App app(exe);
  QuilletWindow w(app);
  Confirm(app, w.edt_4, L"128");
  EXPECT_TRUE(WaitUntil([&] { return w.Checked() == CheckedFor(128); }));
  EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"128"));
  EXPECT_EQ(w.Checked(), CheckedFor(128));
  EXPECT_EQ(w.Weights(), WeightsFor(128));
  EXPECT_TRUE(app.IdleWithNoDialog());
}

SCENARIO(ClickingABitBoxAddsItsWeight) {
  App app(exe);
  QuilletWindow w(app);
  ASSERT_EQ(w.Checked(), CheckedFor(3));
  const HWND bit3 = w.bits[3];
  const RECT r = RectIn(w.main, bit3);
  // On the box itself, at the left end of the control.
  ClickClient(w.main, {r.left + 7, (r.top + r.bottom) / 2});
  EXPECT_TRUE(WaitUntil([&] { return TextOf(w.edt_4) == L"11"; }));
  EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"11"));
  EXPECT_EQ(w.Checked(), CheckedFor(11));
  EXPECT_EQ(w.Weights(), WeightsFor(11));
  EXPECT_EQ(w.Weights()[3], std::wstring(L"  8"));
  EXPECT_TRUE(app.IdleWithNoDialog());
}

}  // namespace
}  // namespace e2e
