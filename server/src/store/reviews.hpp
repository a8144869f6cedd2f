#pragma once
// Reviews: one per account and course, published by an administrator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.hpp"

namespace tizavel::store {

struct Review {
  std::int64_t id = 0;
  std::int64_t course_id = 0;
  std::int64_t user_id = 0;
  std::string username;      // the author
  std::string course_title;  // the reviewed course
  std::string content;
  int half_stars = 0;  // the rating times two, 1 to 10
  bool allowed = false;
  std::int64_t created = 0;
};

struct ReviewFilter {
  std::optional<std::int64_t> course_id;
  bool published_only = false;
};

bool has_reviewed(Connection& c, std::int64_t user_id, std::int64_t course_id);
// Answers the new id; nullopt when the account has reviewed the course already.
std::optional<std::int64_t> insert_review(Connection& c, std::int64_t user_id,
                                          std::int64_t course_id, const std::string& content,
                                          int half_stars, bool allowed, std::int64_t now);
std::optional<Review> find_review(Connection& c, std::int64_t id);
// In id order.
std::vector<Review> list_reviews(Connection& c, const ReviewFilter& filter = {});
// Flips `allowed` and answers the new value (nullopt: no such review).
std::optional<bool> toggle_review(Connection& c, std::int64_t id);
bool delete_review(Connection& c, std::int64_t id);

}  // namespace tizavel::store
