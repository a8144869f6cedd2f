// The privacy policy: public list and the administrator's operations.

#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// Each test gets a fresh server holding one staff account, whose access token is kept in admin.
class Policies : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestServer>();
    server->add_user("admin", "clave-segura-1", true);
    admin = server->login("admin", "clave-segura-1").access;
  }
  // Returns the new section's id, which is then used as the path parameter for its items.
  std::int64_t add_section(const std::string& titulo) {
    auto r = server->post("/users/add/politica/", {{"titulo", titulo}}, admin);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["id"];
  }
  // Adds an item under the given section id and returns the item's id.
  std::int64_t add_item(std::int64_t section, const std::string& texto) {
    auto r =
        server->post("/users/add_item/" + std::to_string(section) + "/", {{"texto", texto}}, admin);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["id"];
  }
  std::unique_ptr<TestServer> server;
  std::string admin;
};

// Sections are created B before A, and their items are interleaved. The list must follow creation
// order rather than title order, nest each item under its section with politica pointing back, and
// keep markup in item text as typed. The GET sends no token, so it also shows that the list is
// public.
TEST_F(Policies, ListKeepsCreationOrderAndIsPublic) {
  auto b = add_section("B: uso");
  auto a = add_section("A: datos");
  auto b1 = add_item(b, "segundo **uno**");
  auto a1 = add_item(a, "primero<br/>dos");
  auto b2 = add_item(b, "segundo dos");
  auto r = server->get("/users/get/politica/");
  ASSERT_EQ(r.status, 200);
  json expected =
      json::array({{{"id", b},
                    {"titulo", "B: uso"},
                    {"items",
                     {{{"id", b1}, {"texto", "segundo **uno**"}, {"politica", b}},
                      {{"id", b2}, {"texto", "segundo dos"}, {"politica", b}}}}},
                   {{"id", a},
                    {"titulo", "A: datos"},
                    {"items", {{{"id", a1}, {"texto", "primero<br/>dos"}, {"politica", a}}}}}});
  EXPECT_EQ(r.body, expected);
}

TEST_F(Policies, SingleReadsEditsAndDeletes) {
  auto s = add_section("Datos");
  auto i = add_item(s, "texto");
  auto section = "/users/get/solo/politica/" + std::to_string(s);
  auto item = "/users/get/solo/item/" + std::to_string(i);
  // Reading a single section or item takes the staff token, unlike the full list.
  EXPECT_EQ(server->get(section, admin).body["titulo"], "Datos");
  EXPECT_EQ(server->get(item, admin).body["texto"], "texto");

  EXPECT_EQ(server
                ->put("/users/edit/politica/" + std::to_string(s) + "/",
                      {{"titulo", "Datos personales"}}, admin)
                .status,
            200);
  EXPECT_EQ(
      server->put("/users/edit/item/" + std::to_string(i) + "/", {{"texto", "**nuevo**"}}, admin)
          .status,
      200);
  EXPECT_EQ(server->get(section, admin).body["titulo"], "Datos personales");
  EXPECT_EQ(server->get(item, admin).body["texto"], "**nuevo**");

  EXPECT_EQ(server->del("/users/del_item/" + std::to_string(i), admin).status, 200);
  EXPECT_EQ(server->get(item, admin).status, 404);
  // An item is added after the first one is deleted, so deleting the section must also remove an
  // item that still exists.
  auto i2 = add_item(s, "otro");
  EXPECT_EQ(server->del("/users/delete/politica/" + std::to_string(s), admin).status, 200);
  EXPECT_EQ(server->get(section, admin).status, 404);
  EXPECT_EQ(server->get("/users/get/solo/item/" + std::to_string(i2), admin).status, 404)
      << "items go with their section";
  // With its only section gone, the public list is an empty array.
  EXPECT_EQ(server->get("/users/get/politica/").body, json::array());
}

// Every refusal carries a string detail. An unknown id answers 404 on each route, while a title
// that is empty, not a string, missing or 201 characters long answers 400, as does an id that is
// not a number. The final empty list shows that no refused request created a section.
TEST_F(Policies, UnknownIdsAnswer404AndBadInput400) {
  struct Case {
    std::string method, path;
    json body;
    int status;
  };
  for (const auto& c : std::vector<Case>{
           {"GET", "/users/get/solo/politica/999", nullptr, 404},
           {"PUT", "/users/edit/politica/999/", {{"titulo", "x"}}, 404},
           {"DELETE", "/users/delete/politica/999", nullptr, 404},
           {"GET", "/users/get/solo/item/999", nullptr, 404},
           {"POST", "/users/add_item/999/", {{"texto", "x"}}, 404},
           {"PUT", "/users/edit/item/999/", {{"texto", "x"}}, 404},
           {"DELETE", "/users/del_item/999", nullptr, 404},
           {"POST", "/users/add/politica/", {{"titulo", ""}}, 400},
           {"POST", "/users/add/politica/", {{"titulo", 3}}, 400},
           {"POST", "/users/add/politica/", json::object(), 400},
           {"POST", "/users/add/politica/", {{"titulo", std::string(201, 'a')}}, 400},
           {"GET", "/users/get/solo/politica/abc", nullptr, 400},
       }) {
    // A null case body is sent as an empty request body.
    auto r = server->request(c.method, c.path, c.body.is_null() ? "" : c.body.dump(), admin);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << r.raw;
    EXPECT_TRUE(r.body["detail"].is_string()) << r.raw;
  }
  EXPECT_EQ(server->get("/users/get/politica/").body, json::array());
}

}  // namespace
