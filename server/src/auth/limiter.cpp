/*
 * Keeps, per key, a deque of failure times in ascending order, never longer than max_failures.
 * blocked() first drops entries that have left the window, then compares the count with the limit.
 * All access goes through one mutex. A limit of zero or less turns off both counting and blocking.
 */
#include "auth/limiter.hpp"

namespace tizavel::auth {

namespace {
// Above this many keys, record_failure first removes keys whose newest failure has left the
// window.
constexpr std::size_t kPruneAbove = 10000;
}

FailureLimiter::FailureLimiter(int max_failures, std::int64_t window_s)
    : max_failures_(max_failures), window_s_(window_s) {}

// A failure exactly window_s old has already expired: with a 900 s window, failures at 100 and 200
// are both dropped at now = 1100.
bool FailureLimiter::blocked(const std::string& key, std::int64_t now) {
  if (max_failures_ <= 0) return false;
  std::lock_guard lock(mutex_);
  auto it = failures_.find(key);
  if (it == failures_.end()) return false;
  auto& times = it->second;
  while (!times.empty() && times.front() <= now - window_s_) times.pop_front();
  return static_cast<int>(times.size()) >= max_failures_;
}

void FailureLimiter::record_failure(const std::string& key, std::int64_t now) {
  if (max_failures_ <= 0) return;
  std::lock_guard lock(mutex_);
  if (failures_.size() > kPruneAbove) prune_locked(now);
  auto& times = failures_[key];
  times.push_back(now);
  // Only the last max_failures matter for the decision.
  while (static_cast<int>(times.size()) > max_failures_) times.pop_front();
}

void FailureLimiter::reset(const std::string& key) {
  std::lock_guard lock(mutex_);
  failures_.erase(key);
}

void FailureLimiter::prune_locked(std::int64_t now) {
  for (auto it = failures_.begin(); it != failures_.end();) {
    if (it->second.empty() || it->second.back() <= now - window_s_) {
      it = failures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tizavel::auth
