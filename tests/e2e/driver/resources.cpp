// Confirming a field over and over leaves nothing behind: the process's GDI and USER objects
// and its handles stay where they were, and the window still answers.
//
// Wine reports no GDI or USER object counts (GetGuiResources is a stub returning 0) and no
// handle count (0); a window's process on Windows always has some of each. A count of 0 is
// therefore said to be "not measurable here" and compared with nothing, and the scenario
// counts what it can see instead: the
// process's windows, and its private memory, into which a leaked device context, bitmap or
// string would grow (read from inside the process by the probe: wine gives other processes no
// memory figures); any of those leaking once per confirmation shows in 10,000 of them.
#include <optional>

#include "check.h"
#include "quillet_window.h"

namespace e2e {
namespace {

// A count the system gives, or none where it reports 0.
std::optional<DWORD> Measured(DWORD count) {
  return count ? std::optional<DWORD>(count) : std::nullopt;
}

struct Counts {
  std::optional<DWORD> gdi;
  std::optional<DWORD> user;
  std::optional<DWORD> handles;
  std::size_t windows = 0;
  std::size_t private_kib = 0;
};

BOOL CALLBACK CountOwnWindows(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<std::pair<DWORD, std::size_t>*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == state->first) state->second += 1 + Descendants(hwnd).size();
  return TRUE;
}

Counts CountsOf(const App& app) {
  Counts c;
  c.gdi = Measured(GetGuiResources(app.Process(), GR_GDIOBJECTS));
  c.user = Measured(GetGuiResources(app.Process(), GR_USEROBJECTS));
  DWORD handles = 0;
  if (GetProcessHandleCount(app.Process(), &handles)) c.handles = Measured(handles);
  std::pair<DWORD, std::size_t> windows{app.Pid(), 0};
  EnumWindows(CountOwnWindows, reinterpret_cast<LPARAM>(&windows));
  c.windows = windows.second;
  c.private_kib = QueryPrivateKib(app.Main()).value_or(0);
  return c;
}

std::string Show(const std::optional<DWORD>& count) {
  return count ? std::to_string(*count) : std::string("not measurable here");
}

std::string Show(const Counts& c) {
  return "gdi " + Show(c.gdi) + ", user " + Show(c.user) + ", handles " + Show(c.handles) +
         ", windows " + std::to_string(c.windows) + ", private KiB " +
         std::to_string(c.private_kib);
}

// A count that the system gives is the same after as before; one it does not give stays
// unmeasured (it cannot come and go within a run).
void ExpectUnchanged(const char* what, const std::optional<DWORD>& before,
                     const std::optional<DWORD>& after) {
  SCOPED_TRACE(what);
  EXPECT_EQ(before.has_value(), after.has_value());
  if (before && after) {
    EXPECT_EQ(*after, *before);
  }
}

SCENARIO(TenThousandConfirmsLeaveNoObjectsBehind) {
  App app(exe);
  QuilletWindow w(app);
  // Every confirmation changes bit 0, so a box's state and caption are rewritten each time,
  // besides the field's own text.
  const wchar_t* const values[] = {L"84", L"85"};
  auto confirm = [&](int i) {
    SendMessageW(w.edt_4, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(values[i % 2]));
    // The release of Enter, which is what confirms; sent, so it has been handled on return.
    SendMessageW(w.edt_4, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
  };
  for (int i = 0; i < 200; ++i) confirm(i);  // first-time allocations are not leaks
  const Counts before = CountsOf(app);
  std::printf("  before: %s\n", Show(before).c_str());
  for (int i = 0; i < 10000; ++i) confirm(i);
  const Counts after = CountsOf(app);
  std::printf("  after 10000 more: %s\n", Show(after).c_str());

  ExpectUnchanged("gdi", before.gdi, after.gdi);
  ExpectUnchanged("user", before.user, after.user);
  ExpectUnchanged("handles", before.handles, after.handles);
  EXPECT_TRUE(before.windows > 0);
  EXPECT_EQ(after.windows, before.windows);
  // Heap pages come and go a little; a leak of even 32 bytes a confirmation would be 320 KB.
  EXPECT_TRUE(before.private_kib > 0);
  EXPECT_TRUE(after.private_kib < before.private_kib + 256);
  EXPECT_EQ(TextOf(w.edt_4), std::wstring(L"85"));
  EXPECT_EQ(w.Checked(), CheckedFor(85));
  EXPECT_TRUE(app.IdleWithNoDialog());

  // And it still takes real input.
  Confirm(app, w.edt_4, L"1");
  EXPECT_TRUE(WaitUntil([&] { return w.Checked() == CheckedFor(1); }));
}

}  // namespace
}  // namespace e2e
