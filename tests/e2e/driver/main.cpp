// quillet_e2e_driver: runs the end-to-end scenarios against a real quillet.exe.
//
//   quillet_e2e_driver.exe [--list] [--filter TEXT] [--exclude TEXT] [--artifacts DIR]
//   PATH\quillet.exe
//
// Every scenario starts its own process of the program and drives it with real input. Exit
// code 0 only if every scenario that ran passed.
#include <cstdio>
#include <string>

#include "check.h"
#include "win.h"

namespace {

void ReportState() {
  const e2e::App* app = e2e::CurrentApp();
  if (app) app->Dump();
  const std::wstring& dir = e2e::CurrentOptions().artifacts;
  if (dir.empty()) return;
  CreateDirectoryW(dir.c_str(), nullptr);
  std::wstring name;
  for (char c : e2e::CurrentScenario()) name += static_cast<wchar_t>(c);
  const std::wstring path = dir + L"\\" + name + L".bmp";
  if (e2e::SaveScreenshot(path)) {
    std::printf("  screenshot: %s\n", e2e::Narrow(path).c_str());
  } else {
    std::printf("  could not save a screenshot to %s\n", e2e::Narrow(path).c_str());
  }
  std::fflush(stdout);
}

int Usage() {
  std::printf(
      "usage: quillet_e2e_driver.exe [--list] [--filter TEXT] [--exclude TEXT] [--artifacts DIR] "
      "EXE\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  e2e::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--list") {
      options.list = true;
    } else if (arg == L"--filter" && i + 1 < argc) {
      options.filter = e2e::Narrow(argv[++i]);
    } else if (arg == L"--exclude" && i + 1 < argc) {
      options.exclude = e2e::Narrow(argv[++i]);
    } else if (arg == L"--artifacts" && i + 1 < argc) {
      options.artifacts = argv[++i];
    } else if (arg.rfind(L"--", 0) == 0 || !options.exe.empty()) {
      return Usage();
    } else {
      options.exe = arg;
    }
  }
  if (options.exe.empty() && !options.list) return Usage();
  if (!options.list && GetFileAttributesW(options.exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("no such program: %s\n", e2e::Narrow(options.exe).c_str());
    return 2;
  }
  e2e::SetFailureHook(ReportState);
  return e2e::RunScenarios(options);
}
