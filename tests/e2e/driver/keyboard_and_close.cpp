// The Tab cycle, closing the window by its close box, and closing it with text not yet
// confirmed.
#include "check.h"
#include "quillet_window.h"
#include "support/window_fields.h"

namespace e2e {
namespace {

SCENARIO(TabCycle) {
  App app(exe);
  QuilletWindow w(app);
  const auto fields = support::FieldsInTabOrder(w);
  std::vector<HWND> order(fields.begin(), fields.end());
  std::vector<std::string> names(support::kFieldIds.begin(), support::kFieldIds.end());
  for (std::size_t b = 0; b < w.bits.size(); ++b) {
    order.push_back(w.bits[b]);
    names.push_back("bit " + std::to_string(b));
  }
  ASSERT_TRUE(WaitUntil([&] { return app.Focused() == w.edt_1; }));
  for (std::size_t i = 1; i <= order.size(); ++i) {
    const std::size_t next = i % order.size();
    SCOPED_TRACE(std::string("Tab to ") + names[next]);
    Key(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return app.Focused() == order[next]; }));
  }
  {
    SCOPED_TRACE("Shift+Tab from edt_1 to bit 7");
    Chord({VK_SHIFT, VK_TAB});
    ASSERT_TRUE(WaitUntil([&] { return app.Focused() == w.bits[7]; }));
  }
  EXPECT_TRUE(app.Dialogs().empty());
  EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"3"));
}

// What a user who has just installed the program meets: its window, with its caption, and the
// close box on that caption ending it with status 0.
SCENARIO(CloseBoxEndsTheProgramWithStatusZero) {
  App app(exe);
  QuilletWindow w(app);
  EXPECT_EQ(TextOf(w.main), std::wstring(L"Quillet   V 1.01.005"));
  ClickCloseBox(w.main);
  const std::optional<DWORD> code = app.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, DWORD{0});
}

SCENARIO(CloseDropsUnconfirmedTextSilently) {
  struct Case {
    const char* how;
    void (*close)(HWND main);
  };
  const Case cases[] = {
      {"WM_CLOSE", [](HWND main) { PostMessageW(main, WM_CLOSE, 0, 0); }},
      {"Alt+F4",
       [](HWND) {
         Chord({VK_MENU, VK_F4});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("closed by ") + c.how);
    App app(exe);
    QuilletWindow w(app);
    Retype(app, w.edt_4, L"300");
    c.close(w.main);
    // A message box would keep the program from ending: waiting for either is enough.
    HWND box = nullptr;
    WaitUntil([&] {
      const std::vector<HWND> d = app.Dialogs();
      if (!d.empty()) box = d[0];
      return box || !app.Running();
    });
    if (box) {
      ADD_FAILURE() << "a message box appeared: " + Show(ReadMessageBox(box).texts);
      continue;
    }
    const std::optional<DWORD> code = app.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, DWORD{0});
  }
}

}  // namespace
}  // namespace e2e
