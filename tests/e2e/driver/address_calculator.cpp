// The long address and its CV17/CV18 pair, each side confirmed with Enter.
#include "check.h"
#include "quillet_window.h"

namespace e2e {
namespace {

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
    SCOPE(c.name);
    App app(exe);
    QuilletWindow w(app);
    const HWND fields[] = {w.edt_1, w.edt_2, w.edt_3};
    auto read = [&] {
      return std::vector<std::wstring>{TextOf(w.edt_1), TextOf(w.edt_2), TextOf(w.edt_3)};
    };
    Confirm(app, fields[c.field - 1], c.typed);
    EXPECT_TRUE(WaitUntil([&] { return read() == c.after; }));
    EXPECT_EQ(read(), c.after);
    EXPECT_TRUE(StaysFalse([&] { return !app.Dialogs().empty(); }));
    EXPECT_EQ(w.Checked(), CheckedFor(3));
  }
}

}  // namespace
}  // namespace e2e
