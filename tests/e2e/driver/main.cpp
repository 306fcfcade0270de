// quillet_e2e_driver: runs the end-to-end scenarios against a real quillet.exe.
//
//   quillet_e2e_driver.exe [--list] [--filter TEXT] [--exclude TEXT] [--artifacts DIR]
//   [GoogleTest's options] PATH\quillet.exe
//
// Every scenario starts its own process of the program and drives it with real input. --filter
// and --exclude take a part of the scenarios' names. Exit code 0 only if every scenario that ran
// passed; 2 when none matched.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "win.h"

namespace {

// At a scenario's first failure, while the program is still in the state that failed: what the
// window looks like, and a screenshot.
class ReportState : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { reported_ = false; }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (!result.failed() || reported_ || reporting_) return;
    reported_ = reporting_ = true;
    Report();
    reporting_ = false;
  }

 private:
  static void Report() {
    if (const e2e::App* app = e2e::CurrentApp()) app->Dump();
    const std::wstring& dir = e2e::CurrentOptions().artifacts;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (dir.empty() || !test) return;
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::wstring path = dir + L"\\" + widgets::win32::Widen(test->name()) + L".bmp";
    if (e2e::SaveScreenshot(path)) {
      std::printf("  screenshot: %s\n", e2e::Narrow(path).c_str());
    } else {
      std::printf("  could not save a screenshot to %s\n", e2e::Narrow(path).c_str());
    }
    std::fflush(stdout);
  }

  bool reported_ = false;
  bool reporting_ = false;
};

int Usage() {
  std::printf(
      "usage: quillet_e2e_driver.exe [--list] [--filter TEXT] [--exclude TEXT] [--artifacts DIR] "
      "EXE\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  e2e::Options options;
  std::string positive;
  std::string negative;
  bool list = false;
  std::vector<wchar_t*> gtest_args = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--list") {
      list = true;
    } else if (arg == L"--filter" && i + 1 < argc) {
      positive = "*" + e2e::Narrow(argv[++i]) + "*";
    } else if (arg == L"--exclude" && i + 1 < argc) {
      negative = "-*" + e2e::Narrow(argv[++i]) + "*";
    } else if (arg == L"--artifacts" && i + 1 < argc) {
      options.artifacts = argv[++i];
    } else if (arg.rfind(L"--gtest_", 0) == 0) {
      gtest_args.push_back(argv[i]);
    } else if (arg.rfind(L"--", 0) == 0 || !options.exe.empty()) {
      return Usage();
    } else {
      options.exe = arg;
    }
  }
  if (options.exe.empty() && !list) return Usage();
  if (!list && GetFileAttributesW(options.exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("no such program: %s\n", e2e::Narrow(options.exe).c_str());
    return 2;
  }
  e2e::SetOptions(options);
  const std::string filter = (positive.empty() ? "*" : positive) + negative;
  int gtest_argc = static_cast<int>(gtest_args.size());
  testing::InitGoogleTest(&gtest_argc, gtest_args.data());
  GTEST_FLAG_SET(filter, filter);
  GTEST_FLAG_SET(list_tests, list);
  testing::UnitTest::GetInstance()->listeners().Append(new ReportState);
  const int status = RUN_ALL_TESTS();
  if (!list && testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::printf("no scenario matches %s\n", filter.c_str());
    return 2;
  }
  return status;
}
