// Quillet's main window as the scenarios see it: its controls found by class and place.
#pragma once

#include <string>
#include <vector>

#include "win.h"

namespace e2e {

struct QuilletWindow {
  // Finds the four fields and the eight bit boxes of app's main window; aborts the scenario if
  // they are not all there.
  explicit QuilletWindow(const App& app);

  HWND main = nullptr;
  // Top to bottom the fields are edt_4 (the CV value, upper panel), then edt_1, edt_2, edt_3.
  HWND edt_1 = nullptr, edt_2 = nullptr, edt_3 = nullptr, edt_4 = nullptr;
  std::vector<HWND> bits;  // the bit 0 box first

  std::vector<bool> Checked() const;
  // The last three characters of each box's caption: the bit's present contribution.
  std::vector<std::wstring> Weights() const;
};

// What the boxes show for a value.
std::vector<bool> CheckedFor(int value);
std::vector<std::wstring> WeightsFor(int value);

// Clicks into field, selects its whole text with the keyboard (End, Shift+Home) and types text
// over it; returns once the field reads text.
void Retype(const App& app, HWND field, const std::wstring& text);
// The same, followed by Enter.
void Confirm(const App& app, HWND field, const std::wstring& text);
// Pastes text over the whole of edt_4 (Shift+Insert passes no character through the filter),
// confirms it with Enter and returns the error report.
HWND PasteAndConfirm(const App& app, const QuilletWindow& w, const std::wstring& text);

}  // namespace e2e
