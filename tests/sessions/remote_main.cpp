// sessions_remote: one random session over a real window, the runner's (remote.h) on stdin and
// stdout; the replay and the verdict on stderr. Exit status 0 when every rule held.
//
//   QUILLET_SESSION_SEED   the session's seed (1 unless set)
//   QUILLET_SESSION_ACTIONS   its length (300 unless set)
#include <cstdint>
#include <iostream>

#include "remote.h"
#include "support/dice.h"

int main() {
  const std::uint64_t seed = support::FromEnvironment("QUILLET_SESSION_SEED", 1);
  const int actions = static_cast<int>(support::FromEnvironment("QUILLET_SESSION_ACTIONS", 300));
  std::cerr << "session seed " << seed << ", up to " << actions
            << " actions (replay with QUILLET_SESSION_SEED=" << seed << ")\n";
  const SessionResult r = RunRemoteSession(seed, actions, std::cin, std::cout, std::cerr);
  if (!r.failure.empty()) {
    std::cerr << "FAILED: session seed " << seed << ": " << r.failure << "\n";
    return 1;
  }
  std::cerr << r.actions_done << " actions, every rule held"
            << (r.ended_from_report ? "; ended from the error report" : "") << "\n";
  return 0;
}
