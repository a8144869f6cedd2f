// Bad input, unknown addresses, CORS, and a server that keeps serving.

#include <gtest/gtest.h>

#include <future>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

const std::string kPassword = "clave-segura-1";

// A policy section is created up front so that the snapshot compares a non-empty list.
class Robustness : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestServer>();
    server->add_user("admin", kPassword, true);
    ana = server->add_user("ana", kPassword);
    admin = server->login("admin", kPassword).access;
    ASSERT_EQ(server->post("/users/add/politica/", {{"titulo", "Datos"}}, admin).status, 201);
  }
  // Everything a bad request could have changed.
  json snapshot() {
    // Pairs the staff user list with the public policy list; these two are compared before and
    // after the bad requests.
    return {server->get("/users/users/", admin).body, server->get("/users/get/politica/").body};
  }
  std::unique_ptr<TestServer> server;
  std::int64_t ana = 0;
  std::string admin;
};

// Each refusal must be a JSON object with a non-empty detail and a JSON content type, including
// the router's own 404 and 405 answers. Both oversized bodies answer 413, whether or not they
// would parse. Ids that are not numbers, that overflow, or that are negative or zero answer 400.
TEST_F(Robustness, BadRequestsGetAClearJsonRefusalAndChangeNothing) {
  struct Case {
    std::string method, path, body;
    bool staff;
    int status;
  };
  const std::string big(2 * 1024 * 1024, 'a');
  const std::string big_json = R"({"titulo":")" + std::string(1100000, 'a') + R"("})";
  const std::vector<Case> cases = {
      {"POST", "/users/login/", "{\"username\": \"admin\",", false, 400},
      {"POST", "/users/login/", "[1,2]", false, 400},
      {"POST", "/users/login/", "", false, 400},
      {"POST", "/users/login/", R"({"username":["admin"],"password":"x"})", false, 400},
      {"POST", "/users/register/",
       R"({"email":null,"username":"a","nombre":"b","apellido":"c","password":"12345678"})", false,
       400},
      {"POST", "/users/register/", "\xff\xfe{}", false, 400},
      {"POST", "/users/add/politica/", R"({"titulo":{"a":1}})", true, 400},
      {"POST", "/users/add/politica/", big_json, true, 413},
      {"POST", "/users/login/", big, false, 413},
      {"GET", "/users/nada/", "", false, 404},
      {"GET", "/users/users", "", true, 404},  // trailing slash is part of the address
      {"GET", "/users/get/solo/politica/1/", "", true, 404},
      {"DELETE", "/users/login/", "", false, 405},
      {"PATCH", "/users/users/", "{}", true, 405},
      {"GET", "/users/solo_user/abc/", "", true, 400},
      {"GET", "/users/solo_user/99999999999999999999/", "", true, 400},
      {"GET", "/users/solo_user/-1/", "", true, 400},
      {"PUT", "/users/activate/user/0/", "", true, 400},
  };
  // The snapshot taken before the requests must match the one taken after them, so no refused
  // request changed any data.
  auto before = snapshot();
  for (const auto& c : cases) {
    auto r = server->request(c.method, c.path, c.body, c.staff ? admin : "");
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << ": " << r.raw.substr(0, 200);
    ASSERT_TRUE(r.body.is_object()) << c.method << " " << c.path << ": " << r.raw.substr(0, 200);
    EXPECT_FALSE(r.body["detail"].get<std::string>().empty());
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8");
  }
  EXPECT_EQ(snapshot(), before);
  // A normal request still succeeds after all the refusals.
  EXPECT_EQ(server->get("/users/get/update/1/").body["version"], 330) << "still serving";
}

// A 405 lists the methods the route does take in its Allow header.
TEST_F(Robustness, WrongMethodNamesTheAllowedOnes) {
  auto r = server->request("GET", "/users/logout/");
  EXPECT_EQ(r.status, 405);
  EXPECT_NE(r.header("Allow").find("PUT"), std::string::npos);
  EXPECT_NE(r.header("Allow").find("POST"), std::string::npos);
}

TEST_F(Robustness, CorsGrantsOnlyTheAllowedOrigins) {
  struct Case {
    std::string origin;
    bool granted;
  };
  for (const auto& c : std::vector<Case>{{"tizavel://app", true},
                                         {"http://127.0.0.1:1420", true},
                                         {"http://localhost:5173", true},  // given for the tests
                                         {"http://evil.example", false},
                                         {"tizavel://app.evil", false},
                                         {"null", false}}) {
    auto r = server->request("GET", "/users/get/update/1/", "", "", {{"Origin", c.origin}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), c.granted ? c.origin : "") << c.origin;
    EXPECT_EQ(r.header("Access-Control-Allow-Credentials"), c.granted ? "true" : "") << c.origin;

    // Preflights succeed for every origin, but only granted origins receive the Allow headers. The
    // requested header names come in lower case and are answered with their usual capitals.
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
      auto pre =
          server->request("OPTIONS", "/users/solo_user/1/", "", "",
                          {{"Origin", c.origin},
                           {"Access-Control-Request-Method", method},
                           {"Access-Control-Request-Headers", "authorization,content-type"}});
      EXPECT_GE(pre.status, 200);
      EXPECT_LT(pre.status, 300);
      if (c.granted) {
        EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), c.origin);
        EXPECT_NE(pre.header("Access-Control-Allow-Methods").find(method), std::string::npos);
        EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("Authorization"),
                  std::string::npos);
        EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("Content-Type"),
                  std::string::npos);
        EXPECT_EQ(pre.header("Access-Control-Allow-Credentials"), "true");
      } else {
        EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), "") << c.origin;
        EXPECT_EQ(pre.header("Access-Control-Allow-Methods"), "") << c.origin;
      }
    }
  }
  // Refusals carry the grant too, so the interface can read their bodies.
  auto refused = server->request("GET", "/users/users/", "", "", {{"Origin", "tizavel://app"}});
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), "tizavel://app");
}

// Forty parallel requests: odd i list users and even i toggle activation. Even i from 0 to 38
// gives 20 toggles, an even count, so the account ends as active as it began.
TEST_F(Robustness, ManyConcurrentRequestsAreAllAnswered) {
  std::vector<std::future<int>> pending;
  for (int i = 0; i < 40; ++i) {
    pending.push_back(std::async(std::launch::async, [&, i] {
      if (i % 2) return server->get("/users/users/", admin).status;
      return server->put("/users/activate/user/" + std::to_string(ana) + "/", nullptr, admin)
          .status;
    }));
  }
  for (auto& f : pending) EXPECT_EQ(f.get(), 200);
  EXPECT_EQ(server->get("/users/solo_user/" + std::to_string(ana) + "/", admin).body["is_active"],
            true)
      << "twenty toggles leave the account as it was";
}

}  // namespace
