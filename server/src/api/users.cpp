// Account administration and the account's own record.

#include "api/context.hpp"
#include "app/app.hpp"
#include "store/courses.hpp"
#include "util/text.hpp"

namespace tizavel::api {

namespace {

constexpr std::size_t kMaxQuery = 200;
constexpr std::size_t kMaxCourseIds = 500;

http::Reply list(Context& ctx) {
  auto c = ctx.app.db().acquire();
  http::Reply reply;
  reply.raw_body = users_array_json(store::list_users(*c));
  return reply;
}

http::Reply get_one(Context& ctx) {
  auto id = ctx.id_param(0);
  // Students read their own record only; nothing tells them whether another id exists.
  if (id != ctx.me().id && !ctx.me().is_staff) {
    throw http::ApiError(403, "Solo puedes consultar tu propia cuenta.");
  }
  auto c = ctx.app.db().acquire();
  auto u = store::find_user(*c, id);
  if (!u) throw http::not_found("El usuario " + std::to_string(id) + " no existe.");
  return http::ok(user_json(*u));
}

// query: words matched inside the user name, e-mail, first name or surname
// (case and accents ignored); desde/hasta: inclusive creation days
// "dd-MM-yyyy" in the server's time zone; pk: accounts holding any of the
// listed courses. Empty or missing parameters do not filter.
http::Reply search(Context& ctx) {
  store::UserFilter f;
  auto query = text::trim(ctx.req.query("query").value_or(""));
  if (text::utf8_length(query) > kMaxQuery) {
    throw http::bad_request("El texto de búsqueda es demasiado largo (máximo 200 caracteres).");
  }
  if (!query.empty()) f.text = text::fold(query);
  auto desde = ctx.req.query("desde").value_or("");
  if (!desde.empty()) {
    f.created_from = timefmt::parse_day_start(desde);
    if (!f.created_from) throw http::bad_request("La fecha «desde» no es válida; usa dd-MM-yyyy.");
  }
  auto hasta = ctx.req.query("hasta").value_or("");
  if (!hasta.empty()) {
    f.created_before = timefmt::parse_day_start(hasta, 1);
    if (!f.created_before)
      throw http::bad_request("La fecha «hasta» no es válida; usa dd-MM-yyyy.");
  }
  auto pk = ctx.req.query("pk").value_or("");
  if (!pk.empty()) {
    std::vector<std::int64_t> ids;
    for (const auto& piece : text::split(pk, ',')) {
      auto trimmed = text::trim(piece);
      if (trimmed.empty()) continue;
      auto id = text::parse_id(trimmed);
      if (!id) throw http::bad_request("La lista de cursos «pk» no es válida: «" + piece + "».");
      ids.push_back(*id);
    }
    if (ids.size() > kMaxCourseIds)
      throw http::bad_request("La lista de cursos «pk» es demasiado larga.");
    if (!ids.empty()) f.any_course = std::move(ids);
  }
  auto c = ctx.app.db().acquire();
  http::Reply reply;
  reply.raw_body = "{\"users\":" + users_array_json(store::list_users(*c, f)) + "}";
  return reply;
}

http::Reply toggle_active(Context& ctx) {
  auto id = ctx.id_param(0);
  if (id == ctx.me().id) throw http::bad_request("No puedes desactivar tu propia cuenta.");
  auto c = ctx.app.db().acquire();
  auto active = store::toggle_active(*c, id);
  if (!active) throw http::not_found("El usuario " + std::to_string(id) + " no existe.");
  return http::ok({{"id", id}, {"is_active", *active}});
}

// True when the students' accounts are all switched off (the screen then
// offers "activate all"); false otherwise, also with a mix of states.
http::Reply active_flag(Context& ctx) {
  auto c = ctx.app.db().acquire();
  return http::ok(json(store::all_non_staff_inactive(*c)));
}

// The bulk switches leave staff accounts alone, so that no administrator
// can lock every administrator out.
http::Reply activate_all(Context& ctx) {
  auto c = ctx.app.db().acquire();
  int changed = store::set_active_non_staff(*c, true);
  return http::ok({{"detail", "Todos los usuarios fueron activados."}, {"changed", changed}});
}

http::Reply deactivate_all(Context& ctx) {
  auto c = ctx.app.db().acquire();
  int changed = store::set_active_non_staff(*c, false);
  return http::ok({{"detail", "Todos los usuarios fueron desactivados."}, {"changed", changed}});
}

http::Reply remove(Context& ctx) {
  auto id = ctx.id_param(0);
  if (id == ctx.me().id) throw http::bad_request("No puedes eliminar tu propia cuenta.");
  auto c = ctx.app.db().acquire();
  if (!store::delete_user(*c, id))
    throw http::not_found("El usuario " + std::to_string(id) + " no existe.");
  return http::ok({{"detail", "Usuario eliminado."}});
}

http::Reply toggle_course(Context& ctx) {
  auto user_id = ctx.id_param(0);
  auto course_id = ctx.id_param(1);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  if (!store::find_user(*c, user_id)) {
    throw http::not_found("El usuario " + std::to_string(user_id) + " no existe.");
  }
  if (!store::course_exists(*c, course_id)) {
    throw http::not_found("El curso " + std::to_string(course_id) + " no existe.");
  }
  bool granted = store::toggle_course_grant(*c, user_id, course_id, ctx.now_s());
  auto u = store::find_user(*c, user_id);
  tx.commit();
  return http::ok(
      {{"user_id", user_id}, {"course_id", course_id}, {"granted", granted}, {"mat", u->mat}});
}

}  // namespace

void add_user_routes(Routes& r) {
  r.add("GET", "/users/users/", {Access::Staff, list});
  r.add("GET", "/users/solo_user/{id}/", {Access::SignedIn, get_one});
  r.add("GET", "/users/super_search_users/", {Access::Staff, search});
  r.add("PUT", "/users/activate/user/{id}/", {Access::Staff, toggle_active});
  r.add("GET", "/users/is_active/", {Access::Staff, active_flag});
  r.add("PUT", "/users/activate_all/", {Access::Staff, activate_all});
  r.add("PUT", "/users/deactivate_all/", {Access::Staff, deactivate_all});
  r.add("DELETE", "/users/delete/{id}/", {Access::Staff, remove});
  r.add("POST", "/users/add/materia/user/{userId}/{courseId}/", {Access::Staff, toggle_course});
}

}  // namespace tizavel::api
