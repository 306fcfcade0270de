// GoogleTest's injection point for a platform's own pieces (see its custom/README.md), for the
// MinGW-w64 compilers with the win32 thread model, whose standard library has no std::mutex.
// GoogleTest makes its Notification of one; here it is a flag. GoogleTest uses it only to start
// threads of its own tests, which the contract never does; its locks are Windows' own.
#ifndef QUILLET_GTEST_CUSTOM_PORT_H_
#define QUILLET_GTEST_CUSTOM_PORT_H_

#include <atomic>

namespace testing::internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace testing::internal

#define GTEST_HAS_NOTIFICATION_ 1

#endif  // QUILLET_GTEST_CUSTOM_PORT_H_
