// Token renewal and sign-out.

#include "store/sessions.hpp"

#include "api/context.hpp"
#include "app/app.hpp"

namespace tizavel::api {

namespace {

http::ApiError refused() {
  http::ApiError e(401, "El token de renovación no es válido o expiró.");
  return e;
}

http::Reply refresh(Context& ctx) {
  auto body = ctx.body();
  auto it = body.find("refresh");
  if (it == body.end() || !it->is_string()) throw http::bad_request("Falta el campo «refresh».");
  auto& app = ctx.app;
  auto now = ctx.now_s();
  auto claims = auth::read_refresh(app.signer(), it->get<std::string>(), now);
  if (!claims) throw refused();
  auto c = app.db().acquire();
  store::Transaction tx(*c);
  auto rec = store::find_refresh(*c, claims->jti);
  if (!rec || rec->session_revoked || rec->session_id != claims->sid ||
      rec->user_id != claims->user_id || rec->expires_at <= now) {
    throw refused();
  }
  // Several renewals may race with one token (each request of the client
  // renews on its own), so a used token keeps working for the grace period.
  // Used again after that, it was kept by someone else: the session ends.
  if (rec->first_used_at && now - *rec->first_used_at > app.settings().refresh_grace) {
    store::revoke_session(*c, rec->session_id, now);
    tx.commit();
    throw refused();
  }
  auto user = store::find_user(*c, rec->user_id);
  if (!user || !user->is_active) throw refused();
  store::mark_refresh_used(*c, claims->jti, now);

  const auto& s = app.settings();
  auth::AccessClaims access{
      user->id, user->username,         user->is_staff, rec->session_id, auth::random_id(),
      now,      now + s.access_lifetime};
  auth::RefreshClaims next{user->id, rec->session_id, auth::random_id(), now,
                           now + s.refresh_lifetime};
  store::insert_refresh(*c, next.jti, next.sid, next.exp);
  tx.commit();
  return http::ok({{"access", auth::issue_access(app.signer(), access)},
                   {"refresh", auth::issue_refresh(app.signer(), next)}});
}

// Sign-out by the bearer: the session ends and its refresh tokens with it.
// Access tokens already issued stay valid until they expire (minutes).
http::Reply logout(Context& ctx) {
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  store::revoke_session(*c, ctx.claims->sid, ctx.now_s());
  log_activity(ctx.app, *c, ctx.me().id, "El usuario cerro sesión");
  tx.commit();
  return http::ok({{"detail", "Sesión cerrada."}});
}

// Sent without credentials when a renewal failed. It always succeeds; when
// the body names a valid refresh token, that session ends too.
http::Reply forced_logout(Context& ctx) {
  auto body = json::parse(ctx.req.body(), nullptr, false);
  if (!body.is_discarded() && body.is_object()) {
    auto it = body.find("refresh");
    if (it != body.end() && it->is_string()) {
      auto now = ctx.now_s();
      if (auto claims = auth::read_refresh(ctx.app.signer(), it->get<std::string>(), now)) {
        auto c = ctx.app.db().acquire();
        store::Transaction tx(*c);
        auto rec = store::find_refresh(*c, claims->jti);
        if (rec && rec->session_id == claims->sid &&
            store::revoke_session(*c, rec->session_id, now)) {
          log_activity(ctx.app, *c, rec->user_id, "El usuario cerro sesión");
        }
        tx.commit();
      }
    }
  }
  return http::ok({{"detail", "Sesión cerrada."}});
}

}  // namespace

void add_session_routes(Routes& r) {
  r.add("POST", "/users/refresh/", {Access::Anyone, refresh});
  r.add("PUT", "/users/logout/", {Access::SignedIn, logout});
  r.add("POST", "/users/logout/", {Access::Anyone, forced_logout});
}

}  // namespace tizavel::api
