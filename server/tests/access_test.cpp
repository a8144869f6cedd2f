// Who may call what: every route against an anonymous caller, a student, a
// second student and an administrator.

#include "support/test_server.hpp"

#include <gtest/gtest.h>

using namespace tizavel;
using namespace tizavel::testing;

namespace {

const std::string kPassword = "clave-segura-1";

// Placeholders in paths: {ana} is the first student's id, {policy}, {item}
// and {course} existing records.
struct Row {
  std::string method;
  std::string path;
  std::string body;
  int anonymous, student, other_student, staff;
};

void PrintTo(const Row &r, std::ostream *os) { *os << r.method << " " << r.path; }

const std::vector<Row> kRows = {
    // Anyone.
    {"POST", "/users/login/", R"({"username":"ana","password":"clave-segura-1"})", 200, 200, 200, 200},
    {"POST", "/users/register/", R"({"email":"x"})", 400, 400, 400, 400},
    {"PUT", "/users/verificar/", R"({"email":"ana@example.test","code":"12"})", 400, 400, 400, 400},
    {"POST", "/users/recover_password/", R"({"email":"nadie@example.test"})", 404, 404, 404, 404},
    {"POST", "/users/veri_update_password/", R"({"email":"ana@example.test","code":"12"})", 400, 400, 400, 400},
    {"POST", "/users/refresh/", R"({"refresh":"x"})", 401, 401, 401, 401},
    {"POST", "/users/logout/", "", 200, 200, 200, 200},
    {"GET", "/users/get/politica/", "", 200, 200, 200, 200},
    {"GET", "/users/get/update/1/", "", 200, 200, 200, 200},
    // Signed in.
    {"PUT", "/users/logout/", "", 401, 200, 200, 200},
    {"PUT", "/users/verificar_cuando_cuenta_existe/", R"({"email":"no-es-correo"})", 401, 400, 400, 400},
    {"PUT", "/users/update_password/", R"({"password":"x"})", 401, 400, 400, 400},
    {"GET", "/users/solo_user/{ana}/", "", 401, 200, 403, 200},
    // Staff.
    {"GET", "/users/get/solo/politica/{policy}", "", 401, 403, 403, 200},
    {"POST", "/users/add/politica/", R"({"titulo":"Nueva"})", 401, 403, 403, 201},
    {"PUT", "/users/edit/politica/{policy}/", R"({"titulo":"Otra"})", 401, 403, 403, 200},
    {"GET", "/users/get/solo/item/{item}", "", 401, 403, 403, 200},
    {"POST", "/users/add_item/{policy}/", R"({"texto":"Nuevo"})", 401, 403, 403, 201},
    {"PUT", "/users/edit/item/{item}/", R"({"texto":"Otro"})", 401, 403, 403, 200},
    {"DELETE", "/users/del_item/{item}", "", 401, 403, 403, 200},
    {"DELETE", "/users/delete/politica/{policy}", "", 401, 403, 403, 200},
    {"GET", "/users/users/", "", 401, 403, 403, 200},
    {"GET", "/users/super_search_users/?query=&desde=&hasta=&pk=", "", 401, 403, 403, 200},
    {"PUT", "/users/activate/user/{ana}/", "", 401, 403, 403, 200},
    {"GET", "/users/is_active/", "", 401, 403, 403, 200},
    {"PUT", "/users/activate_all/", "", 401, 403, 403, 200},
    {"PUT", "/users/deactivate_all/", "", 401, 403, 403, 200},
    {"DELETE", "/users/delete/{ana}/", "", 401, 403, 403, 200},
    {"POST", "/users/add/materia/user/{ana}/{course}/", "", 401, 403, 403, 200},
    {"GET", "/users/log/{ana}/", "", 401, 403, 403, 200},
};

class AccessMatrix : public ::testing::TestWithParam<Row> {};

TEST_P(AccessMatrix, EachCallerGetsTheStatusItShould) {
  const Row &row = GetParam();
  TestServer server;
  auto ana = server.add_user("ana", kPassword, false, true, true, "Ana", "A", "ana@example.test");
  server.add_user("beto", kPassword);
  server.add_user("admin", kPassword, true);
  auto course = server.add_course("Curso");
  auto staff = server.login("admin", kPassword).access;
  auto policy = server.post("/users/add/politica/", {{"titulo", "Datos"}}, staff).body["id"].get<std::int64_t>();
  auto item = server.post("/users/add_item/" + std::to_string(policy) + "/", {{"texto", "t"}}, staff)
                  .body["id"].get<std::int64_t>();
  std::string path = row.path;
  auto replace = [&](const std::string &key, std::int64_t value) {
    for (auto at = path.find(key); at != std::string::npos; at = path.find(key)) {
      path.replace(at, key.size(), std::to_string(value));
    }
  };
  replace("{ana}", ana);
  replace("{policy}", policy);
  replace("{item}", item);
  replace("{course}", course);

  // Tokens are taken first: the staff call comes last because it may change things.
  const std::vector<std::pair<std::string, int>> callers = {
      {"", row.anonymous},
      {server.login("ana", kPassword).access, row.student},
      {server.login("beto", kPassword).access, row.other_student},
      {staff, row.staff}};
  const char *who[] = {"anonymous", "student", "other student", "staff"};
  for (std::size_t i = 0; i < callers.size(); ++i) {
    auto r = server.request(row.method, path, row.body, callers[i].first);
    EXPECT_EQ(r.status, callers[i].second) << who[i] << ": " << r.raw;
    EXPECT_FALSE(r.body.is_null()) << who[i] << ": the reply is JSON";
    if (r.status >= 400) {
      EXPECT_TRUE(r.body["detail"].is_string()) << who[i] << ": " << r.raw;
    }
  }
}

std::string row_name(const ::testing::TestParamInfo<Row> &info) {
  std::string name = info.param.method + "_" + std::to_string(info.index);
  for (char c : info.param.path) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (name.back() != '_') name += '_';
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Routes, AccessMatrix, ::testing::ValuesIn(kRows), row_name);

}  // namespace
