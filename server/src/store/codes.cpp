/*
 * Stores mailed one-time codes by user and purpose. insert_code retires the live ones and adds a
 * new row, latest_code reads the newest live row, and record_wrong_attempt or consume_code retire
 * it. codes_sent_since counts recent sends, and prune_codes deletes old rows.
 */
#include "store/codes.hpp"

namespace tizavel::store {

namespace {
const char* name(CodePurpose p) { return p == CodePurpose::Verify ? "verify" : "recover"; }
}  // namespace

void insert_code(Connection& c, std::int64_t user_id, CodePurpose purpose, const std::string& email,
                 const std::string& code_hash, std::int64_t now, std::int64_t expires_at) {
  // Retiring first leaves the row inserted next as the only live code for this user and purpose.
  c.prepare("UPDATE codes SET consumed = 1 WHERE user_id = ? AND purpose = ? AND consumed = 0")
      .bind_all(user_id, name(purpose))
      .run();
  c.prepare(
       "INSERT INTO codes (user_id, purpose, email, code_hash, created, expires_at) "
       "VALUES (?,?,?,?,?,?)")
      .bind_all(user_id, name(purpose), email, code_hash, now, expires_at)
      .run();
}

// Expiry is not filtered here, so an expired but unconsumed row can be returned; the caller
// compares expires_at with its clock.
std::optional<CodeRecord> latest_code(Connection& c, std::int64_t user_id, CodePurpose purpose) {
  auto st = c.prepare(
      "SELECT id, user_id, email, code_hash, expires_at, attempts FROM codes "
      "WHERE user_id = ? AND purpose = ? AND consumed = 0 ORDER BY id DESC LIMIT 1");
  st.bind_all(user_id, name(purpose));
  if (!st.step()) return std::nullopt;
  CodeRecord r;
  r.id = st.int64(0);
  r.user_id = st.int64(1);
  r.email = st.text(2);
  r.code_hash = st.text(3);
  r.expires_at = st.int64(4);
  r.attempts = static_cast<int>(st.int64(5));
  return r;
}

void record_wrong_attempt(Connection& c, std::int64_t code_id, int max_attempts) {
  // SQLite evaluates both assignments against the old row: with max_attempts 5 and attempts 4,
  // attempts becomes 5 and consumed becomes 1.
  c.prepare("UPDATE codes SET attempts = attempts + 1, consumed = (attempts + 1 >= ?) WHERE id = ?")
      .bind_all(max_attempts, code_id)
      .run();
}

void consume_code(Connection& c, std::int64_t code_id) {
  c.prepare("UPDATE codes SET consumed = 1 WHERE id = ?").bind_all(code_id).run();
}

int codes_sent_since(Connection& c, std::int64_t user_id, std::int64_t since) {
  auto st = c.prepare("SELECT count(*) FROM codes WHERE user_id = ? AND created >= ?");
  st.bind_all(user_id, since);
  st.step();
  return static_cast<int>(st.int64(0));
}

void prune_codes(Connection& c, std::int64_t before) {
  c.prepare("DELETE FROM codes WHERE expires_at < ? AND created < ?")
      .bind_all(before, before)
      .run();
}

}  // namespace tizavel::store
