/*
 * Runs the request pipeline and holds helpers that several handler modules share. dispatch matches
 * the method and path, fills the path parameters, and authenticates every route that is not open
 * to anyone with a bearer token. It also enforces staff rights and then calls the handler with a
 * Context carrying the account and its claims. The shared helpers write user JSON, append activity
 * entries, gate course content, open sessions and mail one-time codes. open_session, send_code and
 * log_activity write through the connection they are given, so they join whatever transaction the
 * caller holds.
 */
#include "api/context.hpp"

#include "app/app.hpp"
#include "auth/codes.hpp"
#include "store/codes.hpp"
#include "store/courses.hpp"
#include "store/logs.hpp"
#include "store/sessions.hpp"
#include "util/text.hpp"

namespace tizavel::api {

std::int64_t Context::id_param(std::size_t i) const {
  // req.params.at(i) throws std::out_of_range when the route has fewer parameters; text that
  // parse_id rejects becomes a 400 quoting it.
  auto id = text::parse_id(req.params.at(i));
  if (!id) throw http::bad_request("El identificador «" + req.params.at(i) + "» no es válido.");
  return *id;
}

std::int64_t Context::id_or_zero_param(std::size_t i) const {
  // Only the exact text "0" is taken as zero; "00" still goes through parse_id.
  if (req.params.at(i) == "0") return 0;
  return id_param(i);
}

std::int64_t Context::now_s() const { return app.clock().now_s(); }
std::int64_t Context::now_ms() const { return app.clock().now_ms(); }

Routes all_routes() {
  // Each module adds its own routes to one shared table.
  Routes r;
  add_account_routes(r);
  add_session_routes(r);
  add_policy_routes(r);
  add_user_routes(r);
  add_log_routes(r);
  add_version_routes(r);
  add_course_routes(r);
  add_episode_routes(r);
  add_review_routes(r);
  add_media_routes(r);
  return r;
}

namespace {

http::ApiError unauthorized(const std::string& message) {
  // Every authentication failure is a 401 with WWW-Authenticate: Bearer.
  return http::ApiError(401, message).with_header("WWW-Authenticate", "Bearer");
}

}  // namespace

std::pair<store::User, auth::AccessClaims> authenticate(App& app, const http::Request& req) {
  auto header = req.header("Authorization");
  if (header.empty()) throw unauthorized("No se enviaron las credenciales de autenticación.");
  // Needs at least one character after the seven-character prefix. The prefix is folded before
  // comparing, so "BEARER abc" and "Bearer abc" both give the token "abc".
  if (header.size() < 8 || text::fold(header.substr(0, 7)) != "bearer ") {
    throw unauthorized("La cabecera Authorization debe ser «Bearer <token>».");
  }
  auto token = text::trim(header.substr(7));
  // The token is checked against the signer and the current time; a nullopt result means it is
  // invalid or expired.
  auto claims = auth::read_access(app.signer(), token, app.clock().now_s());
  if (!claims) throw unauthorized("El token no es válido o expiró.");
  auto c = app.db().acquire();
  // The account is read again on every request, so a deleted or deactivated account is refused
  // even with an unexpired token.
  auto user = store::find_user(*c, claims->user_id);
  if (!user) throw unauthorized("El usuario del token no existe.");
  if (!user->is_active) throw unauthorized("La cuenta está desactivada.");
  return {std::move(*user), std::move(*claims)};
}

http::Reply dispatch(App& app, const Routes& routes, http::Request& req) {
  auto match = routes.match(req.method(), req.path());
  if (!match.target) {
    // The path exists but not for this method: the reply is a 405 whose Allow header lists the
    // allowed methods, for example "GET, PUT".
    if (!match.allowed.empty()) {
      std::string allow;
      for (const auto& m : match.allowed) allow += (allow.empty() ? "" : ", ") + m;
      throw http::ApiError(405, "Método " + req.method() + " no permitido en esta dirección.")
          .with_header("Allow", allow);
    }
    throw http::not_found("No existe la dirección " + req.path());
  }
  req.params = std::move(match.params);
  // user and claims stay empty for Anyone routes, so me() must only be called by handlers on
  // signed-in routes.
  Context ctx{app, req, std::nullopt, std::nullopt};
  if (match.target->access != Access::Anyone) {
    auto [user, claims] = authenticate(app, req);
    // Authentication runs first, so a staff route without a token answers 401 rather than 403.
    if (match.target->access == Access::Staff && !user.is_staff) {
      throw http::ApiError(403, "Necesitas permisos de administrador.");
    }
    ctx.user = std::move(user);
    ctx.claims = std::move(claims);
  }
  return match.target->handler(ctx);
}

json user_json(const store::User& u) {
  // created is stored in seconds and multiplied by 1000 for the formatter, which takes
  // milliseconds.
  return {{"id", u.id},
          {"username", u.username},
          {"email", u.email},
          {"nombre", u.nombre},
          {"apellido", u.apellido},
          {"is_active", u.is_active},
          {"is_staff", u.is_staff},
          {"email_verificado", u.email_verificado},
          {"mat", u.mat},
          {"created", timefmt::iso8601_utc(u.created * 1000)}};
}

void append_user_json(std::string& out, const store::User& u) {
  // Writes the same fields as user_json in alphabetical key order. Text goes through
  // append_json_string and mat is written as bare integers.
  auto boolean = [](bool b) { return b ? "true" : "false"; };
  out += "{\"apellido\":";
  http::append_json_string(out, u.apellido);
  out += ",\"created\":\"";
  out += timefmt::iso8601_utc(u.created * 1000);
  out += "\",\"email\":";
  http::append_json_string(out, u.email);
  out += ",\"email_verificado\":";
  out += boolean(u.email_verificado);
  out += ",\"id\":";
  out += std::to_string(u.id);
  out += ",\"is_active\":";
  out += boolean(u.is_active);
  out += ",\"is_staff\":";
  out += boolean(u.is_staff);
  out += ",\"mat\":[";
  for (std::size_t i = 0; i < u.mat.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(u.mat[i]);
  }
  out += "],\"nombre\":";
  http::append_json_string(out, u.nombre);
  out += ",\"username\":";
  http::append_json_string(out, u.username);
  out += '}';
}

std::string users_array_json(const std::vector<store::User>& users) {
  std::string out;
  // 256 bytes per account is only a starting capacity; the string still grows if records are
  // longer.
  out.reserve(users.size() * 256 + 2);
  out += '[';
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (i) out += ',';
    append_user_json(out, users[i]);
  }
  out += ']';
  return out;
}

void log_activity(App& app, store::Connection& c, std::int64_t user_id, const std::string& text) {
  // Entries are stamped in milliseconds, unlike the second-based times elsewhere.
  store::append_log(c, user_id, app.clock().now_ms(), text);
}

void require_course_access(const Context& ctx, store::Connection& c, std::int64_t course_id) {
  // Staff pass without a lookup; anyone else needs a grant of the course.
  if (ctx.me().is_staff || store::has_course(c, ctx.me().id, course_id)) return;
  throw http::forbidden("No tienes acceso a este curso.");
}

json open_session(App& app, store::Connection& c, const store::User& u) {
  auto now = app.clock().now_s();
  const auto& s = app.settings();
  auth::AccessClaims access;
  access.user_id = u.id;
  access.username = u.username;
  access.is_staff = u.is_staff;
  // A fresh session id ties the access token to the refresh token and to the session row.
  access.sid = auth::random_id();
  access.jti = auth::random_id();
  access.iat = now;
  access.exp = now + s.access_lifetime;
  // The refresh claims reuse the access sid but get their own jti and the longer refresh lifetime.
  auth::RefreshClaims refresh{u.id, access.sid, auth::random_id(), now, now + s.refresh_lifetime};
  // The session row and the refresh jti are stored before the tokens are signed and returned.
  store::create_session(c, access.sid, u.id, now);
  store::insert_refresh(c, refresh.jti, refresh.sid, refresh.exp);
  return {{"access", auth::issue_access(app.signer(), access)},
          {"refresh", auth::issue_refresh(app.signer(), refresh)}};
}

void send_code(App& app, store::Connection& c, const store::User& u, const std::string& email,
               bool recovery) {
  const auto& s = app.settings();
  auto now = app.clock().now_s();
  // Counts codes sent to the account in the last 3600 seconds; a limit of zero or less disables
  // the check.
  if (s.code_mails_per_hour > 0 &&
      store::codes_sent_since(c, u.id, now - 3600) >= s.code_mails_per_hour) {
    throw http::ApiError(429, "Se enviaron demasiados códigos a esta cuenta; inténtalo más tarde.")
        .with_header("Retry-After", "3600");
  }
  auto code = auth::new_code();
  auto purpose = recovery ? store::CodePurpose::Recover : store::CodePurpose::Verify;
  // Only the HMAC of "id:code" is stored; the plain code exists only in the mail.
  store::insert_code(c, u.id, purpose, email,
                     app.signer().hmac_hex(std::to_string(u.id) + ":" + code), now,
                     now + s.code_lifetime);
  // Lifetime rounded up to whole minutes: 600 s gives "10", 601 s gives "11".
  auto minutes = std::to_string((s.code_lifetime + 59) / 60);
  // Greets by nombre, falling back to the username when nombre is empty.
  std::string hello = "Hola " + (u.nombre.empty() ? u.username : u.nombre) + ",\n\n";
  mail::Message m;
  m.from = s.mail_from;
  m.to = email;
  if (recovery) {
    m.subject = "Recupera tu contraseña de Tizavel";
    m.body =
        hello +
        "Recibimos una solicitud para recuperar el acceso a tu cuenta de Tizavel.\n\n"
        "Tu código de recuperación es:\n\n" +
        code +
        "\n\n"
        "Tu nombre de usuario es: " +
        u.username +
        "\n\n"
        "El código vence en " +
        minutes +
        " minutos y sirve una sola vez.\n"
        "Si no pediste recuperar tu contraseña, ignora este mensaje: tu contraseña no cambia.\n";
  } else {
    m.subject = "Tu código de verificación de Tizavel";
    m.body = hello + "Tu código para verificar tu correo electrónico en Tizavel es:\n\n" + code +
             "\n\n"
             "El código vence en " +
             minutes +
             " minutos y sirve una sola vez.\n"
             "Si no creaste una cuenta en Tizavel, ignora este mensaje.\n";
  }
  // The mail goes out after the code row is written through the caller's connection.
  app.mailer().send(m);
}

}  // namespace tizavel::api
