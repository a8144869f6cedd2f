// Account administration: lists, search, switches, deletion, course grants.

#include <gtest/gtest.h>

#include <ctime>

#include "support/test_server.hpp"
#include "util/time.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// Every account in these tests uses this one password, so any of them can log in without tracking
// separate secrets.
const std::string kPassword = "clave-segura-1";

// Formats seconds since the epoch as two-digit day, two-digit month and four-digit year joined by
// hyphens, the form the search's "desde" and "hasta" parameters take. It uses localtime_r, so the
// day comes from the process's time zone.
std::string day_of(std::int64_t seconds) {
  std::time_t t = seconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d-%m-%Y", &tm);
  return buf;
}

// Collects the "username" member of each element in server order, so comparing the result checks
// the order as well as which accounts matched.
std::vector<std::string> names(const json& users) {
  std::vector<std::string> out;
  for (auto& u : users) out.push_back(u["username"]);
  return out;
}

// Each test starts with a new TestServer that holds one account, "admin", created with three true
// flags. admin_id is its id and admin is the access token from its login.
class Users : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestServer>();
    admin_id = server->add_user("admin", kPassword, true, true, true, "Admin", "Jefa",
                                "admin@example.test");
    admin = server->login("admin", kPassword).access;
  }
  std::unique_ptr<TestServer> server;
  std::int64_t admin_id = 0;
  std::string admin;
};

// One course is granted before the read so that "mat" can be checked as an array of granted course
// ids. The full list must hold exactly the two accounts, in the order admin then ana.
TEST_F(Users, RecordsCarryTheFieldsTheScreensRead) {
  auto id =
      server->add_user("ana", kPassword, false, false, true, "Ana", "Pérez", "ana@example.test");
  auto course = server->add_course("Álgebra");
  ASSERT_EQ(server
                ->post("/users/add/materia/user/" + std::to_string(id) + "/" +
                           std::to_string(course) + "/",
                       nullptr, admin)
                .status,
            200);
  auto one = server->get("/users/solo_user/" + std::to_string(id) + "/", admin);
  ASSERT_EQ(one.status, 200);
  auto& u = one.body;
  EXPECT_EQ(u["id"], id);
  EXPECT_EQ(u["username"], "ana");
  EXPECT_EQ(u["email"], "ana@example.test");
  EXPECT_EQ(u["nombre"], "Ana");
  EXPECT_EQ(u["apellido"], "Pérez");
  EXPECT_EQ(u["is_active"], true);
  EXPECT_EQ(u["email_verificado"], false);
  EXPECT_EQ(u["mat"], json::array({course}));
  auto list = server->get("/users/users/", admin);
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(names(list.body), (std::vector<std::string>{"admin", "ana"}));
}

// A student gets 403 both for another account and for an id that matches no account, so the status
// does not show whether the id exists. The administrator gets 404 for that same id.
TEST_F(Users, StudentsReadTheirOwnRecordOnly) {
  auto ana = server->add_user("ana", kPassword);
  auto beto = server->add_user("beto", kPassword);
  auto token = server->login("ana", kPassword).access;
  EXPECT_EQ(server->get("/users/solo_user/" + std::to_string(ana) + "/", token).status, 200);
  EXPECT_EQ(server->get("/users/solo_user/" + std::to_string(beto) + "/", token).status, 403);
  EXPECT_EQ(server->get("/users/solo_user/99999/", token).status, 403)
      << "no hint whether an id exists";
  EXPECT_EQ(server->get("/users/solo_user/99999/", admin).status, 404);
}

// The clock moves two days between accounts, so lucia and admin share day1, mateo has day2 and
// sofia has day3. The date cases rely on these distinct creation days.
TEST_F(Users, SearchMatchesTextDatesAndCourses) {
  // Accounts created on three different days.
  auto day1 = server->clock().now_s();
  server->add_user("lucia", kPassword, false, true, true, "Lucía", "Fernández",
                   "lucia@correo.test");
  server->clock().advance_s(2 * 86400);
  auto day2 = server->clock().now_s();
  auto mateo = server->add_user("mateo", kPassword, false, true, true, "Mateo", "Rojas&Cía",
                                "mateo@otro.test");
  server->clock().advance_s(2 * 86400);
  auto day3 = server->clock().now_s();
  auto sofia = server->add_user("sofia", kPassword, false, true, true, "Sofía #1", "Herrera",
                                "sofia@correo.test");
  auto c1 = server->add_course("Uno");
  auto c2 = server->add_course("Dos");
  auto c3 = server->add_course("Tres");
  admin = server->login("admin", kPassword).access;  // the clock moved past the first token
  // ASSERT_EQ inside this void lambda returns from the lambda only, not from the test.
  auto grant = [&](std::int64_t u, std::int64_t c) {
    ASSERT_EQ(
        server
            ->post("/users/add/materia/user/" + std::to_string(u) + "/" + std::to_string(c) + "/",
                   nullptr, admin)
            .status,
        200);
  };
  grant(mateo, c1);
  grant(sofia, c2);
  grant(sofia, c1);

  struct Case {
    std::string query, desde, hasta, pk;
    std::vector<std::string> expected;
  };
  auto c = [](std::int64_t id) { return std::to_string(id); };
  // Each case gives the free-text term, the inclusive date bounds, a comma-separated list of
  // course ids, and the usernames expected in order. For the "o" case, the dates day2 to day3
  // leave mateo and sofia, and both hold c1, so both match. In the last case sofia was created on
  // day3, after the hasta bound, so nothing matches.
  std::vector<Case> cases = {
      {"", "", "", "", {"admin", "lucia", "mateo", "sofia"}},
      {"LUCIA", "", "", "", {"lucia"}},                 // accents and case ignored
      {"fernandez", "", "", "", {"lucia"}},             // surname
      {"correo.test", "", "", "", {"lucia", "sofia"}},  // e-mail
      {"rojas&cía", "", "", "", {"mateo"}},             // "&" inside the term
      {"#1", "", "", "", {"sofia"}},                    // "#" inside the term
      {"nadie", "", "", "", {}},
      {"", day_of(day2), "", "", {"mateo", "sofia"}},           // inclusive lower bound
      {"", "", day_of(day2), "", {"admin", "lucia", "mateo"}},  // inclusive upper bound
      {"", day_of(day2), day_of(day2), "", {"mateo"}},
      {"", day_of(day3), day_of(day1), "", {}},
      {"", "", "", c(c1), {"mateo", "sofia"}},
      {"", "", "", c(c2) + "," + c(c3), {"sofia"}},  // any of the listed courses
      {"", "", "", c(c3), {}},
      {"o", day_of(day2), day_of(day3), c(c1) + "," + c(c2), {"mateo", "sofia"}},
      {"sofía", "", day_of(day2), "", {}},
  };
  for (const auto& k : cases) {
    // Only the term is percent-encoded because it can contain "&" or "#", which would otherwise
    // end the parameter or start a fragment. Dates and id lists use only characters that are valid
    // unencoded.
    auto path = "/users/super_search_users/?query=" + httplib::detail::encode_query_param(k.query) +
                "&desde=" + k.desde + "&hasta=" + k.hasta + "&pk=" + k.pk;
    auto r = server->get(path, admin);
    ASSERT_EQ(r.status, 200) << path << " " << r.raw;
    EXPECT_EQ(names(r.body["users"]), k.expected) << path;
  }
}

// Each query must be refused with 400 and a string "detail": a year-first date, the impossible 31
// February, a non-numeric or negative course id, and a 201-character term.
TEST_F(Users, SearchRefusesMalformedParameters) {
  for (const std::string& query :
       std::vector<std::string>{"desde=2024-01-01", "hasta=31-02-2024", "pk=1,x", "pk=-3",
                                "query=" + std::string(201, 'a')}) {
    auto r = server->get("/users/super_search_users/?" + query, admin);
    EXPECT_EQ(r.status, 400) << query;
    EXPECT_TRUE(r.body["detail"].is_string());
  }
  EXPECT_EQ(server->get("/users/super_search_users/", admin).status, 200)
      << "missing parameters do not filter";
}

// The assertions show that the all-inactive flag reads true after deactivate_all even though
// administrator accounts stay active, so those accounts do not count against it. A toggle on one
// account that leaves a mix of states keeps the flag false.
TEST_F(Users, ActivationSwitchesAndTheAllInactiveFlag) {
  auto ana = server->add_user("ana", kPassword);
  server->add_user("beto", kPassword);
  auto otra_admin = server->add_user("otra", kPassword, true);
  auto flag = [&] { return server->get("/users/is_active/", admin).body; };
  auto active = [&](std::int64_t id) {
    return server->get("/users/solo_user/" + std::to_string(id) + "/", admin).body["is_active"];
  };
  EXPECT_EQ(flag(), false);
  auto toggle = server->put("/users/activate/user/" + std::to_string(ana) + "/", nullptr, admin);
  ASSERT_EQ(toggle.status, 200);
  EXPECT_EQ(active(ana), false);
  EXPECT_EQ(flag(), false) << "a mix of states is not all inactive";
  ASSERT_EQ(server->put("/users/activate/user/" + std::to_string(ana) + "/", nullptr, admin).status,
            200);
  EXPECT_EQ(active(ana), true) << "the switch toggles";

  ASSERT_EQ(server->put("/users/deactivate_all/", nullptr, admin).status, 200);
  EXPECT_EQ(flag(), true);
  EXPECT_EQ(active(ana), false);
  EXPECT_EQ(active(otra_admin), true) << "staff accounts stay active";
  EXPECT_EQ(active(admin_id), true);
  ASSERT_EQ(server->put("/users/activate_all/", nullptr, admin).status, 200);
  EXPECT_EQ(flag(), false);
  EXPECT_EQ(active(ana), true);

  // Switching one's own account gives 400, and an id with no account gives 404.
  EXPECT_EQ(
      server->put("/users/activate/user/" + std::to_string(admin_id) + "/", nullptr, admin).status,
      400)
      << "an administrator cannot switch off their own account";
  EXPECT_EQ(server->put("/users/activate/user/99999/", nullptr, admin).status, 404);
}

// The tokens are taken before deletion so the test can show that the refresh token stops working
// (401) once the account is gone. After deletion the record and its log both give 404, a second
// delete gives 404, and deleting one's own account gives 400.
TEST_F(Users, DeletionRemovesTheAccountAndWhatHangsOnIt) {
  auto ana = server->add_user("ana", kPassword);
  auto course = server->add_course("Uno");
  auto tokens = server->login("ana", kPassword);
  ASSERT_EQ(server
                ->post("/users/add/materia/user/" + std::to_string(ana) + "/" +
                           std::to_string(course) + "/",
                       nullptr, admin)
                .status,
            200);
  EXPECT_EQ(server->del("/users/delete/" + std::to_string(ana) + "/", admin).status, 200);
  EXPECT_EQ(server->get("/users/solo_user/" + std::to_string(ana) + "/", admin).status, 404);
  EXPECT_EQ(server->get("/users/log/" + std::to_string(ana) + "/", admin).status, 404);
  EXPECT_EQ(server->post("/users/refresh/", {{"refresh", tokens.refresh}}).status, 401);
  EXPECT_EQ(server->del("/users/delete/" + std::to_string(ana) + "/", admin).status, 404);
  EXPECT_EQ(server->del("/users/delete/" + std::to_string(admin_id) + "/", admin).status, 400);
}

// The grant endpoint toggles: posting the same user and course again removes the grant, and
// "granted" reports the new state. "mat" lists c1 before c2 even though c2 was granted first. An
// unknown course or user gives 404 and leaves the grants as they were.
TEST_F(Users, CourseGrantToggles) {
  auto ana = server->add_user("ana", kPassword);
  auto c1 = server->add_course("Uno");
  auto c2 = server->add_course("Dos");
  auto path = [&](std::int64_t u, std::int64_t c) {
    return "/users/add/materia/user/" + std::to_string(u) + "/" + std::to_string(c) + "/";
  };
  auto mat = [&] {
    return server->get("/users/solo_user/" + std::to_string(ana) + "/", admin).body["mat"];
  };
  EXPECT_EQ(server->post(path(ana, c2), nullptr, admin).body["granted"], true);
  EXPECT_EQ(server->post(path(ana, c1), nullptr, admin).body["granted"], true);
  EXPECT_EQ(mat(), json::array({c1, c2}));
  EXPECT_EQ(server->post(path(ana, c2), nullptr, admin).body["granted"], false);
  EXPECT_EQ(mat(), json::array({c1}));
  EXPECT_EQ(server->post(path(ana, 999), nullptr, admin).status, 404);
  EXPECT_EQ(server->post(path(999, c1), nullptr, admin).status, 404);
  EXPECT_EQ(mat(), json::array({c1}));
}

}  // namespace
