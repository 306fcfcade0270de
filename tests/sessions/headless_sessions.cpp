// The random sessions on the headless backend: 400 seeds of 200 actions, a few seconds.
#include <filesystem>
#include <memory>

#include "headless_user.h"
#include "session_test.h"

SessionBackendInfo SessionBackend() {
  std::error_code error;
  return {.name = "headless",
          .make = [] { return std::make_unique<contract::HeadlessUser>(); },
          .actions = 200,
          .count = 400,
          .replay = std::filesystem::read_symlink("/proc/self/exe", error).string()};
}
