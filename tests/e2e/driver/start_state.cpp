// The window as it starts: caption, frame, layout, texts, bit boxes, focus, icon, manifest.
#include <algorithm>

#include "check.h"
#include "quillet_window.h"

namespace e2e {
namespace {

// For example, bit 1 with weight "  2" gives "   bit 1 , value = 2 to the power of 1   =     2".
// The spacing must match the program's captions exactly.
std::wstring BitCaption(int bit, const wchar_t* weight) {
  return L"   bit " + std::to_wstring(bit) + L" , value = 2 to the power of " +
         std::to_wstring(bit) + L"   =   " + weight;
}

SCENARIO(StartStateAndGeometry) {
  App app(exe);
  QuilletWindow w(app);
  EXPECT_EQ(TextOf(w.main), std::wstring(L"Quillet   V 1.01.005"));

  RECT client{};
  GetClientRect(w.main, &client);
  // These are exact pixels of a 96-DPI screen, and the screen origin is fixed at 535,123.
  // resolution.cpp checks the scaled layout.
  EXPECT_EQ(ToRect(client), (Rect{0, 0, 296, 536}));
  POINT origin{0, 0};
  ClientToScreen(w.main, &origin);
  EXPECT_EQ(origin.x, 535);
  EXPECT_EQ(origin.y, 123);

  const LONG_PTR style = StyleOf(w.main);
  // A fixed frame with only the system menu: it cannot be resized, minimized or maximized.
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);

  std::vector<HWND> panels = Descendants(w.main, L"QuilletPanel");
  ASSERT_EQ(panels.size(), std::size_t{2});
  // Sorted by top edge, pnl_0 is the upper panel at 0, which holds edt_4 and the bit boxes. pnl_1
  // starts at 360 and holds edt_1 to edt_3.
  std::sort(panels.begin(), panels.end(),
            [&](HWND a, HWND b) { return RectIn(w.main, a).top < RectIn(w.main, b).top; });
  const HWND pnl_0 = panels[0];
  const HWND pnl_1 = panels[1];
  EXPECT_EQ(ToRect(RectIn(w.main, pnl_0)), (Rect{0, 0, 296, 360}));
  EXPECT_EQ(ToRect(RectIn(w.main, pnl_1)), (Rect{0, 360, 296, 178}));
  EXPECT_TRUE(GetParent(pnl_0) == w.main);
  EXPECT_TRUE(GetParent(pnl_1) == w.main);

  struct Field {
    const char* name;
    HWND hwnd;
    HWND panel;
    Rect rect;
    const wchar_t* text;
  };
  const Field fields[] = {
      {"edt_1", w.edt_1, pnl_1, {224, 408, 40, 23}, L"3"},
      {"edt_2", w.edt_2, pnl_1, {224, 446, 40, 23}, L"192"},
      {"edt_3", w.edt_3, pnl_1, {224, 488, 40, 23}, L"3"},
      {"edt_4", w.edt_4, pnl_0, {224, 304, 40, 23}, L"3"},
  };
  // Each field is checked for its place, its starting text, its right alignment and the panel it
  // belongs to.
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(ToRect(RectIn(w.main, f.hwnd)), f.rect);
    EXPECT_EQ(TextOf(f.hwnd), std::wstring(f.text));
    EXPECT_TRUE(StyleOf(f.hwnd) & ES_RIGHT);
    EXPECT_TRUE(GetParent(f.hwnd) == f.panel);
  }

  std::vector<std::wstring> labels;
  for (HWND s : Descendants(w.main, L"Static")) labels.push_back(TextOf(s));
  // Both lists are sorted, so the order in which the statics are found does not matter. The texts
  // themselves, runs of spaces included, must match exactly.
  std::sort(labels.begin(), labels.end());
  std::vector<std::wstring> expected_labels = {
      L"Long Address [0-10239]",  L"CV17 Value     [192-231]",   L"CV18 Value        [0-255]",
      L"Long Address Calculator", L"CV Value           [0-255]", L"CV / Bit Value Calculator",
  };
  std::sort(expected_labels.begin(), expected_labels.end());
  EXPECT_EQ(labels, expected_labels);

  // Each weight is the bit's contribution at the start value 3, matching WeightsFor(3).
  const wchar_t* const weights[] = {L"  1", L"  2", L"  0", L"  0", L"  0", L"  0", L"  0", L"  0"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("bit " + std::to_string(i));
    const HWND box = w.bits[static_cast<std::size_t>(i)];
    const Rect r = ToRect(RectIn(w.main, box));
    EXPECT_EQ(r.left, 24);
    // The boxes stand 32 pixels apart, from 48 for bit 0 to 272 for bit 7.
    EXPECT_EQ(r.top, 48 + 32 * i);
    EXPECT_TRUE(GetParent(box) == pnl_0);
    EXPECT_EQ(TextOf(box), BitCaption(i, weights[i]));
  }
  EXPECT_EQ(w.Checked(), CheckedFor(3));

  // The focus is polled rather than read once.
  EXPECT_TRUE(WaitUntil([&] { return app.Focused() == w.edt_1; }));

  // Asked from inside the program: under wine neither WM_GETICON nor the class icon can be read
  // from another process.
  const std::optional<Icons> icons = QueryIcons(w.main);
  // ASSERT ends the scenario when the probe gives no answer, because icons cannot be dereferenced
  // without one.
  ASSERT_TRUE(icons.has_value());
  EXPECT_TRUE(icons->big);
  EXPECT_TRUE(icons->small);

  // With the manifest the common controls come from the side-by-side store (version 6).
  std::vector<std::wstring> comctl;
  for (const std::wstring& path : LoadedModules(app.Process())) {
    if (BaseNameLower(path) == L"comctl32.dll") comctl.push_back(path);
  }
  // Every loaded comctl32.dll path is compared in lower case; the check passes if any of them lies
  // under a winsxs directory.
  const bool side_by_side = std::any_of(comctl.begin(), comctl.end(), [](const std::wstring& p) {
    std::wstring lower = p;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    return lower.find(L"\\winsxs\\") != std::wstring::npos;
  });
  if (!side_by_side) ADD_FAILURE() << "comctl32 loaded from " + Show(comctl);
}

// A screen reader names each field by its label, exactly as the window shows it (the CV
// value's label comes after its field in the window's description), and each box by its
// caption.
SCENARIO(FieldsAreNamedByTheirLabels) {
  App app(exe);
  QuilletWindow w(app);
  struct Field {
    const char* name;
    HWND hwnd;
    const wchar_t* accessible_name;
  };
  const Field fields[] = {
      {"edt_1", w.edt_1, L"Long Address [0-10239]"},
      {"edt_2", w.edt_2, L"CV17 Value     [192-231]"},
      {"edt_3", w.edt_3, L"CV18 Value        [0-255]"},
      {"edt_4", w.edt_4, L"CV Value           [0-255]"},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    // Each accessible name must equal its label's text character for character.
    EXPECT_EQ(AccessibleNameOf(f.hwnd), std::wstring(f.accessible_name));
  }
  // Only the first and last boxes are checked; at the start value 3 they carry weights "  1" and "
  // 0".
  EXPECT_EQ(AccessibleNameOf(w.bits[0]), BitCaption(0, L"  1"));
  EXPECT_EQ(AccessibleNameOf(w.bits[7]), BitCaption(7, L"  0"));
}

}  // namespace
}  // namespace e2e
