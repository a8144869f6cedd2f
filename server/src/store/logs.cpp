/*
 * Appends and lists the rows of a user's activity log, with ids rising on each insert.
 */
#include "store/logs.hpp"

namespace tizavel::store {

void append_log(Connection& c, std::int64_t user_id, std::int64_t now_ms, const std::string& data) {
  c.prepare("INSERT INTO activity_log (user_id, created_ms, data) VALUES (?,?,?)")
      .bind_all(user_id, now_ms, data)
      .run();
}

// Descending id gives newest first by insertion order, not by created_ms.
std::vector<LogEntry> list_log(Connection& c, std::int64_t user_id) {
  auto st =
      c.prepare("SELECT id, created_ms, data FROM activity_log WHERE user_id = ? ORDER BY id DESC");
  st.bind(1, user_id);
  std::vector<LogEntry> out;
  while (st.step()) out.push_back({st.int64(0), st.int64(1), st.text(2)});
  return out;
}

}  // namespace tizavel::store
