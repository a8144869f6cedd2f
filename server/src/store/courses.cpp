#include "store/courses.hpp"

namespace tizavel::store {

namespace {
const char *kColumns = "id, titulo, autor, duracion, url, image, crear_review_id, created";

Course read_course(const Statement &st) {
  return {st.int64(0), st.text(1), st.text(2), st.text(3),
          st.text(4),  st.text(5), st.int64(6), st.int64(7)};
}
}  // namespace

bool course_exists(Connection &c, std::int64_t id) {
  auto st = c.prepare("SELECT 1 FROM courses WHERE id = ?");
  st.bind(1, id);
  return st.step();
}

std::optional<Course> find_course_by_title(Connection &c, const std::string &titulo) {
  auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM courses WHERE titulo = ? ORDER BY id LIMIT 1");
  st.bind(1, titulo);
  if (!st.step()) return std::nullopt;
  return read_course(st);
}

std::int64_t insert_course(Connection &c, const Course &course, std::int64_t now) {
  c.prepare(
       "INSERT INTO courses (titulo, autor, duracion, url, image, crear_review_id, created) "
       "VALUES (?,?,?,?,?,?,?)")
      .bind_all(course.titulo, course.autor, course.duracion, course.url, course.image,
                course.crear_review_id, now)
      .run();
  return c.last_insert_id();
}

std::vector<Course> list_courses(Connection &c) {
  auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM courses ORDER BY id");
  std::vector<Course> out;
  while (st.step()) out.push_back(read_course(st));
  return out;
}

}  // namespace tizavel::store
