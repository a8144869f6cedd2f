/*
 * Keeps sign-in sessions and the refresh tokens issued in them. A session is created first, then
 * tokens are inserted under its id; find_refresh joins a token to its session so one lookup gives
 * the user, expiry, first use and whether the session is revoked. Marking use and revoking only
 * set a timestamp that is still null, so repeated calls keep the first time. prune_sessions drops
 * expired tokens, then sessions left with no token.
 */
#include "store/sessions.hpp"

namespace tizavel::store {

void create_session(Connection& c, const std::string& sid, std::int64_t user_id, std::int64_t now) {
  c.prepare("INSERT INTO sessions (id, user_id, created) VALUES (?,?,?)")
      .bind_all(sid, user_id, now)
      .run();
}

void insert_refresh(Connection& c, const std::string& jti, const std::string& sid,
                    std::int64_t expires_at) {
  c.prepare("INSERT INTO refresh_tokens (jti, session_id, expires_at) VALUES (?,?,?)")
      .bind_all(jti, sid, expires_at)
      .run();
}

std::optional<RefreshRecord> find_refresh(Connection& c, const std::string& jti) {
  auto st = c.prepare(
      "SELECT r.session_id, s.user_id, r.expires_at, r.first_used_at, s.revoked_at IS NOT NULL "
      "FROM refresh_tokens r JOIN sessions s ON s.id = r.session_id WHERE r.jti = ?");
  st.bind(1, jti);
  if (!st.step()) return std::nullopt;
  RefreshRecord r;
  r.session_id = st.text(0);
  r.user_id = st.int64(1);
  r.expires_at = st.int64(2);
  // first_used_at stays nullopt while the token has not been used.
  if (!st.is_null(3)) r.first_used_at = st.int64(3);
  // The query turns revoked_at into a 0 or 1 flag.
  r.session_revoked = st.boolean(4);
  return r;
}

void mark_refresh_used(Connection& c, const std::string& jti, std::int64_t now) {
  c.prepare("UPDATE refresh_tokens SET first_used_at = ? WHERE jti = ? AND first_used_at IS NULL")
      .bind_all(now, jti)
      .run();
}

bool revoke_session(Connection& c, const std::string& sid, std::int64_t now) {
  // A session already revoked or unknown changes no row and answers false.
  return c.prepare("UPDATE sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL")
             .bind_all(now, sid)
             .run() > 0;
}

void revoke_other_sessions(Connection& c, std::int64_t user_id, const std::string& keep_sid,
                           std::int64_t now) {
  c.prepare(
       "UPDATE sessions SET revoked_at = ? WHERE user_id = ? AND id <> ? AND revoked_at IS NULL")
      .bind_all(now, user_id, keep_sid)
      .run();
}

void prune_sessions(Connection& c, std::int64_t now) {
  // Tokens go first, so a session whose last token just expired is removed by the second
  // statement.
  c.prepare("DELETE FROM refresh_tokens WHERE expires_at < ?").bind_all(now).run();
  c.prepare(
       "DELETE FROM sessions WHERE NOT EXISTS "
       "(SELECT 1 FROM refresh_tokens r WHERE r.session_id = sessions.id)")
      .run();
}

}  // namespace tizavel::store
