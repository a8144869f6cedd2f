// Sign-in, registration, e-mail verification and password recovery.

#include "api/context.hpp"
#include "app/app.hpp"
#include "store/codes.hpp"
#include "store/sessions.hpp"
#include "util/text.hpp"

namespace tizavel::api {

namespace {

// The exact text that the sign-in screen compares.
const char* kBadCredentials = "No active account found with the given credentials";

// Both limits count UTF-8 characters through text::utf8_length, not bytes: "ñandú123" is 10 bytes
// but 8 characters, so it passes the minimum.
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassword = 128;

// Answers the "password" field exactly as sent, with no trimming. A missing or null field, a
// non-string value, or a length outside 8 to 128 characters each throws a 400 with its own
// message.
std::string checked_password(const json& body) {
  auto it = body.find("password");
  if (it == body.end() || it->is_null()) throw http::bad_request("Falta el campo «password».");
  if (!it->is_string()) throw http::bad_request("El campo «password» debe ser texto.");
  auto password = it->get<std::string>();
  if (text::utf8_length(password) < kMinPassword) {
    throw http::bad_request("La contraseña debe tener al menos " + std::to_string(kMinPassword) +
                            " caracteres.");
  }
  if (text::utf8_length(password) > kMaxPassword) {
    throw http::bad_request("La contraseña es demasiado larga (máximo " +
                            std::to_string(kMaxPassword) + " caracteres).");
  }
  return password;
}

std::string checked_email(const json& body) {
  // The 254 limit is applied by required_text before trimming. The trimmed address must then pass
  // the plausibility check.
  auto email = text::trim(http::required_text(body, "email", 254));
  if (!text::is_plausible_email(email)) {
    throw http::bad_request("El correo electrónico «" + email + "» no es válido.");
  }
  return email;
}

bool same_address(const std::string& a, const std::string& b) {
  // Both sides are folded before comparing, so two addresses that differ only in what text::fold
  // normalises count as the same.
  return text::fold(a) == text::fold(b);
}

// Checks the failure counters before touching the database. It verifies the password, then refuses
// inactive accounts, and only then opens a session and logs the sign-in in one transaction.
http::Reply login(Context& ctx) {
  auto body = ctx.body();
  auto username_it = body.find("username");
  auto password_it = body.find("password");
  // A missing field or a non-string value for either field gives the same 400.
  if (username_it == body.end() || password_it == body.end() || !username_it->is_string() ||
      !password_it->is_string()) {
    throw http::bad_request("Escribe tu nombre de usuario y tu contraseña.");
  }
  auto username = text::trim(username_it->get<std::string>());
  auto password = password_it->get<std::string>();
  auto& app = ctx.app;
  auto now = ctx.now_s();
  // Failures are counted per folded username and per remote address, so "Ana" and "ana" share one
  // counter.
  const std::string account_key = text::fold(username);
  const std::string address_key = ctx.req.remote_addr();
  // If either counter is blocked, the request gets a 429 before any lookup or hashing. Retry-After
  // carries the configured login window in seconds.
  if (app.address_failures().blocked(address_key, now) ||
      app.account_failures().blocked(account_key, now)) {
    throw http::ApiError(429,
                         "Demasiados intentos fallidos. Espera unos minutos e inténtalo de nuevo.")
        .with_header("Retry-After", std::to_string(app.settings().login_window));
  }
  auto c = app.db().acquire();
  // An empty username or one over 600 bytes skips the lookup and is treated as an unknown account.
  auto user = username.empty() || username.size() > 600
                  ? std::nullopt
                  : store::find_user_by_username(*c, username);
  bool good = false;
  // For an unknown account or a password over 4096 bytes, waste_time runs instead of verify and
  // good stays false. These cases then reach the same 401 and count as failures.
  if (!user || password.size() > 4096) {
    app.hasher().waste_time(password);
  } else {
    good = app.hasher().verify(user->password_hash, password);
  }
  if (!good) {
    // A wrong password adds a failure to both the account counter and the address counter.
    app.account_failures().record_failure(account_key, now);
    app.address_failures().record_failure(address_key, now);
    throw http::ApiError(401, kBadCredentials);
  }
  // An inactive account with the right password gets the same 401 text, and its counters are
  // neither raised nor reset.
  if (!user->is_active) throw http::ApiError(401, kBadCredentials);
  // Only the account counter is cleared; failures already recorded for the address stay.
  app.account_failures().reset(account_key);
  store::Transaction tx(*c);
  auto pair = open_session(app, *c, *user);
  log_activity(app, *c, user->id, "El usuario inicio sesión en la PC");
  tx.commit();
  // The verification flag is added to the token pair so the client can tell whether the address is
  // still unverified.
  pair["verificado"] = user->email_verificado;
  return http::ok(pair);
}

http::Reply register_account(Context& ctx) {
  // Every ApiError thrown in this handler passes through also_as("error") before it is rethrown.
  try {
    auto body = ctx.body();
    auto email = checked_email(body);
    auto username = text::trim(http::required_text(body, "username", 150));
    auto nombre = text::trim(http::required_text(body, "nombre", 150));
    auto apellido = text::trim(http::required_text(body, "apellido", 150));
    if (!text::is_valid_username(username)) {
      throw http::bad_request(
          "El nombre de usuario solo puede tener letras, números y los signos . @ + - _ (sin "
          "espacios).");
    }
    auto password = checked_password(body);
    auto& app = ctx.app;
    auto c = app.db().acquire();
    // Throws a 400 naming whichever of the username or e-mail is already in use; the username is
    // checked first.
    auto check_free = [&] {
      if (store::username_taken(*c, username)) {
        throw http::bad_request("Ya existe un usuario con el nombre «" + username + "».");
      }
      if (store::email_taken(*c, email)) {
        throw http::bad_request("Ya existe una cuenta con el correo electrónico «" + email + "».");
      }
    };
    check_free();  // before the costly hash
    store::NewUser nu{username, email, nombre, apellido, app.hasher().hash(password),
                      true,     false, false};
    store::Transaction tx(*c);
    // Checked again inside the transaction because the slow hash runs between the two checks. A
    // constraint error on insert covers any overlap that remains.
    check_free();
    std::int64_t id = 0;
    try {
      id = store::insert_user(*c, nu, ctx.now_s());
    } catch (const store::StoreError& e) {
      // A constraint failure is reported as the generic duplicate message; any other store error
      // is rethrown unchanged.
      if (e.is_constraint()) {
        throw http::bad_request(
            "Ya existe una cuenta con ese nombre de usuario o correo electrónico.");
      }
      throw;
    }
    auto user = store::find_user(*c, id);
    log_activity(app, *c, id, "El usuario creó su cuenta");
    // send_code can throw a 429. tx.commit is reached only after send_code returns.
    send_code(app, *c, *user, email, false);
    tx.commit();
    return http::created({{"detail", "Te enviamos un código de verificación a " + email + "."},
                          {"id", id},
                          {"username", username},
                          {"email", email}});
  } catch (http::ApiError& e) {
    e.also_as("error");
    throw;
  }
}

// Checks a mailed code for the account of `email`. On success answers the
// account with the code consumed (inside the caller's transaction); on
// failure records the try, commits it and throws.
store::User check_code(Context& ctx, store::Connection& c, store::Transaction& tx,
                       const std::string& email, const std::string& code, bool recovery) {
  auto& app = ctx.app;
  const std::string none =
      "No hay un código pendiente para ese correo electrónico; solicita uno nuevo.";
  auto user = store::find_user_by_email(c, email);
  if (!user) throw http::bad_request(none);
  auto purpose = recovery ? store::CodePurpose::Recover : store::CodePurpose::Verify;
  auto rec = store::latest_code(c, user->id, purpose);
  // A code whose stored address no longer matches the account's current address counts as no code,
  // for example after the address was changed.
  if (!rec || !same_address(rec->email, user->email)) throw http::bad_request(none);
  // An expired code is consumed and committed before the throw, so it cannot be tried again.
  if (ctx.now_s() >= rec->expires_at) {
    store::consume_code(c, rec->id);
    tx.commit();
    throw http::bad_request("El código expiró; solicita uno nuevo.");
  }
  // The hash input is "id:code"; for account 42 and code 123456 it is "42:123456". This matches
  // how send_code stores it.
  auto given = app.signer().hmac_hex(std::to_string(user->id) + ":" + code);
  if (given != rec->code_hash) {
    int max = app.settings().code_max_attempts;
    // The wrong try is committed before throwing, so it counts even though the request fails.
    store::record_wrong_attempt(c, rec->id, max);
    tx.commit();
    // rec->attempts is the count read before this try. With max 5 and attempts 4, 4 + 1 >= 5 gives
    // the exhausted message.
    if (rec->attempts + 1 >= max) {
      throw http::bad_request(
          "El código no coincide y se agotaron los intentos; solicita uno nuevo.");
    }
    throw http::bad_request("El código no coincide.");
  }
  // Consumption becomes permanent only when the caller commits its transaction.
  store::consume_code(c, rec->id);
  return *user;
}

http::Reply verify_email(Context& ctx) {
  auto body = ctx.body();
  auto email = text::trim(http::required_text(body, "email", 254));
  auto code = text::trim(http::required_text(body, "code", 32));
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto user = check_code(ctx, *c, tx, email, code, false);
  store::set_email_verified(*c, user.id);
  log_activity(ctx.app, *c, user.id, "El usuario verificó su correo electrónico");
  tx.commit();
  return http::ok({{"detail", "Correo electrónico verificado."}});
}

http::Reply request_verification(Context& ctx) {
  auto body = ctx.body();
  auto email = checked_email(body);
  const auto& me = ctx.me();
  if (me.email_verificado) throw http::bad_request("Tu correo electrónico ya está verificado.");
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // The address may belong to this same account but to no other.
  if (store::email_taken(*c, email, me.id)) {
    throw http::bad_request("Ya existe una cuenta con el correo electrónico «" + email + "».");
  }
  // An exact string comparison decides whether the stored address is replaced before the code is
  // sent.
  if (email != me.email) store::set_email(*c, me.id, email);
  auto user = store::find_user(*c, me.id);
  send_code(ctx.app, *c, *user, email, false);
  log_activity(ctx.app, *c, me.id, "El usuario solicitó un nuevo código de verificación");
  tx.commit();
  return http::ok({{"detail", "Te enviamos un código de verificación a " + email + "."}});
}

// The code goes to the stored address of the account, not to the text the client typed. An unknown
// address gets a 404 and an inactive account a 403.
http::Reply recover_password(Context& ctx) {
  auto body = ctx.body();
  auto email = text::trim(http::required_text(body, "email", 254));
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto user = store::find_user_by_email(*c, email);
  if (!user)
    throw http::not_found("No existe una cuenta con el correo electrónico «" + email + "».");
  if (!user->is_active) {
    throw http::ApiError(403, "La cuenta está desactivada; comunícate con un administrador.");
  }
  send_code(ctx.app, *c, *user, user->email, true);
  log_activity(ctx.app, *c, user->id, "El usuario solicitó actualizar su contraseña");
  tx.commit();
  return http::ok({{"detail", "Te enviamos un correo con tu nombre de usuario y un código."}});
}

// A valid recovery code signs the account in and answers the same token pair as login. It also
// marks the address verified.
http::Reply verify_recovery_code(Context& ctx) {
  try {
    auto body = ctx.body();
    auto email = text::trim(http::required_text(body, "email", 254));
    auto code = text::trim(http::required_text(body, "code", 32));
    auto c = ctx.app.db().acquire();
    store::Transaction tx(*c);
    auto user = check_code(ctx, *c, tx, email, code, true);
    if (!user.is_active) {
      throw http::ApiError(403, "La cuenta está desactivada; comunícate con un administrador.");
    }
    // The code reached the account's address, which proves the address.
    if (!user.email_verificado) {
      store::set_email_verified(*c, user.id);
      user.email_verificado = true;
    }
    auto pair = open_session(ctx.app, *c, user);
    log_activity(ctx.app, *c, user.id,
                 "El usuario inicio sesión en la PC con un código de recuperación");
    tx.commit();
    return http::ok(pair);
  } catch (http::ApiError& e) {
    // Errors of this handler pass through also_as("status") before they are rethrown.
    e.also_as("status");
    throw;
  }
}

http::Reply update_password(Context& ctx) {
  auto body = ctx.body();
  auto password = checked_password(body);
  // The password is hashed before a connection is taken, so the slow hash does not hold one.
  auto hash = ctx.app.hasher().hash(password);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  store::set_password_hash(*c, ctx.me().id, hash);
  // Other sessions of the account end; the one that changed it stays.
  store::revoke_other_sessions(*c, ctx.me().id, ctx.claims->sid, ctx.now_s());
  log_activity(ctx.app, *c, ctx.me().id, "El usuario actualizó su contraseña");
  tx.commit();
  return http::ok({{"detail", "Contraseña actualizada."}});
}

}  // namespace

// Routes marked Anyone run without a token. SignedIn routes go through authenticate in dispatch
// first.
void add_account_routes(Routes& r) {
  r.add("POST", "/users/login/", {Access::Anyone, login});
  r.add("POST", "/users/register/", {Access::Anyone, register_account});
  r.add("PUT", "/users/verificar/", {Access::Anyone, verify_email});
  r.add("PUT", "/users/verificar_cuando_cuenta_existe/", {Access::SignedIn, request_verification});
  r.add("POST", "/users/recover_password/", {Access::Anyone, recover_password});
  r.add("POST", "/users/veri_update_password/", {Access::Anyone, verify_recovery_code});
  r.add("PUT", "/users/update_password/", {Access::SignedIn, update_password});
}

}  // namespace tizavel::api
