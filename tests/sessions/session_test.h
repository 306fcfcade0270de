// Where the random sessions of session_test.cpp run: given by the file of the backend that the
// test binary is built for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "contract_user.h"

struct SessionBackendInfo {
  std::string name;
  // A user, and with it the backend, for one session.
  std::function<std::unique_ptr<SessionUser>()> make;
  // Actions per session and sessions per run, unless the environment says otherwise.
  std::uint64_t actions = 0;
  std::uint64_t count = 0;
  // The command that replays one seed, after QUILLET_SESSION_SEED=N.
  std::string replay;
  // Each seed is printed as its session starts (where sessions are slow enough to watch).
  bool each_seed_said = false;
};

SessionBackendInfo SessionBackend();
