// Sign-in, token renewal, sign-out and the limits on guessing.

#include <gtest/gtest.h>

#include <future>
#include <set>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

const char* kBadCredentials = "No active account found with the given credentials";
const std::string kPassword = "clave-segura-1";

// Short lifetimes let tests pass expiry by advancing the fake clock: access tokens last 120 s,
// refresh tokens 3600 s, and a used refresh token stays valid for 30 s more.
class Sessions : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestServer>([](Settings& s) {
      s.access_lifetime = 120;
      s.refresh_lifetime = 3600;
      s.refresh_grace = 30;
    });
    // In the matrix below, the account with the fourth flag false signs in with verificado false,
    // and the account with the fifth flag false is refused.
    admin_id = server->add_user("admin", kPassword, true, true, true);
    student_id = server->add_user("estudiante", kPassword, false, true, true);
    server->add_user("nuevo", kPassword, false, false, true);
    server->add_user("inactivo", kPassword, false, true, false);
  }
  std::unique_ptr<TestServer> server;
  std::int64_t admin_id = 0;
  std::int64_t student_id = 0;
};

// An unverified account still gets tokens. A wrong password, an unknown name and an inactive
// account all get the same 401 detail, so the reply does not show which check failed.
TEST_F(Sessions, SignInMatrix) {
  struct Case {
    std::string username;
    std::string password;
    int status;
    json verificado;  // null when no tokens are expected
  };
  for (const auto& c : std::vector<Case>{{"admin", kPassword, 200, true},
                                         {"estudiante", kPassword, 200, true},
                                         {"nuevo", kPassword, 200, false},
                                         {"admin", "otra-clave-1", 401, nullptr},
                                         {"nadie", kPassword, 401, nullptr},
                                         {"inactivo", kPassword, 401, nullptr}}) {
    auto r = server->post("/users/login/", {{"username", c.username}, {"password", c.password}});
    ASSERT_EQ(r.status, c.status) << c.username << ": " << r.raw;
    if (c.status == 200) {
      EXPECT_EQ(r.body["verificado"], c.verificado) << c.username;
      EXPECT_TRUE(r.body["access"].is_string());
      EXPECT_TRUE(r.body["refresh"].is_string());
    } else {
      EXPECT_EQ(r.body["detail"], kBadCredentials) << c.username;
    }
  }
}

TEST_F(Sessions, AccessTokenCarriesTheClaimsTheClientReads) {
  auto now = server->clock().now_s();
  auto tokens = server->login("admin", kPassword);
  auto claims = token_payload(tokens.access);
  EXPECT_EQ(claims["user_id"], admin_id);
  EXPECT_EQ(claims["username"], "admin");
  EXPECT_EQ(claims["is_staff"], true);
  EXPECT_EQ(claims["token_type"], "access");
  EXPECT_TRUE(claims["jti"].is_string());
  // iat is allowed 2 seconds of drift from the clock read before login.
  EXPECT_NEAR(claims["iat"].get<double>(), now, 2);
  // The 120-second gap between exp and iat is the access_lifetime set in SetUp.
  EXPECT_EQ(claims["exp"].get<std::int64_t>() - claims["iat"].get<std::int64_t>(), 120);
  EXPECT_EQ(token_payload(server->login("estudiante", kPassword).access)["is_staff"], false);
}

TEST_F(Sessions, SignInNeedsBothTextFields) {
  for (const auto& body : {json{{"username", "admin"}}, json{{"password", kPassword}},
                           json{{"username", 5}, {"password", kPassword}}}) {
    auto r = server->post("/users/login/", body);
    EXPECT_EQ(r.status, 400) << body.dump();
    EXPECT_TRUE(r.body["detail"].is_string());
  }
}

// Six renewals race with the same refresh token; all of them must fall within the grace period and
// succeed, and each gets a distinct new refresh token.
TEST_F(Sessions, ConcurrentRenewalsWithOneRefreshTokenAllSucceed) {
  auto tokens = server->login("estudiante", kPassword);
  std::vector<std::future<Response>> pending;
  for (int i = 0; i < 6; ++i) {
    pending.push_back(std::async(std::launch::async, [&] {
      return server->post("/users/refresh/", {{"refresh", tokens.refresh}});
    }));
  }
  std::set<std::string> issued;
  for (auto& f : pending) {
    auto r = f.get();
    ASSERT_EQ(r.status, 200) << r.raw;
    issued.insert(r.body["refresh"].get<std::string>());
    EXPECT_EQ(token_payload(r.body["access"])["user_id"], student_id);
  }
  EXPECT_EQ(issued.size(), 6u) << "each renewal gets its own refresh token";
  // Whichever reply the client kept goes on working.
  auto again = server->post("/users/refresh/", {{"refresh", *issued.rbegin()}});
  EXPECT_EQ(again.status, 200) << again.raw;
}

// Traced against the 30-second grace: reuse at 29 s after the first renewal is accepted, and at 31
// s it is refused. After that refusal, even the token the first renewal issued is refused, so the
// whole session has ended.
TEST_F(Sessions, UsedRefreshTokenIsRefusedAfterTheGracePeriod) {
  auto tokens = server->login("estudiante", kPassword);
  auto first = server->post("/users/refresh/", {{"refresh", tokens.refresh}});
  ASSERT_EQ(first.status, 200);
  server->clock().advance_s(29);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", tokens.refresh}}).status, 200);
  server->clock().advance_s(2);
  auto late = server->post("/users/refresh/", {{"refresh", tokens.refresh}});
  EXPECT_EQ(late.status, 401);
  EXPECT_TRUE(late.body["detail"].is_string());
  // A token used again after its grace was copied: the whole session ends.
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", first.body["refresh"]}}).status, 401);
}

// Logging out with an access token ends that session's refresh token only. A second login's
// session keeps working, and the sign-out is written to the user's log.
TEST_F(Sessions, LogoutEndsTheSessionOnTheServer) {
  auto tokens = server->login("estudiante", kPassword);
  auto other = server->login("estudiante", kPassword);
  auto r = server->put("/users/logout/", nullptr, tokens.access);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", tokens.refresh}}).status, 401);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", other.refresh}}).status, 200)
      << "another session of the same account is not touched";
  auto admin = server->login("admin", kPassword);
  auto log = server->get("/users/log/" + std::to_string(student_id) + "/", admin.access);
  ASSERT_EQ(log.status, 200);
  EXPECT_EQ(log.body[0]["data"], "El usuario cerro sesión");
  EXPECT_EQ(server->put("/users/logout/", nullptr).status, 401) << "logout needs the bearer";
}

// POST logout answers 200 with no token and even with malformed JSON. It ends a session only when
// the body names that session's refresh token.
TEST_F(Sessions, ForcedLogoutAlwaysSucceedsAndChangesOnlyWhatItCanIdentify) {
  auto tokens = server->login("estudiante", kPassword);
  auto r = server->request("POST", "/users/logout/");
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(server->request("POST", "/users/logout/", "{not json").status, 200);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", tokens.refresh}}).status, 200)
      << "an anonymous logout ends nothing";
  auto named = server->login("estudiante", kPassword);
  EXPECT_EQ(server->post("/users/logout/", {{"refresh", named.refresh}}).status, 200);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", named.refresh}}).status, 401);
}

// 121 s passes the 120-second access lifetime. The renewed refresh token is issued at 121 s, and
// the clock then moves to 3722 s, which makes it 3601 s old, just past its 3600-second lifetime.
TEST_F(Sessions, ExpiredTokensAreRefused) {
  auto tokens = server->login("estudiante", kPassword);
  auto me = "/users/solo_user/" + std::to_string(student_id) + "/";
  EXPECT_EQ(server->get(me, tokens.access).status, 200);
  server->clock().advance_s(121);
  auto r = server->get(me, tokens.access);
  EXPECT_EQ(r.status, 401);
  EXPECT_EQ(r.header("WWW-Authenticate"), "Bearer");
  auto renewed = server->post("/users/refresh/", {{"refresh", tokens.refresh}});
  ASSERT_EQ(renewed.status, 200);
  EXPECT_EQ(server->get(me, renewed.body["access"]).status, 200);
  server->clock().advance_s(3601);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", renewed.body["refresh"]}}).status, 401);
}

// A refresh token used as a bearer, a scheme other than Bearer, and an empty or garbage token are
// all refused, while the scheme name itself is matched without regard to case.
TEST_F(Sessions, BadBearerHeadersAreRefused) {
  auto tokens = server->login("estudiante", kPassword);
  auto me = "/users/solo_user/" + std::to_string(student_id) + "/";
  for (const std::string& header :
       std::vector<std::string>{"", "Bearer", "Bearer garbage", "Basic abc",
                                "Bearer " + tokens.refresh, "Token " + tokens.access}) {
    httplib::Headers h;
    if (!header.empty()) h.emplace("Authorization", header);
    EXPECT_EQ(server->request("GET", me, "", "", h).status, 401) << header;
  }
  httplib::Headers lower{{"Authorization", "bearer " + tokens.access}};
  EXPECT_EQ(server->request("GET", me, "", "", lower).status, 200);
}

// The activation toggle turns the active student off. The existing access and refresh tokens stop
// working at once, without waiting for them to expire.
TEST_F(Sessions, DeactivatedAccountLosesItsTokensAndRenewal) {
  auto tokens = server->login("estudiante", kPassword);
  auto admin = server->login("admin", kPassword);
  ASSERT_EQ(
      server->put("/users/activate/user/" + std::to_string(student_id) + "/", nullptr, admin.access)
          .status,
      200);
  EXPECT_EQ(
      server->get("/users/solo_user/" + std::to_string(student_id) + "/", tokens.access).status,
      401);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", tokens.refresh}}).status, 401);
}

TEST_F(Sessions, SignInIsLoggedWithAnIsoDate) {
  server->login("estudiante", kPassword);
  auto admin = server->login("admin", kPassword);
  auto log = server->get("/users/log/" + std::to_string(student_id) + "/", admin.access);
  ASSERT_EQ(log.status, 200);
  // Only one entry appears, because the admin's own sign-in is logged under the admin.
  ASSERT_EQ(log.body.size(), 1u);
  EXPECT_EQ(log.body[0]["data"], "El usuario inicio sesión en la PC");
  EXPECT_TRUE(log.body[0]["id"].is_number_integer());
  auto date = log.body[0]["date"].get<std::string>();
  // 24 characters fit a date, the "T" at index 10, a time, a dot with milliseconds and a final
  // "Z": 10 + 1 + 8 + 1 + 3 + 1.
  EXPECT_EQ(date.size(), 24u) << date;
  EXPECT_EQ(date.back(), 'Z') << date;
  EXPECT_EQ(date[10], 'T') << date;
}

// Three failures reach the account limit. The fourth try has the right password but an upper-case
// name, and it is still locked out with Retry-After, so the lock is not tied to the name's case.
// Moving 601 s past the 600-second window unlocks it.
TEST(SignInLimits, LockAnAccountAfterRepeatedFailures) {
  TestServer server([](Settings& s) {
    s.login_account_failures = 3;
    s.login_address_failures = 100;
    s.login_window = 600;
  });
  server.add_user("ana", kPassword);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(
        server.post("/users/login/", {{"username", "ana"}, {"password", "mala-clave"}}).status,
        401);
  }
  auto locked = server.post("/users/login/", {{"username", "ANA"}, {"password", kPassword}});
  EXPECT_EQ(locked.status, 429) << "even the right password waits while locked";
  EXPECT_FALSE(locked.header("Retry-After").empty());
  server.clock().advance_s(601);
  EXPECT_EQ(server.post("/users/login/", {{"username", "ana"}, {"password", kPassword}}).status,
            200);
}

// Four failures against four different unknown names reach the per-address limit, while the
// per-account limit of 100 is never reached. The lock then stops even correct credentials for a
// real account.
TEST(SignInLimits, LockAnAddressThatTriesManyAccounts) {
  TestServer server([](Settings& s) {
    s.login_account_failures = 100;
    s.login_address_failures = 4;
  });
  server.add_user("ana", kPassword);
  for (int i = 0; i < 4; ++i) {
    auto name = "usuario" + std::to_string(i);
    EXPECT_EQ(server.post("/users/login/", {{"username", name}, {"password", "x"}}).status, 401);
  }
  EXPECT_EQ(server.post("/users/login/", {{"username", "ana"}, {"password", kPassword}}).status,
            429);
}

}  // namespace
