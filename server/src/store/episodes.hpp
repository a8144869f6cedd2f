#pragma once
// Episodes: the video classes of a course, each with five document slots.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.hpp"

namespace tizavel::store {

constexpr std::size_t kDocumentSlots = 5;

struct Episode {
  std::int64_t id = 0;
  std::int64_t course_id = 0;
  std::string titulo;
  std::string modulo;
  std::string url;
  std::array<std::string, kDocumentSlots> pdf;  // "/media/<name>", or empty
  std::int64_t created = 0;
};

std::optional<Episode> find_episode(Connection& c, std::int64_t id);
// The course's episodes in course order; with `folded_term`, those whose
// title or module holds it.
std::vector<Episode> list_episodes(Connection& c, std::int64_t course_id,
                                   const std::optional<std::string>& folded_term = std::nullopt);
std::int64_t insert_episode(Connection& c, const Episode& e, std::int64_t now);
// Writes the texts and the five slots of an existing episode.
bool update_episode(Connection& c, const Episode& e);
// Removes the episode (and the course's review gate when it was that
// episode); answers the removed record, or nullopt.
std::optional<Episode> delete_episode(Connection& c, std::int64_t id);

}  // namespace tizavel::store
