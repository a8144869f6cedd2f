/*
 * Declares the per-user activity log entry and its append and list calls.
 */
#pragma once
// Each account's activity log.

#include <cstdint>
#include <string>
#include <vector>

#include "store/database.hpp"

namespace tizavel::store {

struct LogEntry {
  std::int64_t id = 0;
  // In milliseconds, taken from append_log's now_ms.
  std::int64_t created_ms = 0;
  std::string data;
};

void append_log(Connection& c, std::int64_t user_id, std::int64_t now_ms, const std::string& data);
// Newest first.
std::vector<LogEntry> list_log(Connection& c, std::int64_t user_id);

}  // namespace tizavel::store
