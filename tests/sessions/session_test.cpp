// Random user sessions: a fixed set of seeds, each a session of up to a few hundred actions with
// the window's rules checked after every action (session.cpp runs one: the actions in
// actions.h, the rules in rules.h, the printed replay in replay.h), on the backend that the
// test binary names in SessionBackend(): the headless one in sessions_test
// (headless_sessions.cpp), Win32 with real input under wine in sessions_win32_test.exe
// (tests/win32/win32_sessions.cpp).
//
// Replay one seed, printing every action, what it showed and the window after it:
//   QUILLET_SESSION_SEED=17 build/linux/tests/sessions/sessions_test
// More sessions: QUILLET_SESSION_COUNT=100000 (seeds from 1); longer ones:
// QUILLET_SESSION_ACTIONS=1000.
#include "session_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>

#include "session.h"
#include "support/dice.h"

namespace {

using support::FromEnvironment;

TEST(Sessions, KeepTheWindowsRules) {
  const SessionBackendInfo backend = SessionBackend();
  const int actions = static_cast<int>(FromEnvironment("QUILLET_SESSION_ACTIONS", backend.actions));
  if (const std::uint64_t seed = FromEnvironment("QUILLET_SESSION_SEED", 0); seed != 0) {
    std::cout << backend.name << " session seed " << seed << ", up to " << actions << " actions\n";
    const auto user = backend.make();
    EXPECT_EQ(RunSession(*user, seed, actions, /*verbose=*/true).failure, "") << "seed " << seed;
    return;
  }
  const std::uint64_t count = FromEnvironment("QUILLET_SESSION_COUNT", backend.count);
  std::cout << backend.name << " sessions of seeds 1 to " << count << ", up to " << actions
            << " actions each\n";
  int failed = 0, ended_from_report = 0;
  std::uint64_t actions_done = 0;
  for (std::uint64_t seed = 1; seed <= count && failed < 10; ++seed) {
    if (backend.each_seed_said) std::cout << "session seed " << seed << std::endl;
    const auto user = backend.make();
    const SessionResult r = RunSession(*user, seed, actions, /*verbose=*/false);
    actions_done += static_cast<std::uint64_t>(r.actions_done);
    ended_from_report += r.ended_from_report;
    if (!r.failure.empty()) {
      ++failed;
      ADD_FAILURE() << "session seed " << seed << ": " << r.failure
                    << "\n  replay: QUILLET_SESSION_SEED=" << seed << " " << backend.replay;
    }
  }
  std::cout << actions_done << " actions; " << ended_from_report
            << " sessions ended from the error report\n";
  // Sessions cut short would check little: most of them must run their course.
  EXPECT_GT(actions_done, count * static_cast<std::uint64_t>(actions) / 2);
}

}  // namespace
