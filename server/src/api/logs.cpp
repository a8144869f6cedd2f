// Activity log of an account, for administrators.

#include "store/logs.hpp"

#include "api/context.hpp"
#include "app/app.hpp"

namespace tizavel::api {

namespace {

// Answers a staff request with the activity entries of one account.
http::Reply user_log(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  // The account is looked up inside the same read transaction as the listing, so a missing account
  // gives 404 rather than an empty array.
  if (!store::find_user(*c, id))
    throw http::not_found("El usuario " + std::to_string(id) + " no existe.");
  json out = json::array();
  for (const auto& e : store::list_log(*c, id)) {
    // created_ms is formatted as an ISO 8601 UTC string; data is sent as stored.
    out.push_back({{"id", e.id}, {"date", timefmt::iso8601_utc(e.created_ms)}, {"data", e.data}});
  }
  return http::ok(out);
}

}  // namespace

void add_log_routes(Routes& r) { r.add("GET", "/users/log/{id}/", {Access::Staff, user_log}); }

}  // namespace tizavel::api
