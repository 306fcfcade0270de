// The contract on the Win32 backend, under wine, with the user of win32_user.h acting through
// SendInput, and what the backend adds to it (the updates of an event held back to its end).
// Runs on a display and in a wine prefix of its own (tests/e2e/run-under-wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract_form.h"
#include "contract_user.h"
#include "widgets/application.h"
#include "widgets/check_box.h"
#include "widgets/edit.h"
#include "widgets/message_box.h"
#include "widgets/win32/win32.h"
#include "win32_user.h"

namespace {

using win32_test::HandleOf;
using win32_test::Win32User;
using win32_test::WindowText;

}  // namespace

std::vector<ContractBackend> ContractBackends() {
  return {{"win32", [] { return std::make_unique<Win32User>(); }}};
}

namespace {

// Every text written to a window of this thread (WM_SETTEXT), by window.
std::vector<HWND> g_written;
HWND g_watched = nullptr;
std::wstring g_shown_under_box;

// What the field shows while the box is up, read once by a timer of the box's loop (a __stdcall
// callback on i686, which a lambda does not convert to).
void CALLBACK ReadWatchedUnderBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_shown_under_box = WindowText(g_watched);
}

LRESULT CALLBACK OnCallWndProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lparam)->message == WM_SETTEXT) {
    g_written.push_back(reinterpret_cast<const CWPSTRUCT*>(lparam)->hwnd);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The Win32 backend holds an event's changes back and applies them when it ends: the handlers
// read back what they wrote, each window is written once with the last text, and a box that a
// handler shows stands over what the handler wrote before it (read from inside the box's own
// loop, by a thread timer).
TEST(Win32Updates, AnEventWritesEachWindowOnceAndABoxShowsWhatCameBeforeIt) {
  Win32User user;
  widgets::Application app(user.GetBackend());
  contract::TestForm* form = nullptr;
  app.Initialize();
  app.CreateForm(form);
  ASSERT_NE(form, nullptr);
  app.Run();
  const HWND inner = HandleOf(*form->inner->Peer());
  const HWND outer = HandleOf(*form->outer->Peer());
  g_watched = inner;
  std::string read_back;
  form->on_done = [&] {
    for (const char* text : {"1", "12", "123"}) form->inner->SetText(text);
    form->outer->SetText("a");
    read_back = form->inner->Text();
    SetTimer(nullptr, 0, 1, ReadWatchedUnderBox);
    widgets::ShowMessage("over the field");
    form->inner->SetText("4");
    form->inner->SetText("45");
  };
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, OnCallWndProc, nullptr, GetCurrentThreadId());
  user.Press(widgets::keys::kEnter, {});
  UnhookWindowsHookEx(hook);

  ASSERT_EQ(user.Shown().size(), 1u);
  EXPECT_EQ(read_back, "123");
  EXPECT_EQ(g_shown_under_box, L"123");
  EXPECT_EQ(WindowText(inner), L"45");
  EXPECT_EQ(WindowText(outer), L"a");
  EXPECT_EQ(std::count(g_written.begin(), g_written.end(), inner), 2);  // before and after the box
  EXPECT_EQ(std::count(g_written.begin(), g_written.end(), outer), 1);
}

}  // namespace
