// quillet_startup_launcher: starts programs in turn (A B A B ...) and times each from the call
// that creates its process to its main window being shown and its thread idle in the message
// loop, with QueryPerformanceCounter; then reads the process's peak working set and closes it.
//
//   quillet_startup_launcher.exe [--runs N] [--warmup N] [--modules] LABEL=PATH\A.exe ...
//
// One line per run on stdout, tab-separated:
//   run  ROUND  LABEL  INPUT_IDLE_MS  SHOWN_MS  READY_MS  PEAK_WS_KIB  WS_KIB  MODULES  CLOSE_MS
// INPUT_IDLE_MS: WaitForInputIdle returned (the first time the process waited for a message).
// SHOWN_MS: its visible, unowned top-level window was first seen (polled every millisecond).
// READY_MS: after that, a WM_NULL sent to the window was answered: the loop is running.
// PEAK_WS_KIB / WS_KIB: GetProcessMemoryInfo at READY; under wine these are the Linux process's
// VmHWM and VmRSS. MODULES: EnumProcessModulesEx's count at READY. CLOSE_MS: WM_CLOSE posted
// to the process gone.
// With --modules, the modules of each program's first measured run follow as
//   module  LABEL  PATH
// Warm-up rounds run the same way and are not printed. Exit status 0 only if every run showed
// its window, answered and ended on WM_CLOSE.
//
// Each run is marked by look-ups of the atoms "quillet-launch-start" (before CreateProcess),
// "quillet-launch-ready" (after READY, before WM_CLOSE) and "quillet-launch-end" (the process
// gone): wine server requests that a +server trace shows, so that the requests the program
// made for its start-up and its close can be counted (bench/lib/server_requests.py). Three
// requests of the launcher's own per run, outside the times it takes.
#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "widgets/win32/utf16.h"

namespace {

using widgets::win32::Narrow;

constexpr DWORD kLaunchLimitMs = 30000;
constexpr DWORD kCloseLimitMs = 10000;

struct Program {
  std::wstring label;
  std::wstring path;
};

struct Run {
  double input_idle_ms = 0;
  double shown_ms = 0;
  double ready_ms = 0;
  unsigned long long peak_ws_kib = 0;
  unsigned long long ws_kib = 0;
  unsigned modules = 0;
  double close_ms = 0;
  std::vector<std::wstring> module_paths;
};

class Clock {
 public:
  Clock() { QueryPerformanceFrequency(&frequency_); }
  LONGLONG Now() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
  }
  double MsSince(LONGLONG start) const {
    return static_cast<double>(Now() - start) * 1000.0 / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_{};
};

struct WindowSearch {
  DWORD pid;
  HWND found;
};

// Enumeration callbacks are __stdcall on i686, which a lambda does not convert to.
BOOL CALLBACK FindMainWindow(HWND w, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != search->pid || !IsWindowVisible(w) || GetWindow(w, GW_OWNER)) return TRUE;
  search->found = w;
  return FALSE;
}

std::vector<std::wstring> ModulePaths(HANDLE process) {
  std::vector<HMODULE> modules(1024);
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, modules.data(),
                            static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                            LIST_MODULES_ALL)) {
    return {};
  }
  modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
  std::vector<std::wstring> paths;
  for (HMODULE m : modules) {
    wchar_t buf[MAX_PATH * 2] = {};
    GetModuleFileNameExW(process, m, buf, MAX_PATH * 2);
    paths.emplace_back(buf);
  }
  return paths;
}

// Returns false, with the reason on stderr, when the program did not come up or go away.
bool Measure(const Clock& clock, const Program& program, Run& run) {
  std::wstring command_line = L"\"" + program.path + L"\"";
  const std::wstring dir = program.path.substr(0, program.path.find_last_of(L"\\/") + 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};

  GlobalFindAtomW(L"quillet-launch-start");
  const LONGLONG start = clock.Now();
  if (!CreateProcessW(program.path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, dir.empty() ? nullptr : dir.c_str(), &startup, &process)) {
    std::fprintf(stderr, "CreateProcess failed for %s, error %lu\n", Narrow(program.path).c_str(),
                 GetLastError());
    return false;
  }
  WaitForInputIdle(process.hProcess, kLaunchLimitMs);
  run.input_idle_ms = clock.MsSince(start);

  WindowSearch search{process.dwProcessId, nullptr};
  for (;;) {
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found || clock.MsSince(start) > kLaunchLimitMs) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  run.shown_ms = clock.MsSince(start);
  bool ok = search.found != nullptr;
  DWORD_PTR answer = 0;
  if (ok) {
    ok =
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, kLaunchLimitMs, &answer) != 0;
  }
  run.ready_ms = clock.MsSince(start);
  if (!ok) std::fprintf(stderr, "%s: no window answered\n", Narrow(program.label).c_str());

  if (ok) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory))) {
      run.peak_ws_kib = memory.PeakWorkingSetSize / 1024;
      run.ws_kib = memory.WorkingSetSize / 1024;
    }
    run.module_paths = ModulePaths(process.hProcess);
    run.modules = static_cast<unsigned>(run.module_paths.size());

    GlobalFindAtomW(L"quillet-launch-ready");
    const LONGLONG close_start = clock.Now();
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    ok = WaitForSingleObject(process.hProcess, kCloseLimitMs) == WAIT_OBJECT_0;
    run.close_ms = clock.MsSince(close_start);
    GlobalFindAtomW(L"quillet-launch-end");
    if (!ok) std::fprintf(stderr, "%s: did not end on WM_CLOSE\n", Narrow(program.label).c_str());
  }
  if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, kCloseLimitMs);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: quillet_startup_launcher.exe [--runs N] [--warmup N] [--modules] "
               "LABEL=EXE...\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = 10;
  int warmup = 1;
  bool list_modules = false;
  std::vector<Program> programs;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--runs" && i + 1 < argc) {
      runs = _wtoi(argv[++i]);
    } else if (arg == L"--warmup" && i + 1 < argc) {
      warmup = _wtoi(argv[++i]);
    } else if (arg == L"--modules") {
      list_modules = true;
    } else if (const auto eq = arg.find(L'='); eq != std::wstring::npos && eq > 0) {
      programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
    } else {
      return Usage();
    }
  }
  if (programs.empty() || runs < 1 || warmup < 0) return Usage();

  const Clock clock;
  std::vector<bool> modules_listed(programs.size(), false);
  bool all_ok = true;
  for (int round = -warmup; round < runs; ++round) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      Run run;
      const bool ok = Measure(clock, programs[p], run);
      all_ok = all_ok && ok;
      if (round < 0) continue;
      std::printf("run\t%d\t%s\t%.3f\t%.3f\t%.3f\t%llu\t%llu\t%u\t%.3f\t%s\n", round,
                  Narrow(programs[p].label).c_str(), run.input_idle_ms, run.shown_ms, run.ready_ms,
                  run.peak_ws_kib, run.ws_kib, run.modules, run.close_ms, ok ? "ok" : "failed");
      if (list_modules && ok && !modules_listed[p]) {
        modules_listed[p] = true;
        for (const std::wstring& path : run.module_paths) {
          std::printf("module\t%s\t%s\n", Narrow(programs[p].label).c_str(), Narrow(path).c_str());
        }
      }
      std::fflush(stdout);
    }
  }
  return all_ok ? 0 : 1;
}
