/*
 * Reads and writes the episode rows of a course, mapping the five pdf columns onto the slot array
 * of Episode. Deleting an episode also clears its course's review gate when the gate pointed to
 * it.
 */
#include "store/episodes.hpp"

namespace tizavel::store {

namespace {

// Positions matter: the slots are columns 5 to 9 and created is column 10, as read_episode reads
// them.
const char* kColumns = "id, course_id, titulo, modulo, url, pdf, pdf1, pdf2, pdf3, pdf4, created";

Episode read_episode(const Statement& st) {
  Episode e;
  e.id = st.int64(0);
  e.course_id = st.int64(1);
  e.titulo = st.text(2);
  e.modulo = st.text(3);
  e.url = st.text(4);
  for (std::size_t i = 0; i < kDocumentSlots; ++i) e.pdf[i] = st.text(5 + static_cast<int>(i));
  e.created = st.int64(10);
  return e;
}

}  // namespace

std::optional<Episode> find_episode(Connection& c, std::int64_t id) {
  auto st = c.prepare(std::string("SELECT ") + kColumns + " FROM episodes WHERE id = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return read_episode(st);
}

std::vector<Episode> list_episodes(Connection& c, std::int64_t course_id,
                                   const std::optional<std::string>& folded_term) {
  std::string sql = std::string("SELECT ") + kColumns + " FROM episodes WHERE course_id = ?1";
  // ?2 is bound once and used twice; the term must already be folded.
  if (folded_term) sql += " AND (instr(fold(titulo), ?2) > 0 OR instr(fold(modulo), ?2) > 0)";
  sql += " ORDER BY id";
  auto st = c.prepare(sql);
  st.bind(1, course_id);
  if (folded_term) st.bind(2, *folded_term);
  std::vector<Episode> out;
  while (st.step()) out.push_back(read_episode(st));
  return out;
}

// course_id is taken from the record and created from `now`; e.id is ignored.
std::int64_t insert_episode(Connection& c, const Episode& e, std::int64_t now) {
  c.prepare(
       "INSERT INTO episodes (course_id, titulo, modulo, url, pdf, pdf1, pdf2, pdf3, pdf4, "
       "created) "
       "VALUES (?,?,?,?,?,?,?,?,?,?)")
      .bind_all(e.course_id, e.titulo, e.modulo, e.url, e.pdf[0], e.pdf[1], e.pdf[2], e.pdf[3],
                e.pdf[4], now)
      .run();
  return c.last_insert_id();
}

bool update_episode(Connection& c, const Episode& e) {
  // course_id and created are not rewritten, so an episode cannot move to another course here.
  return c.prepare(
              "UPDATE episodes SET titulo = ?, modulo = ?, url = ?, pdf = ?, pdf1 = ?, pdf2 = ?, "
              "pdf3 = ?, pdf4 = ? WHERE id = ?")
             .bind_all(e.titulo, e.modulo, e.url, e.pdf[0], e.pdf[1], e.pdf[2], e.pdf[3], e.pdf[4],
                       e.id)
             .run() > 0;
}

std::optional<Episode> delete_episode(Connection& c, std::int64_t id) {
  // The record is read before the delete so that the caller gets its file paths back.
  auto e = find_episode(c, id);
  if (!e) return std::nullopt;
  c.prepare("DELETE FROM episodes WHERE id = ?").bind_all(id).run();
  // Clears the gate only if it named this episode; 0 is the column's stored default.
  c.prepare("UPDATE courses SET crear_review_id = 0 WHERE id = ? AND crear_review_id = ?")
      .bind_all(e->course_id, id)
      .run();
  return e;
}

}  // namespace tizavel::store
