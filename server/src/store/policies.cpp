/*
 * Reads and writes policy sections and their items through the Connection's prepared statements.
 * Listing loads every section first, then attaches items in one pass through an id-to-position
 * map, so two queries serve any number of sections; find_policy does the same for a single
 * section. Inserts answer the connection's last inserted id, and updates and deletes answer
 * whether a row matched. Items are written apart from their section: the item functions take the
 * item id, and only insert_policy_item takes the owning section id.
 */
#include "store/policies.hpp"

#include <unordered_map>

namespace tizavel::store {

std::vector<Policy> list_policies(Connection& c) {
  std::vector<Policy> out;
  // Maps a section id to its position in out, so each item row finds its section without a search.
  std::unordered_map<std::int64_t, std::size_t> index;
  {
    auto st = c.prepare("SELECT id, titulo FROM policies ORDER BY id");
    while (st.step()) {
      index[st.int64(0)] = out.size();
      out.push_back({st.int64(0), st.text(1), {}});
    }
  }
  // Items come sorted by section, then id, so each section gets its items in id order; an item
  // whose policy_id matches no listed section is skipped.
  auto st = c.prepare("SELECT id, policy_id, texto FROM policy_items ORDER BY policy_id, id");
  while (st.step()) {
    auto it = index.find(st.int64(1));
    if (it != index.end()) out[it->second].items.push_back({st.int64(0), st.int64(1), st.text(2)});
  }
  return out;
}

std::optional<Policy> find_policy(Connection& c, std::int64_t id) {
  Policy p;
  {
    auto st = c.prepare("SELECT id, titulo FROM policies WHERE id = ?");
    st.bind(1, id);
    // No section row answers nullopt, and the items query is never run.
    if (!st.step()) return std::nullopt;
    p.id = st.int64(0);
    p.titulo = st.text(1);
  }
  auto st =
      c.prepare("SELECT id, policy_id, texto FROM policy_items WHERE policy_id = ? ORDER BY id");
  st.bind(1, id);
  while (st.step()) p.items.push_back({st.int64(0), st.int64(1), st.text(2)});
  // A section with no items comes back with an empty items vector.
  return p;
}

std::int64_t insert_policy(Connection& c, const std::string& titulo, std::int64_t now) {
  c.prepare("INSERT INTO policies (titulo, created) VALUES (?,?)").bind_all(titulo, now).run();
  // The id is read from the same connection right after the insert.
  return c.last_insert_id();
}

bool update_policy(Connection& c, std::int64_t id, const std::string& titulo) {
  // run answers the count of changed rows, so false means no section has this id.
  return c.prepare("UPDATE policies SET titulo = ? WHERE id = ?").bind_all(titulo, id).run() > 0;
}

bool delete_policy(Connection& c, std::int64_t id) {
  return c.prepare("DELETE FROM policies WHERE id = ?").bind_all(id).run() > 0;
}

std::optional<PolicyItem> find_policy_item(Connection& c, std::int64_t id) {
  auto st = c.prepare("SELECT id, policy_id, texto FROM policy_items WHERE id = ?");
  st.bind(1, id);
  if (!st.step()) return std::nullopt;
  return PolicyItem{st.int64(0), st.int64(1), st.text(2)};
}

std::int64_t insert_policy_item(Connection& c, std::int64_t policy_id, const std::string& texto,
                                std::int64_t now) {
  c.prepare("INSERT INTO policy_items (policy_id, texto, created) VALUES (?,?,?)")
      .bind_all(policy_id, texto, now)
      .run();
  return c.last_insert_id();
}

bool update_policy_item(Connection& c, std::int64_t id, const std::string& texto) {
  return c.prepare("UPDATE policy_items SET texto = ? WHERE id = ?").bind_all(texto, id).run() > 0;
}

bool delete_policy_item(Connection& c, std::int64_t id) {
  return c.prepare("DELETE FROM policy_items WHERE id = ?").bind_all(id).run() > 0;
}

}  // namespace tizavel::store
