/*
 * Stores course reviews and reads them back joined with the author's username and the course
 * title. Every read shares the kSelect query and read_review, whose column positions must match
 * each other. insert_review relies on a uniqueness conflict on (course_id, user_id) to refuse a
 * second review, and toggle_review flips the published flag in one statement that also returns the
 * new value.
 */
#include "store/reviews.hpp"

namespace tizavel::store {

namespace {

// Inner joins: a review whose user or course row is missing is not returned by any read.
const std::string kSelect =
    "SELECT r.id, r.course_id, r.user_id, u.username, c.titulo, r.content, r.half_stars, "
    "r.allowed, r.created FROM reviews r JOIN users u ON u.id = r.user_id "
    "JOIN courses c ON c.id = r.course_id";

// Column indexes follow kSelect's order; half_stars is read as 64 bits and narrowed to int.
Review read_review(const Statement& st) {
  return {st.int64(0),
          st.int64(1),
          st.int64(2),
          st.text(3),
          st.text(4),
          st.text(5),
          static_cast<int>(st.int64(6)),
          st.boolean(7),
          st.int64(8)};
}

}  // namespace

bool has_reviewed(Connection& c, std::int64_t user_id, std::int64_t course_id) {
  auto st = c.prepare("SELECT 1 FROM reviews WHERE course_id = ? AND user_id = ?");
  st.bind(1, course_id).bind(2, user_id);
  return st.step();
}

std::optional<std::int64_t> insert_review(Connection& c, std::int64_t user_id,
                                          std::int64_t course_id, const std::string& content,
                                          int half_stars, bool allowed, std::int64_t now) {
  int added =
      c.prepare(
           "INSERT INTO reviews (course_id, user_id, content, half_stars, allowed, created) "
           "VALUES (?,?,?,?,?,?) ON CONFLICT (course_id, user_id) DO NOTHING")
          .bind_all(course_id, user_id, content, half_stars, allowed, now)
          .run();
  // Zero rows added means the pair already had a review, so no id is read.
  if (added == 0) return std::nullopt;
  return c.last_insert_id();
}

std::optional<Review> find_review(Connection& c, std::int64_t id) {
  auto st = c.prepare(kSelect + " WHERE r.id = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return read_review(st);
}

std::vector<Review> list_reviews(Connection& c, const ReviewFilter& f) {
  // WHERE 1 lets each filter append an AND clause whether or not another filter came first.
  std::string sql = kSelect + " WHERE 1";
  // ?1 is a numbered parameter, bound below only when this clause is added.
  if (f.course_id) sql += " AND r.course_id = ?1";
  if (f.published_only) sql += " AND r.allowed = 1";
  sql += " ORDER BY r.id";
  auto st = c.prepare(sql);
  if (f.course_id) st.bind(1, *f.course_id);
  std::vector<Review> out;
  while (st.step()) out.push_back(read_review(st));
  return out;
}

std::optional<bool> toggle_review(Connection& c, std::int64_t id) {
  // 1 - allowed turns 0 into 1 and 1 into 0; RETURNING yields no row when the id is absent, which
  // answers nullopt.
  auto st = c.prepare("UPDATE reviews SET allowed = 1 - allowed WHERE id = ? RETURNING allowed");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  bool allowed = st.boolean(0);
  while (st.step()) {
  }
  return allowed;
}

bool delete_review(Connection& c, std::int64_t id) {
  return c.prepare("DELETE FROM reviews WHERE id = ?").bind_all(id).run() > 0;
}

}  // namespace tizavel::store
