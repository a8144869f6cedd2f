#pragma once
// What every handler gets: the request, the server, and the signed-in
// account when the route needs one. Handlers follow one shape: read and
// check the input, check the caller's rights, one store call, reply.

#include <functional>
#include <optional>

#include "auth/tokens.hpp"
#include "http/json.hpp"
#include "http/router.hpp"
#include "http/service.hpp"
#include "store/users.hpp"

namespace tizavel {
class App;
}

namespace tizavel::api {

using http::json;

enum class Access {
  Anyone,    // no token needed
  SignedIn,  // a valid access token of an active account
  Staff,     // the same, and the account is staff
};

struct Context {
  App& app;
  http::Request& req;
  std::optional<store::User> user;  // set for SignedIn and Staff routes
  std::optional<auth::AccessClaims> claims;

  const store::User& me() const { return *user; }
  // Path parameter i as an id; 400 when it is not a positive decimal number.
  std::int64_t id_param(std::size_t i) const;
  // The same, where 0 is allowed too ("none").
  std::int64_t id_or_zero_param(std::size_t i) const;
  json body() const { return http::parse_object(req.body()); }
  std::int64_t now_s() const;
  std::int64_t now_ms() const;
};

using Handler = std::function<http::Reply(Context&)>;

struct Route {
  Access access;
  Handler handler;
};

struct Routes : http::Router<Route> {};

void add_account_routes(Routes& routes);
void add_session_routes(Routes& routes);
void add_policy_routes(Routes& routes);
void add_user_routes(Routes& routes);
void add_log_routes(Routes& routes);
void add_version_routes(Routes& routes);
void add_course_routes(Routes& routes);
void add_episode_routes(Routes& routes);
void add_review_routes(Routes& routes);
void add_media_routes(Routes& routes);

Routes all_routes();

// Routes a request, authenticates and authorises it, and runs the handler.
http::Reply dispatch(App& app, const Routes& routes, http::Request& req);

// The account behind an "Authorization: Bearer …" header, or a 401.
std::pair<store::User, auth::AccessClaims> authenticate(App& app, const http::Request& req);

// Shared by the handlers of several modules.
json user_json(const store::User& u);
// The same record written straight into a string: list replies can hold
// tens of thousands of accounts.
void append_user_json(std::string& out, const store::User& u);
std::string users_array_json(const std::vector<store::User>& users);
void log_activity(App& app, store::Connection& c, std::int64_t user_id, const std::string& text);
// A course's classes and reviews are for the accounts granted the course,
// and for staff: 403 for anyone else.
void require_course_access(const Context& ctx, store::Connection& c, std::int64_t course_id);
// Opens a session for the account and answers {"access", "refresh"}.
json open_session(App& app, store::Connection& c, const store::User& u);
// Mails a fresh code of that purpose to `email`; throws 429 past the hourly limit.
void send_code(App& app, store::Connection& c, const store::User& u, const std::string& email,
               bool recovery);

}  // namespace tizavel::api
