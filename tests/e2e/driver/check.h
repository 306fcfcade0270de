// A small assertion and scenario registry for the end-to-end driver.
//
// EXPECT_* records a failure and goes on; REQUIRE_* records it and ends the current scenario.
// Every check prints what it compared, with the trace of SCOPE lines that lead to it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace e2e {

// Values are printed the same way whatever their type: strings quoted with \r, \n, \t and
// non-ASCII characters escaped, so that the difference in blanks or line breaks is visible.
std::string Show(const std::string& s);
std::string Show(const std::wstring& s);
std::string Show(const char* s);
std::string Show(const wchar_t* s);
std::string Show(bool b);
std::string Show(long long n);
std::string Show(unsigned long long n);
inline std::string Show(int n) {
  return Show(static_cast<long long>(n));
}
inline std::string Show(long n) {
  return Show(static_cast<long long>(n));
}
inline std::string Show(unsigned n) {
  return Show(static_cast<unsigned long long>(n));
}
inline std::string Show(unsigned long n) {
  return Show(static_cast<unsigned long long>(n));
}
template <typename T>
std::string Show(const std::vector<T>& v) {
  std::string out = "{";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Show(v[i]);
  return out + "}";
}

// Thrown by REQUIRE to leave the scenario; the runner catches it.
struct ScenarioAborted : std::exception {};

void Fail(const char* file, int line, const std::string& what);
[[noreturn]] void FailAndAbort(const char* file, int line, const std::string& what);

// Adds a line to the context printed with every failure while it is alive.
class Scope {
 public:
  explicit Scope(std::string what);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Scenario registry. A scenario gets the path of the program under test.
using ScenarioFn = void (*)(const std::wstring& exe);
struct Registrar {
  Registrar(const char* name, ScenarioFn fn);
};

struct Options {
  std::wstring exe;
  std::string filter;      // substring of the scenario names to run; empty runs all
  std::string exclude;     // substring of the scenario names not to run; empty skips none
  std::wstring artifacts;  // where a failing scenario leaves its screenshot; empty: none
  bool list = false;
};
const Options& CurrentOptions();

// Called at the first failure of a scenario, while the program is still in the state that
// failed: it prints what the window looks like and keeps a screenshot.
using FailureHook = void (*)();
void SetFailureHook(FailureHook hook);
const std::string& CurrentScenario();

// Runs the registered scenarios; returns the process exit code (0 only if all passed).
int RunScenarios(const Options& options);

namespace detail {
template <typename A, typename B>
std::string Compare(const char* a_text, const char* b_text, const A& a, const B& b) {
  return std::string(a_text) + " == " + b_text + "\n      actual: " + Show(a) +
         "\n    expected: " + Show(b);
}
}  // namespace detail

}  // namespace e2e

#define E2E_CONCAT2(a, b) a##b
#define E2E_CONCAT(a, b) E2E_CONCAT2(a, b)

#define SCENARIO(name)                                                     \
  static void name(const std::wstring& exe);                               \
  static const ::e2e::Registrar E2E_CONCAT(registrar_, name)(#name, name); \
  static void name([[maybe_unused]] const std::wstring& exe)

#define SCOPE(what) const ::e2e::Scope E2E_CONCAT(scope_, __LINE__)(what)

#define EXPECT_TRUE(cond) \
  ((cond) ? (void)0 : ::e2e::Fail(__FILE__, __LINE__, "expected true: " #cond))
#define EXPECT_FALSE(cond) \
  (!(cond) ? (void)0 : ::e2e::Fail(__FILE__, __LINE__, "expected false: " #cond))
#define REQUIRE_TRUE(cond) \
  ((cond) ? (void)0 : ::e2e::FailAndAbort(__FILE__, __LINE__, "required: " #cond))
#define EXPECT_EQ(a, b)                                                              \
  do {                                                                               \
    const auto& e2e_a = (a);                                                         \
    const auto& e2e_b = (b);                                                         \
    if (!(e2e_a == e2e_b))                                                           \
      ::e2e::Fail(__FILE__, __LINE__, ::e2e::detail::Compare(#a, #b, e2e_a, e2e_b)); \
  } while (0)
#define REQUIRE_EQ(a, b)                                                                     \
  do {                                                                                       \
    const auto& e2e_a = (a);                                                                 \
    const auto& e2e_b = (b);                                                                 \
    if (!(e2e_a == e2e_b))                                                                   \
      ::e2e::FailAndAbort(__FILE__, __LINE__, ::e2e::detail::Compare(#a, #b, e2e_a, e2e_b)); \
  } while (0)
