/*
 * Finds the main window's four edit fields and eight auto check boxes by class and orders them by
 * their top edge within the main window. The constructor aborts unless both counts are exact, so
 * later helpers can index the fields and bits[0..7] without checks. CheckedFor and WeightsFor turn
 * a number into what the boxes should show, for comparison with Checked and Weights. Retype,
 * Confirm and PasteAndConfirm drive a field with real input: they wait for focus before any key,
 * select the whole text with the keyboard, and then type or paste over it.
 */
#include "quillet_window.h"

#include <algorithm>
#include <cstdio>

#include "check.h"

namespace e2e {
namespace {

std::vector<HWND> SortedByTop(HWND main, std::vector<HWND> windows) {
  // std::sort is not stable, so controls with the same top edge come out in no fixed order.
  std::sort(windows.begin(), windows.end(),
            [&](HWND a, HWND b) { return RectIn(main, a).top < RectIn(main, b).top; });
  return windows;
}

}  // namespace

QuilletWindow::QuilletWindow(const App& app) : main(app.Main()) {
  const std::vector<HWND> edits = SortedByTop(main, Descendants(main, L"Edit"));
  if (edits.size() != 4) {
    Abort(__FILE__, __LINE__, "expected 4 Edit controls, found " + Show(edits.size()));
  }
  // The topmost field lies in the upper panel, which gives the order edt_4, edt_1, edt_2, edt_3.
  edt_4 = edits[0];
  edt_1 = edits[1];
  edt_2 = edits[2];
  edt_3 = edits[3];
  for (HWND b : Descendants(main, L"Button")) {
    // Only auto check boxes count as bits; every other kind of button is left out.
    if ((StyleOf(b) & BS_TYPEMASK) == BS_AUTOCHECKBOX) bits.push_back(b);
  }
  bits = SortedByTop(main, bits);
  if (bits.size() != 8) {
    Abort(__FILE__, __LINE__, "expected 8 check boxes, found " + Show(bits.size()));
  }
}

std::vector<bool> QuilletWindow::Checked() const {
  std::vector<bool> out;
  for (HWND b : bits) out.push_back(IsChecked(b));
  return out;
}

std::vector<std::wstring> QuilletWindow::Weights() const {
  std::vector<std::wstring> out;
  for (HWND b : bits) {
    const std::wstring caption = TextOf(b);
    // For example, a caption ending "=   2" gives "  2"; a caption shorter than three characters
    // is kept whole.
    out.push_back(caption.size() < 3 ? caption : caption.substr(caption.size() - 3));
  }
  return out;
}

std::vector<bool> CheckedFor(int value) {
  std::vector<bool> out;
  for (int i = 0; i < 8; ++i) out.push_back((value >> i & 1) != 0);
  return out;
}

std::vector<std::wstring> WeightsFor(int value) {
  std::vector<std::wstring> out;
  for (int i = 0; i < 8; ++i) {
    wchar_t buf[8];
    // Bit i masked out of value, right-aligned in three places. For value 3 this gives "  1", "
    // 2" and then six "  0".
    std::swprintf(buf, 8, L"%3d", value & (1 << i));
    out.push_back(buf);
  }
  return out;
}

void Retype(const App& app, HWND field, const std::wstring& text) {
  Click(field);
  // Keys go to the focused window, so nothing is pressed until the field has the focus.
  REQUIRE_TRUE(WaitUntil([&] { return app.Focused() == field; }));
  Key(VK_END);
  Chord({VK_SHIFT, VK_HOME});
  Type(text);
  const bool typed = WaitUntil([&] { return TextOf(field) == text; });
  if (!typed) {
    Abort(__FILE__, __LINE__,
          "the field reads " + Show(TextOf(field)) + " after typing " + Show(text));
  }
}

void Confirm(const App& app, HWND field, const std::wstring& text) {
  Retype(app, field, text);
  Key(VK_RETURN);
}

HWND PasteAndConfirm(const App& app, const QuilletWindow& w, const std::wstring& text) {
  Click(w.edt_4);
  REQUIRE_TRUE(WaitUntil([&] { return app.Focused() == w.edt_4; }));
  SetClipboardText(text);
  Key(VK_END);
  Chord({VK_SHIFT, VK_HOME});
  Chord({VK_SHIFT, VK_INSERT});
  REQUIRE_TRUE(WaitUntil([&] { return TextOf(w.edt_4) == text; }));
  EXPECT_TRUE(app.IdleWithNoDialog());  // pasting is not filtered
  Key(VK_RETURN);
  // Enter on text that does not parse raises the error report, which is waited for and returned.
  return app.WaitForDialog();
}

}  // namespace e2e
