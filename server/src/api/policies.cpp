// The privacy policy: public list, administrator reads and writes.

#include "store/policies.hpp"

#include "api/context.hpp"
#include "app/app.hpp"

namespace tizavel::api {

namespace {

// Limits handed to http::required_text for a section title and for an item's text.
constexpr std::size_t kMaxTitle = 200;
constexpr std::size_t kMaxText = 5000;

json item_json(const store::PolicyItem& i) {
  // Each item carries its parent section's id under "politica".
  return {{"id", i.id}, {"texto", i.texto}, {"politica", i.policy_id}};
}

json policy_json(const store::Policy& p) {
  json items = json::array();
  for (const auto& i : p.items) items.push_back(item_json(i));
  // A section is sent with its items nested, in the order the store returns them.
  return {{"id", p.id}, {"titulo", p.titulo}, {"items", std::move(items)}};
}

// The only route here open to anyone; routes registered below are staff-only.
http::Reply list(Context& ctx) {
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  json out = json::array();
  for (const auto& p : store::list_policies(*c)) out.push_back(policy_json(p));
  return http::ok(out);
}

http::Reply get_policy(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  auto p = store::find_policy(*c, id);
  if (!p) throw http::not_found("La sección " + std::to_string(id) + " no existe.");
  return http::ok(policy_json(*p));
}

http::Reply add_policy(Context& ctx) {
  // The body is validated before a connection is taken, so a bad title never uses one.
  auto titulo = http::required_text(ctx.body(), "titulo", kMaxTitle);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // The new section is read back inside the same transaction, so the reply shows the stored record
  // before the commit.
  auto id = store::insert_policy(*c, titulo, ctx.now_s());
  auto p = store::find_policy(*c, id);
  tx.commit();
  return http::created(policy_json(*p));
}

http::Reply edit_policy(Context& ctx) {
  auto id = ctx.id_param(0);
  auto titulo = http::required_text(ctx.body(), "titulo", kMaxTitle);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // A false result is taken as a missing section: the 404 leaves the transaction uncommitted, so
  // nothing is written.
  if (!store::update_policy(*c, id, titulo)) {
    throw http::not_found("La sección " + std::to_string(id) + " no existe.");
  }
  // Read back after the update so the reply includes the section's items along with the new title.
  auto p = store::find_policy(*c, id);
  tx.commit();
  return http::ok(policy_json(*p));
}

http::Reply delete_policy(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  if (!store::delete_policy(*c, id)) {
    throw http::not_found("La sección " + std::to_string(id) + " no existe.");
  }
  return http::ok({{"detail", "Sección eliminada."}});
}

http::Reply get_item(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  auto i = store::find_policy_item(*c, id);
  if (!i) throw http::not_found("El punto " + std::to_string(id) + " no existe.");
  return http::ok(item_json(*i));
}

http::Reply add_item(Context& ctx) {
  auto policy_id = ctx.id_param(0);
  auto texto = http::required_text(ctx.body(), "texto", kMaxText);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // The parent section is checked inside the write transaction that then inserts, ahead of the
  // insert.
  if (!store::find_policy(*c, policy_id)) {
    throw http::not_found("La sección " + std::to_string(policy_id) + " no existe.");
  }
  auto id = store::insert_policy_item(*c, policy_id, texto, ctx.now_s());
  tx.commit();
  // The reply is built from the new id and the request's values instead of being read back from
  // the store.
  return http::created(item_json({id, policy_id, texto}));
}

http::Reply edit_item(Context& ctx) {
  auto id = ctx.id_param(0);
  auto texto = http::required_text(ctx.body(), "texto", kMaxText);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  if (!store::update_policy_item(*c, id, texto)) {
    throw http::not_found("El punto " + std::to_string(id) + " no existe.");
  }
  auto i = store::find_policy_item(*c, id);
  tx.commit();
  return http::ok(item_json(*i));
}

http::Reply delete_item(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  if (!store::delete_policy_item(*c, id)) {
    throw http::not_found("El punto " + std::to_string(id) + " no existe.");
  }
  return http::ok({{"detail", "Punto eliminado."}});
}

}  // namespace

// Only the section list is public; every read, write and delete of a single section or item needs
// a staff account.
void add_policy_routes(Routes& r) {
  r.add("GET", "/users/get/politica/", {Access::Anyone, list});
  r.add("GET", "/users/get/solo/politica/{id}", {Access::Staff, get_policy});
  r.add("POST", "/users/add/politica/", {Access::Staff, add_policy});
  r.add("PUT", "/users/edit/politica/{id}/", {Access::Staff, edit_policy});
  r.add("DELETE", "/users/delete/politica/{id}", {Access::Staff, delete_policy});
  r.add("GET", "/users/get/solo/item/{id}", {Access::Staff, get_item});
  r.add("POST", "/users/add_item/{id}/", {Access::Staff, add_item});
  r.add("PUT", "/users/edit/item/{id}/", {Access::Staff, edit_item});
  r.add("DELETE", "/users/del_item/{id}", {Access::Staff, delete_item});
}

}  // namespace tizavel::api
