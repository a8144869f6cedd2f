#pragma once
// Courses. This module holds what account grants need; the course
// operations build on the same table.

#include "store/database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tizavel::store {

struct Course {
  std::int64_t id = 0;
  std::string titulo;
  std::string autor;
  std::string duracion;
  std::string url;
  std::string image;
  std::int64_t crear_review_id = 0;
  std::int64_t created = 0;
};

bool course_exists(Connection &c, std::int64_t id);
std::optional<Course> find_course_by_title(Connection &c, const std::string &titulo);
std::int64_t insert_course(Connection &c, const Course &course, std::int64_t now);
std::vector<Course> list_courses(Connection &c);

}  // namespace tizavel::store
