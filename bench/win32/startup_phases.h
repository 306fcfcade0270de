// The phases of a program's start-up, timed in its own process with QueryPerformanceCounter and
// appended as "phase PROGRAM NAME MS" lines to the file that QUILLET_PHASES_FILE names (nothing is
// written without it). The first phase, "loader", runs from the process's creation
// (GetProcessTimes) to the PhaseClock's construction at the top of main: the DLLs and the C
// and C++ runtimes. Each Mark ends a phase begun by the previous one.
//
// The end of each phase is also marked by a look-up of the atom "quillet-phase-NAME": a wine
// server request that a +server trace shows, so that the requests of each phase can be counted
// (bench/profile). One request per phase; nothing else is added.
#pragma once

#include <windows.h>

#include <cstdio>

namespace bench {

class PhaseClock {
 public:
  PhaseClock() {
    FILETIME creation, exit_time, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit_time, &kernel, &user);
    GetSystemTimePreciseAsFileTime(&now);
    QueryPerformanceFrequency(&frequency_);
    last_ = Now();
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QUILLET_PHASES_FILE", path, MAX_PATH)) out_ = _wfopen(path, L"a");
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t* base = path;
    for (const wchar_t* c = path; *c; ++c) {
      if (*c == L'\\' || *c == L'/') base = c + 1;
    }
    WideCharToMultiByte(CP_UTF8, 0, base, -1, program_, sizeof(program_), nullptr, nullptr);
    Write("loader", static_cast<double>(Ticks(now) - Ticks(creation)) / 1e4);
    instance_ = this;
  }
  ~PhaseClock() {
    if (out_) std::fclose(out_);
    instance_ = nullptr;
  }
  PhaseClock(const PhaseClock&) = delete;
  PhaseClock& operator=(const PhaseClock&) = delete;

  void Mark(const char* name) {
    const LONGLONG now = Now();
    Write(name, Ms(now - last_));
    last_ = now;
  }

  // Ends the phase `name` when the thread's message loop first delivers a message, by way of a
  // zero timer, whose message comes only once nothing else is queued.
  void MarkAtFirstMessage(const char* name) {
    pending_ = name;
    SetTimer(nullptr, 0, 0, OnTimer);
  }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (instance_ && instance_->pending_) instance_->Mark(instance_->pending_);
  }
  static long long Ticks(const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
  }
  LONGLONG Now() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
  }
  double Ms(LONGLONG ticks) const {
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency_.QuadPart);
  }
  void Write(const char* name, double ms) {
    wchar_t atom[64] = L"quillet-phase-";
    MultiByteToWideChar(CP_UTF8, 0, name, -1, atom + 14, 64 - 14);
    GlobalFindAtomW(atom);
    if (!out_) return;
    std::fprintf(out_, "phase\t%s\t%s\t%.3f\n", program_, name, ms);
    std::fflush(out_);
  }

  static inline PhaseClock* instance_ = nullptr;
  LARGE_INTEGER frequency_{};
  LONGLONG last_ = 0;
  FILE* out_ = nullptr;
  const char* pending_ = nullptr;
  char program_[MAX_PATH] = {};
};

}  // namespace bench
