/*
 * Keeps a listener count for each (holder, target) pair in an ordered map, so that finding holders
 * scans every entry and dropping a document erases every pair it holds.
 */
#include "core/close_listeners.hpp"

namespace tizavel {

void CloseListeners::set(std::string_view holder, std::string_view target, int count) {
  std::pair<std::string, std::string> key{holder, target};
  if (count > 0) {
    counts_[std::move(key)] = count;
  } else {
    // A count of zero or less erases the pair, so holders_for never reports a holder that has
    // stopped listening.
    counts_.erase(key);
  }
}

void CloseListeners::drop_document(std::string_view holder) {
  std::erase_if(counts_, [&](const auto& entry) { return entry.first.first == holder; });
}

std::vector<std::string> CloseListeners::holders_for(std::string_view target) const {
  std::vector<std::string> holders;
  for (const auto& [key, count] : counts_) {
    if (key.second == target) holders.push_back(key.first);
  }
  return holders;
}

}  // namespace tizavel
