/*
 * Keeps the run's options in one file-local copy that SetOptions overwrites, and ends a scenario
 * with a fatal GoogleTest failure, then a throw.
 */
#include "check.h"

namespace e2e {
namespace {

Options g_options;

}  // namespace

void Abort(const char* file, int line, const std::string& what) {
  GTEST_MESSAGE_AT_(file, line, what.c_str(), ::testing::TestPartResult::kFatalFailure);
  throw ScenarioAborted{};
}

const Options& CurrentOptions() {
  return g_options;
}

void SetOptions(const Options& options) {
  g_options = options;
}

}  // namespace e2e
