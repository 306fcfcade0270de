// The random sessions on the Win32 backend under wine, the user acting through SendInput: 16
// seeds of up to 300 actions, under a minute here (each action waits until the window has
// handled it, some 10 to 20 ms).
#include <windows.h>

#include <memory>
#include <string>

#include "session_test.h"
#include "win32_user.h"

namespace {

// This program as the Linux side names it (wine shows the Unix root as drive Z:).
std::string ThisProgram() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::string unix_path = widgets::win32::Narrow(path);
  if (unix_path.rfind("Z:", 0) == 0) unix_path.erase(0, 2);
  for (char& c : unix_path) {
    if (c == '\\') c = '/';
  }
  return unix_path;
}

}  // namespace

SessionBackendInfo SessionBackend() {
  return {.name = "win32",
          .make =
              [] {
                // The session's user clicks a few milliseconds apart, keys in between: two
                // clicks on one spot would pair into a double click, which an edit takes
                // without taking the focus. Clicks of a session are single clicks, as a
                // person's a key press apart are.
                SetDoubleClickTime(1);
                return std::make_unique<win32_test::Win32User>();
              },
          .actions = 300,
          .count = 16,
          .replay = "tests/e2e/run-under-wine --alone " + ThisProgram(),
          .each_seed_said = true};
}
