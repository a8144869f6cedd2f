#pragma once
// Counts recent failures per key (an account, an address) in a sliding
// window. Kept in memory: a restart forgets them.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tizavel::auth {

class FailureLimiter {
 public:
  FailureLimiter(int max_failures, std::int64_t window_s);

  // True while the key has max_failures failures within the window.
  bool blocked(const std::string& key, std::int64_t now);
  void record_failure(const std::string& key, std::int64_t now);
  void reset(const std::string& key);

 private:
  void prune_locked(std::int64_t now);

  int max_failures_;
  std::int64_t window_s_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<std::int64_t>> failures_;
};

}  // namespace tizavel::auth
