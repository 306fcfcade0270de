// The whole window at the screen resolution the system hands the program. The window's
// description is in pixels of a 96-DPI screen; where the system reports another resolution and
// leaves the scaling to the program (Windows Vista to 8 at 120 DPI, Wine at any), everything
// stands that many times larger, in the system's font at that resolution. At 96 DPI these are
// the window as described.
#include <cmath>

#include "check.h"
#include "quillet_window.h"

namespace e2e {
namespace {

// The resolution this session's programs get: the driver declares no DPI awareness either.
double Factor() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi / 96.0;
}

LONG Scaled(int pixels) {
  return std::lround(pixels * Factor());
}

// Every text below w fits its control, as w's process measures it in the control's font;
// returns how many texts were measured.
std::size_t ExpectTextsFit(HWND w) {
  const std::optional<TextFit> fit = QueryTextFit(w);
  REQUIRE_TRUE(fit.has_value());
  if (fit->misfit) {
    ADD_FAILURE() << "the text " + Show(TextOf(fit->misfit)) + " of a " +
                         Narrow(ClassOf(fit->misfit)) + " " + Show(ToRect(RectIn(w, fit->misfit))) +
                         " does not fit it";
  }
  return fit->measured;
}

SCENARIO(WholeWindowAtTheSystemResolution) {
  SCOPED_TRACE("at " + Show(std::lround(96 * Factor())) + " DPI");
  App app(exe);
  QuilletWindow w(app);
  RECT client{};
  GetClientRect(w.main, &client);
  EXPECT_EQ(ToRect(client), (Rect{0, 0, Scaled(296), Scaled(536)}));
  // Six labels, four fields, eight box captions.
  EXPECT_EQ(ExpectTextsFit(w.main), std::size_t{18});
  EXPECT_EQ(ToRect(RectIn(w.main, w.edt_1)),
            (Rect{Scaled(224), Scaled(408), Scaled(40), Scaled(23)}));

  Confirm(app, w.edt_1, L"1000");
  const std::vector<std::wstring> road = {L"1000", L"195", L"232"};
  EXPECT_TRUE(WaitUntil([&] {
    return std::vector<std::wstring>{TextOf(w.edt_1), TextOf(w.edt_2), TextOf(w.edt_3)} == road;
  }));
  EXPECT_EQ(TextOf(w.edt_2), std::wstring(L"195"));
  EXPECT_EQ(TextOf(w.edt_3), std::wstring(L"232"));
  EXPECT_EQ(ExpectTextsFit(w.main), std::size_t{18});
}

SCENARIO(MessagesShowAtTheSystemResolution) {
  SCOPED_TRACE("at " + Show(std::lround(96 * Factor())) + " DPI");
  struct Case {
    const char* name;
    HWND (*show)(const App& app, const QuilletWindow& w);
  };
  const Case cases[] = {
      {"the range message",
       [](const App& app, const QuilletWindow& w) {
         Confirm(app, w.edt_4, L"300");
         return app.WaitForDialog();
       }},
      {"the error report",
       [](const App& app, const QuilletWindow& w) { return PasteAndConfirm(app, w, L"12x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app(exe);
    QuilletWindow w(app);
    const HWND box = c.show(app, w);
    const MessageBoxView view = ReadMessageBox(box);
    EXPECT_TRUE(view.owner == w.main);
    EXPECT_EQ(view.texts.size(), std::size_t{1});
    // Its text and its buttons, on the screen and each fitting its control.
    RECT shown{};
    GetWindowRect(box, &shown);
    EXPECT_TRUE(shown.left >= 0 && shown.top >= 0 && shown.right <= GetSystemMetrics(SM_CXSCREEN) &&
                shown.bottom <= GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(ExpectTextsFit(box) >= 1 + view.buttons.size());
    PressDialogButton(box, IDOK);
    app.BackToMain();
    EXPECT_TRUE(app.Running());
  }
}

}  // namespace
}  // namespace e2e
