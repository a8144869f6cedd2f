/*
 * Stores accounts and the courses granted to them. Every account read selects kColumns and decodes
 * it with read_user, which turns the comma-joined grant ids into the sorted mat vector. A
 * search_key column holds the folded username, email and names joined by newlines; insert_user
 * computes it, set_email rebuilds it from the stored row, and list_users matches search text
 * inside it. Toggles flip a flag or a grant row and answer the state that results.
 */
#include "store/users.hpp"

#include <algorithm>

#include "util/text.hpp"

namespace tizavel::store {

namespace {

// The last column gathers the account's granted course ids into one comma-separated string, or
// NULL when there are none.
const std::string kColumns =
    "u.id, u.username, u.email, u.nombre, u.apellido, u.password_hash, u.is_active, u.is_staff, "
    "u.email_verificado, u.created, "
    "(SELECT group_concat(uc.course_id) FROM user_courses uc WHERE uc.user_id = u.id)";

User read_user(const Statement& st) {
  User u;
  u.id = st.int64(0);
  u.username = st.text(1);
  u.email = st.text(2);
  u.nombre = st.text(3);
  u.apellido = st.text(4);
  u.password_hash = st.text(5);
  u.is_active = st.boolean(6);
  u.is_staff = st.boolean(7);
  u.email_verificado = st.boolean(8);
  u.created = st.int64(9);
  // NULL means no grants; pieces that parse_id rejects are skipped, and sorting gives ascending
  // order whatever order group_concat used, e.g. "7,3" gives {3, 7}.
  if (!st.is_null(10)) {
    for (const auto& piece : text::split(st.text(10), ',')) {
      if (auto id = text::parse_id(piece)) u.mat.push_back(*id);
    }
    std::sort(u.mat.begin(), u.mat.end());
  }
  return u;
}

// where must hold exactly one ? for the value; it is pasted into the SQL text, and both callers
// here pass fixed clauses.
std::optional<User> find_one(Connection& c, const std::string& where, std::string_view value) {
  auto st = c.prepare("SELECT " + kColumns + " FROM users u WHERE " + where);
  st.bind(1, value);
  if (!st.step()) return std::nullopt;
  return read_user(st);
}

void refresh_search_key(Connection& c, std::int64_t id) {
  auto st = c.prepare("SELECT username, email, nombre, apellido FROM users WHERE id = ?");
  st.bind(1, id);
  // No such account: the key is left as is.
  if (!st.step()) return;
  auto key = user_search_key(st.text(0), st.text(1), st.text(2), st.text(3));
  // Rebuilt from the stored columns, so the key matches the row after the change.
  c.prepare("UPDATE users SET search_key = ? WHERE id = ?").bind_all(key, id).run();
}

}  // namespace

std::string user_search_key(const std::string& username, const std::string& email,
                            const std::string& nombre, const std::string& apellido) {
  // The separator cannot occur in a folded search term taken from one line.
  return text::fold(username) + "\n" + text::fold(email) + "\n" + text::fold(nombre) + "\n" +
         text::fold(apellido);
}

std::optional<User> find_user(Connection& c, std::int64_t id) {
  auto st = c.prepare("SELECT " + kColumns + " FROM users u WHERE u.id = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return read_user(st);
}

std::optional<User> find_user_by_username(Connection& c, std::string_view username) {
  return find_one(c, "u.username = ?", username);
}

std::optional<User> find_user_by_email(Connection& c, std::string_view email) {
  return find_one(c, "u.email = ?", email);
}

bool username_taken(Connection& c, std::string_view username) {
  auto st = c.prepare("SELECT 1 FROM users WHERE username = ?");
  st.bind(1, username);
  return st.step();
}

bool email_taken(Connection& c, std::string_view email, std::int64_t except_id) {
  // id <> except_id leaves the given account out, so an account keeping its own address is not
  // reported as taken.
  auto st = c.prepare("SELECT 1 FROM users WHERE email = ? AND id <> ?");
  st.bind(1, email).bind(2, except_id);
  return st.step();
}

std::int64_t insert_user(Connection& c, const NewUser& u, std::int64_t now) {
  c.prepare(
       "INSERT INTO users (username, email, nombre, apellido, password_hash, is_active, "
       "is_staff, email_verificado, created, search_key) VALUES (?,?,?,?,?,?,?,?,?,?)")
      .bind_all(u.username, u.email, u.nombre, u.apellido, u.password_hash, u.is_active, u.is_staff,
                u.email_verificado, now, user_search_key(u.username, u.email, u.nombre, u.apellido))
      .run();
  return c.last_insert_id();
}

void set_password_hash(Connection& c, std::int64_t id, const std::string& hash) {
  c.prepare("UPDATE users SET password_hash = ? WHERE id = ?").bind_all(hash, id).run();
}

void set_email(Connection& c, std::int64_t id, const std::string& email) {
  // A new address clears verification, then the search key is rebuilt because it includes the
  // email.
  c.prepare("UPDATE users SET email = ?, email_verificado = 0 WHERE id = ?")
      .bind_all(email, id)
      .run();
  refresh_search_key(c, id);
}

void set_email_verified(Connection& c, std::int64_t id) {
  c.prepare("UPDATE users SET email_verificado = 1 WHERE id = ?").bind_all(id).run();
}

std::optional<bool> toggle_active(Connection& c, std::int64_t id) {
  auto st =
      c.prepare("UPDATE users SET is_active = 1 - is_active WHERE id = ? RETURNING is_active");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  bool active = st.boolean(0);
  while (st.step()) {
  }
  return active;
}

int set_active_non_staff(Connection& c, bool active) {
  // is_active <> ? skips accounts already in the wanted state, so the answer counts real changes
  // only.
  return c.prepare("UPDATE users SET is_active = ? WHERE is_staff = 0 AND is_active <> ?")
      .bind_all(active, active)
      .run();
}

bool all_non_staff_inactive(Connection& c) {
  // Both EXISTS terms are 0 or 1 and AND combines them, so one row always comes back; with no
  // non-staff accounts the answer is false.
  auto st = c.prepare(
      "SELECT EXISTS (SELECT 1 FROM users WHERE is_staff = 0) "
      "AND NOT EXISTS (SELECT 1 FROM users WHERE is_staff = 0 AND is_active = 1)");
  st.step();
  return st.boolean(0);
}

bool delete_user(Connection& c, std::int64_t id) {
  return c.prepare("DELETE FROM users WHERE id = ?").bind_all(id).run() > 0;
}

std::vector<User> list_users(Connection& c, const UserFilter& f) {
  std::string sql = "SELECT " + kColumns + " FROM users u WHERE 1";
  if (f.text) {
    // Substring match of the folded text against each search_key; INDEXED BY makes the query use
    // the users_search_key index.
    sql +=
        " AND u.id IN (SELECT s.id FROM users s INDEXED BY users_search_key "
        "WHERE instr(s.search_key, ?1) > 0)";
  }
  // Numbered parameters ?1 to ?4 keep fixed positions, so each bind below matches its clause
  // whichever filters are set.
  if (f.created_from) sql += " AND u.created >= ?2";
  if (f.created_before) sql += " AND u.created < ?3";
  if (f.any_course) {
    sql +=
        " AND EXISTS (SELECT 1 FROM user_courses uc WHERE uc.user_id = u.id AND "
        "uc.course_id IN (SELECT value FROM json_each(?4)))";
  }
  sql += " ORDER BY u.id";
  auto st = c.prepare(sql);
  if (f.text) st.bind(1, *f.text);
  if (f.created_from) st.bind(2, *f.created_from);
  if (f.created_before) st.bind(3, *f.created_before);
  if (f.any_course) {
    // The course ids go in as a JSON array that json_each expands; {3, 7} becomes "[3,7]", and an
    // empty list gives "[]", which matches no account.
    std::string ids = "[";
    for (std::size_t i = 0; i < f.any_course->size(); ++i) {
      if (i) ids += ',';
      ids += std::to_string((*f.any_course)[i]);
    }
    ids += ']';
    st.bind(4, ids);
  }
  std::vector<User> users;
  while (st.step()) users.push_back(read_user(st));
  return users;
}

bool toggle_course_grant(Connection& c, std::int64_t user_id, std::int64_t course_id,
                         std::int64_t now) {
  // Deleting first decides the toggle: a removed row means the grant existed and is now withdrawn.
  int removed = c.prepare("DELETE FROM user_courses WHERE user_id = ? AND course_id = ?")
                    .bind_all(user_id, course_id)
                    .run();
  if (removed > 0) return false;
  // Otherwise there was no grant, so one is inserted with the grant time.
  c.prepare("INSERT INTO user_courses (user_id, course_id, granted) VALUES (?,?,?)")
      .bind_all(user_id, course_id, now)
      .run();
  return true;
}

}  // namespace tizavel::store
