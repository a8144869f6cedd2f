/*
 * Reads and writes courses, their catalogue cards and their per-account grants. A card joins a
 * course with its episode ids and the mean of its published half-star reviews. find_course_card
 * builds one card with correlated subqueries, while list_course_cards builds every card from three
 * ordered scans merged in memory. Column lists are positional, so kColumns, kCardSelect and the
 * readers must stay in step.
 */
#include "store/courses.hpp"

#include <algorithm>
#include <cmath>

#include "util/text.hpp"

namespace tizavel::store {

namespace {
// Its order is the field order of Course, which read_course fills by column index.
const char* kColumns = "id, titulo, autor, duracion, url, image, crear_review_id, created";

Course read_course(const Statement& st) {
  return {st.int64(0), st.text(1), st.text(2),  st.text(3),
          st.text(4),  st.text(5), st.int64(6), st.int64(7)};
}

// Mean of the ratings (half stars / 2), to two decimals; none without reviews.
std::optional<double> mean_rating(std::int64_t half_stars, std::int64_t count) {
  if (count <= 0) return std::nullopt;
  // Example: ratings summing to 7 half stars over 3 reviews give 7 / 2 / 3 = 1.1666, rounded below
  // to 1.17; a count of 0 gives no rating instead of dividing.
  double mean = static_cast<double>(half_stars) / 2.0 / static_cast<double>(count);
  return std::round(mean * 100.0) / 100.0;
}

// The card columns: the course, its episode ids (in course order) and the
// sum and count of its published half-star ratings.
const std::string kCardSelect =
    "SELECT c.id, c.titulo, c.autor, c.duracion, c.url, c.image, c.crear_review_id, c.created, "
    "(SELECT group_concat(e.id) FROM (SELECT id FROM episodes WHERE course_id = c.id ORDER BY id) "
    "e), "
    "(SELECT sum(half_stars) FROM reviews WHERE course_id = c.id AND allowed = 1), "
    "(SELECT count(*) FROM reviews WHERE course_id = c.id AND allowed = 1) "
    "FROM courses c";

CourseCard read_card(const Statement& st) {
  CourseCard card{read_course(st), {}, std::nullopt};
  // Column 8 is NULL when the course has no episodes; pieces that fail to parse as ids are
  // skipped.
  if (!st.is_null(8)) {
    for (const auto& piece : text::split(st.text(8), ',')) {
      if (auto id = text::parse_id(piece)) card.episodes.push_back(*id);
    }
  }
  // A sum over no rows is NULL and reads as 0, but the count of 0 then yields no rating.
  card.rating = mean_rating(st.int64(9), st.int64(10));
  return card;
}

}  // namespace

bool course_exists(Connection& c, std::int64_t id) {
  auto st = c.prepare("SELECT 1 FROM courses WHERE id = ?");
  st.bind(1, id);
  return st.step();
}

std::optional<Course> find_course(Connection& c, std::int64_t id) {
  auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM courses WHERE id = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return read_course(st);
}

// The title match is exact and case-sensitive; with duplicate titles the lowest id wins.
std::optional<Course> find_course_by_title(Connection& c, const std::string& titulo) {
  auto st = c.prepare(std::string("SELECT ") + kColumns +
                      " FROM courses WHERE titulo = ? ORDER BY id LIMIT 1");
  st.bind(1, titulo);
  if (!st.step()) return std::nullopt;
  return read_course(st);
}

// course.id and course.created are ignored; the row gets a fresh id, answered from last_insert_id,
// and `now` as its creation time.
std::int64_t insert_course(Connection& c, const Course& course, std::int64_t now) {
  c.prepare(
       "INSERT INTO courses (titulo, autor, duracion, url, image, crear_review_id, created) "
       "VALUES (?,?,?,?,?,?,?)")
      .bind_all(course.titulo, course.autor, course.duracion, course.url, course.image,
                course.crear_review_id, now)
      .run();
  return c.last_insert_id();
}

std::vector<Course> list_courses(Connection& c) {
  auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM courses ORDER BY id");
  std::vector<Course> out;
  while (st.step()) out.push_back(read_course(st));
  return out;
}

// The whole catalogue in three scans (courses, episode ids, published
// ratings) merged here: far cheaper than a subquery per course.
std::vector<CourseCard> list_course_cards(Connection& c,
                                          const std::optional<std::string>& folded_term) {
  std::string sql = std::string("SELECT ") + kColumns + " FROM courses";
  // ?1 appears twice but is bound once; the term must already be folded, since only the columns
  // are folded here.
  if (folded_term) sql += " WHERE instr(fold(titulo), ?1) > 0 OR instr(fold(autor), ?1) > 0";
  sql += " ORDER BY id";
  std::vector<CourseCard> out;
  {
    auto st = c.prepare(sql);
    if (folded_term) st.bind(1, *folded_term);
    while (st.step()) out.push_back({read_course(st), {}, std::nullopt});
  }
  // With no cards there is no course to attach episodes or ratings to, so the other two scans are
  // skipped.
  if (out.empty()) return out;
  // Cards are in id order: find one by binary search.
  auto card_of = [&](std::int64_t course_id) -> CourseCard* {
    // Binary search is valid because the first scan ordered `out` by id and nothing is added to it
    // afterwards, which also keeps the returned pointers stable.
    auto it = std::lower_bound(
        out.begin(), out.end(), course_id,
        [](const CourseCard& card, std::int64_t id) { return card.course.id < id; });
    return it != out.end() && it->course.id == course_id ? &*it : nullptr;
  };
  {
    auto st = c.prepare("SELECT course_id, id FROM episodes ORDER BY course_id, id");
    CourseCard* card = nullptr;
    while (st.step()) {
      auto course_id = st.int64(0);
      // Episodes arrive grouped by course, so the search runs only when the course changes;
      // episodes of courses dropped by the term find no card and are skipped.
      if (!card || card->course.id != course_id) card = card_of(course_id);
      if (card) card->episodes.push_back(st.int64(1));
    }
  }
  {
    auto st = c.prepare(
        "SELECT course_id, sum(half_stars), count(*) FROM reviews WHERE allowed = 1 GROUP BY "
        "course_id");
    while (st.step()) {
      // Courses missing from this grouping have no published review and keep an empty rating.
      if (auto card = card_of(st.int64(0))) card->rating = mean_rating(st.int64(1), st.int64(2));
    }
  }
  return out;
}

std::optional<CourseCard> find_course_card(Connection& c, std::int64_t id) {
  auto st = c.prepare(kCardSelect + " WHERE c.id = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return read_card(st);
}

bool update_course(Connection& c, const Course& course) {
  // crear_review_id and created are left untouched; the result is false only when no row has that
  // id, since SQLite counts matched rows even when their values do not change.
  return c.prepare(
              "UPDATE courses SET titulo = ?, autor = ?, duracion = ?, url = ?, image = ? "
              "WHERE id = ?")
             .bind_all(course.titulo, course.autor, course.duracion, course.url, course.image,
                       course.id)
             .run() > 0;
}

std::optional<std::vector<std::string>> delete_course(Connection& c, std::int64_t id) {
  auto course = find_course(c, id);
  if (!course) return std::nullopt;
  std::vector<std::string> files;
  // Paths are gathered before the delete because the cascade removes the episode rows that hold
  // them; the files themselves are not touched here.
  if (!course->image.empty()) files.push_back(course->image);
  {
    auto st = c.prepare("SELECT pdf, pdf1, pdf2, pdf3, pdf4 FROM episodes WHERE course_id = ?");
    st.bind(1, id);
    while (st.step()) {
      for (int i = 0; i < 5; ++i) {
        auto path = st.text(i);
        if (!path.empty()) files.push_back(std::move(path));
      }
    }
  }
  // Episodes, reviews and grants go with it (ON DELETE CASCADE).
  c.prepare("DELETE FROM courses WHERE id = ?").bind_all(id).run();
  return files;
}

bool has_course(Connection& c, std::int64_t user_id, std::int64_t course_id) {
  auto st = c.prepare("SELECT 1 FROM user_courses WHERE user_id = ? AND course_id = ?");
  st.bind(1, user_id).bind(2, course_id);
  return st.step();
}

int revoke_course(Connection& c, std::int64_t course_id) {
  return c.prepare("DELETE FROM user_courses WHERE course_id = ?").bind_all(course_id).run();
}

int revoke_all_courses(Connection& c) { return c.prepare("DELETE FROM user_courses").run(); }

// Stores the episode id as given; delete_episode resets it to 0 when that episode is removed.
void set_review_gate(Connection& c, std::int64_t course_id, std::int64_t episode_id) {
  c.prepare("UPDATE courses SET crear_review_id = ? WHERE id = ?")
      .bind_all(episode_id, course_id)
      .run();
}

}  // namespace tizavel::store
