// Random user sessions, on the headless backend or a real one: a seeded stream of the user's
// actions (typing any character, keys, clicks on the fields and boxes, pastes, leaving the window
// and coming back, message boxes answered every way they can be), with the window's rules checked
// after every action. A seed always gives the same session.
#pragma once

#include <cstdint>
#include <string>

#include "contract_user.h"

struct SessionResult {
  int actions_done = 0;
  // The user ended the program from the error report (Cancel, Escape or its close button).
  bool ended_from_report = false;
  // The first rule that did not hold, with the action that broke it; empty when all held.
  std::string failure;
};

// Runs one session of up to `actions` actions on the program, started afresh on user's backend,
// then closes the window. With verbose, prints every action and what it showed.
SessionResult RunSession(SessionUser& user, std::uint64_t seed, int actions, bool verbose);
