#pragma once
// Courses, their account grants and their review gate.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.hpp"

namespace tizavel::store {

struct Course {
  std::int64_t id = 0;
  std::string titulo;
  std::string autor;
  std::string duracion;
  std::string url;
  std::string image;  // "/media/<name>", or empty
  std::int64_t crear_review_id = 0;
  std::int64_t created = 0;
};

// A course as the catalogue shows it: the record, its episode ids in course
// order and the mean of its published reviews (none when there are none).
struct CourseCard {
  Course course;
  std::vector<std::int64_t> episodes;
  std::optional<double> rating;
};

bool course_exists(Connection& c, std::int64_t id);
std::optional<Course> find_course(Connection& c, std::int64_t id);
std::optional<Course> find_course_by_title(Connection& c, const std::string& titulo);
std::int64_t insert_course(Connection& c, const Course& course, std::int64_t now);
std::vector<Course> list_courses(Connection& c);

// Every course in id order; with `folded_term`, those whose title or author
// holds it (both folded with text::fold).
std::vector<CourseCard> list_course_cards(
    Connection& c, const std::optional<std::string>& folded_term = std::nullopt);
std::optional<CourseCard> find_course_card(Connection& c, std::int64_t id);

// Writes the texts and the picture path of an existing course.
bool update_course(Connection& c, const Course& course);
// Removes the course with its episodes, reviews and grants; answers the
// paths of the files that belonged to it (nullopt: no such course).
std::optional<std::vector<std::string>> delete_course(Connection& c, std::int64_t id);

bool has_course(Connection& c, std::int64_t user_id, std::int64_t course_id);
// Withdraws the course from every account; answers how many lost it.
int revoke_course(Connection& c, std::int64_t course_id);
// Withdraws every course from every account.
int revoke_all_courses(Connection& c);
void set_review_gate(Connection& c, std::int64_t course_id, std::int64_t episode_id);

}  // namespace tizavel::store
