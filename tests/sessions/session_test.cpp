// Random user sessions: a fixed set of seeds, each a session of up to 200 actions with the
// window's rules checked after every action (session.cpp runs one: the actions in actions.h,
// the rules in rules.h, the printed replay in replay.h).
//
// Replay one seed, printing every action, what it showed and the window after it:
//   QUILLET_SESSION_SEED=17 build/linux/tests/sessions/sessions_test
// More sessions: QUILLET_SESSION_COUNT=100000 (seeds from 1); longer ones:
// QUILLET_SESSION_ACTIONS=1000.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "session.h"
#include "support/dice.h"

namespace {

using support::FromEnvironment;

std::string ThisProgram() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

TEST(Sessions, KeepTheWindowsRules) {
  const int actions = static_cast<int>(FromEnvironment("QUILLET_SESSION_ACTIONS", 200));
  if (const std::uint64_t seed = FromEnvironment("QUILLET_SESSION_SEED", 0); seed != 0) {
    std::cout << "session seed " << seed << ", up to " << actions << " actions\n";
    EXPECT_EQ(RunSession(seed, actions, /*verbose=*/true).failure, "") << "seed " << seed;
    return;
  }
  const std::uint64_t count = FromEnvironment("QUILLET_SESSION_COUNT", 400);
  std::cout << "sessions of seeds 1 to " << count << ", up to " << actions << " actions each\n";
  int failed = 0, ended_from_report = 0;
  std::uint64_t actions_done = 0;
  for (std::uint64_t seed = 1; seed <= count && failed < 10; ++seed) {
    const SessionResult r = RunSession(seed, actions, /*verbose=*/false);
    actions_done += static_cast<std::uint64_t>(r.actions_done);
    ended_from_report += r.ended_from_report;
    if (!r.failure.empty()) {
      ++failed;
      ADD_FAILURE() << "session seed " << seed << ": " << r.failure
                    << "\n  replay: QUILLET_SESSION_SEED=" << seed << " " << ThisProgram();
    }
  }
  std::cout << actions_done << " actions; " << ended_from_report
            << " sessions ended from the error report\n";
  // Sessions cut short would check little: most of them must run their course.
  EXPECT_GT(actions_done, count * static_cast<std::uint64_t>(actions) / 2);
}

}  // namespace
