// GoogleTest's Notification for the Windows build. GoogleTest's own is made
// of std::mutex and std::condition_variable, which the win32 thread model's
// libstdc++ (GCC 12) does not have; GoogleTest takes this one instead
// (GTEST_HAS_NOTIFICATION_). Only GoogleTest's thread helper waits on it,
// which our single-threaded tests never start, so a spin is enough.
#ifndef QUORNE_GTEST_NOTIFICATION_H
#define QUORNE_GTEST_NOTIFICATION_H

#include <atomic>

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : notified_(false) {}
  Notification(const Notification &) = delete;
  Notification &operator=(const Notification &) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing

#endif
