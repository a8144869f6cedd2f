// Who may call what: every route against an anonymous caller, a student, a
// second student and an administrator.

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// Shared by every account the test creates. The login row's body repeats the same literal.
const std::string kPassword = "clave-segura-1";

// Placeholders in paths: {ana} is the first student's id, {policy}, {item},
// {course} (granted to the first student, not to the second), {episode} (a
// class of it), {review} (a third student's review of it) existing records,
// {picture} and {document} the paths of a course picture and of the class's
// document. A body "form" sends a course or class form.
struct Row {
  std::string method;
  std::string path;
  std::string body;
  // Expected HTTP status for each caller, in the order the test sends them: no token, the first
  // student (who holds the course), the second student (who does not), and the administrator.
  int anonymous, student, other_student, staff;
};

// When a row's body equals this marker, the test sends a multipart course or class form instead of
// a raw body.
const std::string kForm = "form";

// googletest finds this overload by argument-dependent lookup and uses it to label a failing row
// by method and path instead of by raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.method << " " << r.path; }

// Every row runs against a freshly built server. Deleting or deactivating rows therefore cannot
// affect the rows that follow them.
const std::vector<Row> kRows = {
    // Anyone.
    {"POST", "/users/login/", R"({"username":"ana","password":"clave-segura-1"})", 200, 200, 200,
     200},
    {"POST", "/users/register/", R"({"email":"x"})", 400, 400, 400, 400},
    {"PUT", "/users/verificar/", R"({"email":"ana@example.test","code":"12"})", 400, 400, 400, 400},
    {"POST", "/users/recover_password/", R"({"email":"nadie@example.test"})", 404, 404, 404, 404},
    {"POST", "/users/veri_update_password/", R"({"email":"ana@example.test","code":"12"})", 400,
     400, 400, 400},
    {"POST", "/users/refresh/", R"({"refresh":"x"})", 401, 401, 401, 401},
    {"POST", "/users/logout/", "", 200, 200, 200, 200},
    {"GET", "/users/get/politica/", "", 200, 200, 200, 200},
    {"GET", "/users/get/update/1/", "", 200, 200, 200, 200},
    // Signed in.
    {"PUT", "/users/logout/", "", 401, 200, 200, 200},
    {"PUT", "/users/verificar_cuando_cuenta_existe/", R"({"email":"no-es-correo"})", 401, 400, 400,
     400},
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
    // Courses: every signed-in account reads every course record.
    {"GET", "/get/cursos/", "", 401, 200, 200, 200},
    {"GET", "/get/solo/curso/{course}/", "", 401, 200, 200, 200},
    {"GET", "/search/curso/?query=curso", "", 401, 200, 200, 200},
    // A course's classes and review writes need the course.
    {"GET", "/get/episodios/{course}/", "", 401, 200, 403, 200},
    {"GET", "/get/solo/episodio/{episode}/", "", 401, 200, 403, 200},
    {"GET", "/search/episodio/{course}/?query=clase", "", 401, 200, 403, 200},
    {"POST", "/add/reviews/{course}/", R"({"content":"Muy bueno","rating":4.5})", 401, 201, 403,
     201},
    {"GET", "/get_reviews/{course}/", "", 401, 200, 200, 200},
    {"GET", "/allowed/reviews/{course}/", "", 401, 200, 200, 200},
    // Files: by address, without a bearer header.
    {"GET", "{picture}", "", 200, 200, 200, 200},
    {"GET", "{document}", "", 200, 200, 200, 200},
    {"GET", "/media/hls/demo-1/playlist.m3u8", "", 200, 200, 200, 200},
    // Staff.
    {"GET", "/a/reviews/", "", 401, 403, 403, 200},
    {"PUT", "/allow/review/{review}/{course}/", "", 401, 403, 403, 200},
    {"DELETE", "/delete/review/{review}/", "", 401, 403, 403, 200},
    {"POST", "/add/curso/", kForm, 401, 403, 403, 201},
    {"PUT", "/edit/curso/{course}/", kForm, 401, 403, 403, 200},
    {"DELETE", "/delete/curso/{course}/", "", 401, 403, 403, 200},
    {"POST", "/desactivar/curso/{course}/", "", 401, 403, 403, 200},
    {"POST", "/deativate/all/cursos/", "", 401, 403, 403, 200},
    {"PUT", "/edit/create_review_id/{course}/{episode}/", "", 401, 403, 403, 200},
    {"PUT", "/edit/create_review_id/{course}/0/", "", 401, 403, 403, 200},
    {"POST", "/add/episodio/{course}/", kForm, 401, 403, 403, 201},
    {"PUT", "/edit/episodio/{episode}/", kForm, 401, 403, 403, 200},
    {"DELETE", "/delete/episodio/{episode}/", "", 401, 403, 403, 200},
    {"PUT", "/eliminar_pdf/{episode}/", "", 401, 403, 403, 200},
    {"PUT", "/eliminar_pdf1/{episode}/", "", 401, 403, 403, 200},
    {"PUT", "/eliminar_pdf2/{episode}/", "", 401, 403, 403, 200},
    {"PUT", "/eliminar_pdf3/{episode}/", "", 401, 403, 403, 200},
    {"PUT", "/eliminar_pdf4/{episode}/", "", 401, 403, 403, 200},
};

// The fixture is empty because all setup happens inside the test body, so each parameter gets its
// own server and records.
class AccessMatrix : public ::testing::TestWithParam<Row> {};

TEST_P(AccessMatrix, EachCallerGetsTheStatusItShould) {
  const Row& row = GetParam();
  TestServer server;
  // The address given here is the one the verification and recovery rows send.
  auto ana = server.add_user("ana", kPassword, false, true, true, "Ana", "A", "ana@example.test");
  server.add_user("beto", kPassword);
  server.add_user("admin", kPassword, true);
  auto course = server.add_course("Curso");
  // Only ana is granted the course. This is what separates the student column (200) from the other
  // student column (403) on the class and review-writing rows.
  server.grant(ana, course);
  auto staff = server.login("admin", kPassword).access;
  // The whole reply is kept because both its id and its pdf path fill placeholders later.
  auto episode = server
                     .form("POST", "/add/episodio/" + std::to_string(course) + "/",
                           {{"titulo", "Clase"},
                            {"url", "https://v.example/watch/a"},
                            {"modulo", "M"},
                            {"pdf", pdf_bytes(), "doc.pdf", "application/pdf"}},
                           staff)
                     .body;
  auto picture =
      server
          .form("POST", "/add/curso/",
                {{"titulo", "Con imagen"}, {"image", png_bytes(), "p.png", "image/png"}}, staff)
          .body["image"]
          .get<std::string>();
  // Creates a playlist on disk so that the HLS row has a file to serve without any encoding.
  std::filesystem::create_directories(server.data_dir() / "hls" / "demo-1");
  std::ofstream(server.data_dir() / "hls" / "demo-1" / "playlist.m3u8") << "#EXTM3U\n";
  // A third student writes the review, so {review} exists but belongs to none of the four callers.
  auto carla = server.add_user("carla", kPassword);
  server.grant(carla, course);
  auto review =
      server
          .post("/add/reviews/" + std::to_string(course) + "/", {{"content", "x"}, {"rating", 3}},
                server.login("carla", kPassword).access)
          .body["id"]
          .get<std::int64_t>();
  auto policy = server.post("/users/add/politica/", {{"titulo", "Datos"}}, staff)
                    .body["id"]
                    .get<std::int64_t>();
  auto item =
      server.post("/users/add_item/" + std::to_string(policy) + "/", {{"texto", "t"}}, staff)
          .body["id"]
          .get<std::int64_t>();
  std::string path = row.path;
  auto replace = [&](const std::string& key, std::int64_t value) {
    // The search restarts from the beginning after each replacement, so every occurrence is
    // replaced. The loop ends because the inserted digits contain no brace.
    for (auto at = path.find(key); at != std::string::npos; at = path.find(key)) {
      path.replace(at, key.size(), std::to_string(value));
    }
  };
  replace("{ana}", ana);
  replace("{policy}", policy);
  replace("{item}", item);
  replace("{course}", course);
  replace("{episode}", episode["id"].get<std::int64_t>());
  replace("{review}", review);
  // File placeholders stand for the whole path, so they are replaced only on an exact match.
  for (auto [key, value] :
       {std::pair{"{picture}", picture}, {"{document}", episode["pdf"].get<std::string>()}}) {
    if (path == key) path = value;
  }
  // rfind with position 0 is a starts-with test. It marks the rows whose success reply is a file,
  // not JSON.
  const bool file = path.rfind("/media/", 0) == 0;
  // Tokens are taken first: the staff call comes last because it may change things.
  const std::vector<std::pair<std::string, int>> callers = {
      {"", row.anonymous},
      {server.login("ana", kPassword).access, row.student},
      {server.login("beto", kPassword).access, row.other_student},
      {staff, row.staff}};
  // Labels for the failure messages, in the same order as callers.
  const char* who[] = {"anonymous", "student", "other student", "staff"};
  for (std::size_t i = 0; i < callers.size(); ++i) {
    // These field values are sent for every form row, so adding or editing a course or a class has
    // what it needs.
    auto r = row.body == kForm ? server.form(row.method, path,
                                             {{"titulo", "Nuevo"},
                                              {"autor", "A"},
                                              {"duracion", "1"},
                                              {"url", ""},
                                              {"modulo", "M"}},
                                             callers[i].first)
                               : server.request(row.method, path, row.body, callers[i].first);
    EXPECT_EQ(r.status, callers[i].second) << who[i] << ": " << r.raw;
    // A successful file download must not parse as JSON, and every other reply must parse as JSON,
    // whether or not it is an error.
    EXPECT_EQ(r.body.is_null(), file && r.status == 200)
        << who[i] << ": the reply is JSON, or the file";
    // Every refusal must explain itself in a "detail" string.
    if (r.status >= 400) {
      EXPECT_TRUE(r.body["detail"].is_string()) << who[i] << ": " << r.raw;
    }
  }
}

// Builds the test name from the method, the row index and the path's alphanumeric characters,
// collapsing each run of other characters into one underscore and dropping a trailing one. GET
// /get/cursos/ at index 5 gives "GET_5" + "_get" + "_cursos", that is "GET_5_get_cursos". The
// index keeps names unique even when two paths reduce to the same letters.
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  std::string name = info.param.method + "_" + std::to_string(info.index);
  for (char c : info.param.path) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (name.back() != '_')
      name += '_';
  }
  while (name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Routes, AccessMatrix, ::testing::ValuesIn(kRows), row_name);

}  // namespace
