// The schema, as an ordered list of migrations. A database records the last
// one applied in PRAGMA user_version; start-up applies the rest in order.
// Never edit a published migration: add a new one.

#include "store/database.hpp"

namespace tizavel::store {

// Answers every migration in rising version order; Database::migrate applies those above the
// file's user_version and takes the last entry's version as the newest one known.
const std::vector<Migration>& migrations() {
  // Built once on the first call and kept for the process. Version 1 creates the users, sessions,
  // refresh token, code, log, policy and course tables. Removing a user or course there cascades
  // to its dependent rows once foreign keys are on, and user names and e-mails are unique
  // regardless of ASCII case. Version 2 indexes the folded search key. Version 3 adds episodes and
  // reviews: a review holds 1 to 10 half stars, each user may write one per course, and an index
  // is shaped for the sum and count of published ratings.
  static const std::vector<Migration> all = {
      {1, R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL COLLATE NOCASE UNIQUE,
  email TEXT NOT NULL COLLATE NOCASE UNIQUE,
  nombre TEXT NOT NULL DEFAULT '',
  apellido TEXT NOT NULL DEFAULT '',
  password_hash TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1,
  is_staff INTEGER NOT NULL DEFAULT 0,
  email_verificado INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,          -- seconds since 1970, UTC
  search_key TEXT NOT NULL           -- folded user name, e-mail and names
);
CREATE INDEX users_created ON users(created);

CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX sessions_user ON sessions(user_id);

CREATE TABLE refresh_tokens (
  jti TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  first_used_at INTEGER
);
CREATE INDEX refresh_tokens_session ON refresh_tokens(session_id);
CREATE INDEX refresh_tokens_expiry ON refresh_tokens(expires_at);

CREATE TABLE codes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('verify', 'recover')),
  email TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  created INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  consumed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX codes_user ON codes(user_id, purpose, id);

CREATE TABLE activity_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_ms INTEGER NOT NULL,
  data TEXT NOT NULL
);
CREATE INDEX activity_log_user ON activity_log(user_id, id);

CREATE TABLE policies (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  titulo TEXT NOT NULL,
  created INTEGER NOT NULL
);

CREATE TABLE policy_items (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  policy_id INTEGER NOT NULL REFERENCES policies(id) ON DELETE CASCADE,
  texto TEXT NOT NULL,
  created INTEGER NOT NULL
);
CREATE INDEX policy_items_policy ON policy_items(policy_id, id);

CREATE TABLE courses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  titulo TEXT NOT NULL,
  autor TEXT NOT NULL DEFAULT '',
  duracion TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  image TEXT NOT NULL DEFAULT '',
  crear_review_id INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL
);

CREATE TABLE user_courses (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  granted INTEGER NOT NULL,
  PRIMARY KEY (user_id, course_id)
) WITHOUT ROWID;
CREATE INDEX user_courses_course ON user_courses(course_id, user_id);
)sql"},
      // The text search scans this narrow index instead of the whole table.
      {2, R"sql(
CREATE INDEX users_search_key ON users(search_key);
)sql"},
      // Classes with their five document slots, and reviews. Files are
      // stored as their public paths ("/media/<name>"); '' is an empty slot.
      {3, R"sql(
CREATE TABLE episodes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  titulo TEXT NOT NULL,
  modulo TEXT NOT NULL DEFAULT '',
  url TEXT NOT NULL DEFAULT '',
  pdf TEXT NOT NULL DEFAULT '',
  pdf1 TEXT NOT NULL DEFAULT '',
  pdf2 TEXT NOT NULL DEFAULT '',
  pdf3 TEXT NOT NULL DEFAULT '',
  pdf4 TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL
);
CREATE INDEX episodes_course ON episodes(course_id, id);

CREATE TABLE reviews (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  half_stars INTEGER NOT NULL CHECK (half_stars BETWEEN 1 AND 10),  -- rating × 2
  allowed INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  UNIQUE (course_id, user_id)
);
CREATE INDEX reviews_user ON reviews(user_id);
CREATE INDEX reviews_published ON reviews(course_id, allowed, half_stars);
)sql"},
  };
  // Callers hold a reference to this single static vector, which lives until the process ends.
  return all;
}

}  // namespace tizavel::store
