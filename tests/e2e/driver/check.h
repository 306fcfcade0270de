// The end-to-end scenarios on GoogleTest: each a test of its own (SCENARIO), given the path of
// the program under test, with GoogleTest's EXPECT_* and ASSERT_* and SCOPED_TRACE.
//
// A helper that cannot go on (no window, no message box where one must come) ends the whole
// scenario, not only itself, with REQUIRE_TRUE or Abort: a fatal failure, then out.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace e2e {

// A value as the failure messages show it: strings quoted, with their blanks and line breaks
// escaped so that they are visible.
template <class T>
std::string Show(const T& value) {
  return ::testing::PrintToString(value);
}

// Thrown by Abort to leave the scenario; its test catches it.
struct ScenarioAborted : std::exception {
  const char* what() const noexcept override { return "the scenario stopped at a failure"; }
};

// Records a fatal failure at file:line and leaves the scenario.
[[noreturn]] void Abort(const char* file, int line, const std::string& what);

struct Options {
  std::wstring exe;
  std::wstring artifacts;  // where a failing scenario leaves its screenshot; empty: none
};
const Options& CurrentOptions();
void SetOptions(const Options& options);

}  // namespace e2e

#define REQUIRE_TRUE(cond) ((cond) ? (void)0 : ::e2e::Abort(__FILE__, __LINE__, "required: " #cond))

// A scenario: a test of the suite E2E, whose body gets the program's path as `exe`.
#define SCENARIO(name)                        \
  static void name(const std::wstring& exe);  \
  TEST(E2E, name) {                           \
    try {                                     \
      name(::e2e::CurrentOptions().exe);      \
    } catch (const ::e2e::ScenarioAborted&) { \
    }                                         \
  }                                           \
  static void name([[maybe_unused]] const std::wstring& exe)
