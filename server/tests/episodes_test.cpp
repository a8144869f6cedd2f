// Episodes: lists in course order, search, one class with its documents,
// the multipart writes with five document slots, slot removal, and the
// activity-log line of a student watching a class.

#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// The same password serves the administrator and the student.
const std::string kPassword = "clave-segura-1";
// The five document part names. Their order matches both the JSON fields and the removal routes,
// so index i names the same slot everywhere.
const std::vector<std::string> kSlots = {"pdf", "pdf1", "pdf2", "pdf3", "pdf4"};

// Fixture with an administrator and ana, who is granted one course. That course is created through
// the server helper, so these tests do not depend on the course form.
class Episodes : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestServer>();
    server->add_user("admin", kPassword, true);
    ana = server->add_user("ana", kPassword);
    admin = server->login("admin", kPassword).access;
    student = server->login("ana", kPassword).access;
    course = server->add_course("Curso");
    server->grant(ana, course);
  }
  std::vector<Part> texts(const std::string& titulo, const std::string& url,
                          const std::string& modulo) {
    return {{"titulo", titulo}, {"url", url}, {"modulo", modulo}};
  }
  // Builds a PDF part whose content carries a marker, so that each slot's file can be told apart
  // when it is read back.
  Part document(const std::string& slot, const std::string& marker,
                const std::string& name = "doc.pdf") {
    return {slot, pdf_bytes(marker), name, "application/pdf"};
  }
  // Posts to course to, or to the fixture course when to is 0, and records a failure unless the
  // status is 201.
  json add(const std::vector<Part>& parts, std::int64_t to = 0) {
    auto r = server->form("POST", "/add/episodio/" + std::to_string(to ? to : course) + "/", parts,
                          admin);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body;
  }
  // Joins a route prefix and an id, adding the trailing slash that every route here ends with.
  std::string path(const char* route, std::int64_t id) {
    return std::string(route) + std::to_string(id) + "/";
  }
  std::unique_ptr<TestServer> server;
  std::int64_t ana = 0, course = 0;
  std::string admin, student;
};

// Three classes go into the fixture course and one into a separate course. The list must return
// only the first three, in creation order.
TEST_F(Episodes, ListAndSearchKeepCourseOrder) {
  auto a = add(
      texts("Introducción al diseño", "https://v.example/watch/a1", "Fundamentos & bases"))["id"];
  auto b = add(texts("Color", "https://v.example/watch/b2", "Módulo #2"))["id"];
  auto c = add(texts("Tipografía", "https://v.example/watch/c3", "Fundamentos & bases"))["id"];
  add(texts("Ajena", "https://v.example/watch/d4", "Fundamentos"), server->add_course("Otro"));

  auto list = server->get(path("/get/episodios/", course), student);
  ASSERT_EQ(list.status, 200) << list.raw;
  std::vector<json> ids;
  for (const auto& e : list.body) ids.push_back(e["id"]);
  EXPECT_EQ(ids, (std::vector<json>{a, b, c}));
  // An episode without documents reports all five slots as null and carries the id of its course.
  EXPECT_EQ(list.body[1], (json{{"id", b},
                                {"curso", course},
                                {"titulo", "Color"},
                                {"modulo", "Módulo #2"},
                                {"url", "https://v.example/watch/b2"},
                                {"pdf", nullptr},
                                {"pdf1", nullptr},
                                {"pdf2", nullptr},
                                {"pdf3", nullptr},
                                {"pdf4", nullptr}}));

  struct Case {
    std::string query;
    std::vector<json> ids;
  };
  // Search results come under "videos". "ajena" matches only the other course's class, so it
  // returns nothing here.
  for (const auto& t :
       std::vector<Case>{{"fundamentos%20%26%20b", {a, c}},  // module, "&" and a blank
                         {"%232", {b}},                      // "#2"
                         {"TIPOGRAF%C3%8DA", {c}},           // title, case and accent
                         {"ajena", {}},                      // another course's class
                         {"", {a, b, c}}}) {
    auto r = server->get(path("/search/episodio/", course) + "?query=" + t.query, student);
    ASSERT_EQ(r.status, 200) << r.raw;
    std::vector<json> got;
    for (const auto& e : r.body["videos"]) got.push_back(e["id"]);
    EXPECT_EQ(got, t.ids) << t.query;
  }
  // An unknown course answers 404.
  EXPECT_EQ(server->get("/get/episodios/999/", student).status, 404);
}

TEST_F(Episodes, EveryPartNameIsStoredAndFilesAreReplacedOnlyWhenSent) {
  auto parts =
      texts("Clase 1", "https://videos.tizavel.app/watch/abc123?autoplay=true", "Módulo 1");
  // Each slot gets its own marker, "slot0" to "slot4", so that a mix-up between slots would show.
  for (std::size_t i = 0; i < kSlots.size(); ++i)
    parts.push_back(document(kSlots[i], "slot" + std::to_string(i)));
  auto created = add(parts);
  std::int64_t id = created["id"];
  EXPECT_EQ(created["titulo"], "Clase 1");
  EXPECT_EQ(created["modulo"], "Módulo 1");
  EXPECT_EQ(created["url"], "https://videos.tizavel.app/watch/abc123?autoplay=true");
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    // Every slot returns a path that serves exactly that slot's bytes.
    ASSERT_TRUE(created[kSlots[i]].is_string()) << kSlots[i];
    paths.push_back(created[kSlots[i]]);
    auto file = server->get(paths.back());
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.raw, pdf_bytes("slot" + std::to_string(i))) << kSlots[i];
  }

  // Texts only: every document stays.
  auto r = server->form("PUT", path("/edit/episodio/", id),
                        texts("Clase 1 bis", "https://v.example/x", "M2"), admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["titulo"], "Clase 1 bis");
  EXPECT_EQ(r.body["modulo"], "M2");
  // All five paths are unchanged after an edit that carries no files.
  for (std::size_t i = 0; i < kSlots.size(); ++i) EXPECT_EQ(r.body[kSlots[i]], paths[i]);

  // A file for "PDF 5" alone replaces that slot and deletes the old file.
  auto with_file = texts("Clase 1 bis", "https://v.example/x", "M2");
  with_file.push_back(document("pdf4", "nuevo", "nuevo.pdf"));
  r = server->form("PUT", path("/edit/episodio/", id), with_file, admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  // The first four slots keep their old paths.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.body[kSlots[i]], paths[i]);
  EXPECT_NE(r.body["pdf4"], paths[4]);
  EXPECT_EQ(server->get(paths[4]).status, 404);
  EXPECT_EQ(server->get(r.body["pdf4"].get<std::string>()).raw, pdf_bytes("nuevo"));
  // Five files remain: four untouched and one new, because the replaced file was deleted.
  EXPECT_EQ(server->stored_files().size(), 5u);

  // Both an unknown episode (edit) and an unknown course (add) answer 404.
  EXPECT_EQ(server->form("PUT", "/edit/episodio/999/", texts("x", "", ""), admin).status, 404);
  EXPECT_EQ(server->form("POST", "/add/episodio/999/", texts("x", "", ""), admin).status, 404);
}

TEST_F(Episodes, RemovingASlotEmptiesItAndDeletesItsFile) {
  auto parts = texts("Clase", "https://v.example/watch/a", "M");
  parts.push_back(document("pdf", "a"));
  parts.push_back(document("pdf3", "b"));
  auto created = add(parts);
  std::int64_t id = created["id"];
  std::string pdf3 = created["pdf3"];
  // The removal routes are indexed like kSlots, so routes[3] clears "pdf3".
  const std::vector<std::string> routes = {"/eliminar_pdf/", "/eliminar_pdf1/", "/eliminar_pdf2/",
                                           "/eliminar_pdf3/", "/eliminar_pdf4/"};
  auto r = server->put(path(routes[3].c_str(), id), nullptr, admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  auto now = server->get(path("/get/solo/episodio/", id), admin).body;
  EXPECT_EQ(now["pdf3"], nullptr);
  EXPECT_EQ(now["pdf"], created["pdf"]);
  EXPECT_EQ(server->get(pdf3).status, 404);
  // Every route answers 200, including those for slots that are already empty. Afterwards no
  // stored file remains.
  for (const auto& route : routes) {
    EXPECT_EQ(server->put(path(route.c_str(), id), nullptr, admin).status, 200)
        << route << ": empty slots too";
  }
  EXPECT_EQ(server->stored_files(), std::vector<std::string>{});
  // An unknown episode answers 404.
  EXPECT_EQ(server->put(path("/eliminar_pdf2/", 999), nullptr, admin).status, 404);
}

// Deleting the episode removes its single file and drops it from the course list. A second delete
// answers 404.
TEST_F(Episodes, DeletingAnEpisodeDeletesItsDocuments) {
  auto parts = texts("Clase", "", "M");
  parts.push_back(document("pdf1", "a"));
  std::int64_t id = add(parts)["id"];
  EXPECT_EQ(server->stored_files().size(), 1u);
  EXPECT_EQ(server->del(path("/delete/episodio/", id), admin).status, 200);
  EXPECT_EQ(server->stored_files(), std::vector<std::string>{});
  EXPECT_EQ(server->get(path("/get/episodios/", course), admin).body, json::array());
  EXPECT_EQ(server->del(path("/delete/episodio/", id), admin).status, 404);
}

// Cases: an empty title, a javascript: url, a url with a blank in it, and a 201-character module.
// Each must be refused with 400 and leave no episode behind.
TEST_F(Episodes, BadEpisodeFormsAreRefused) {
  for (const auto& parts : std::vector<std::vector<Part>>{
           texts("", "https://v.example/a", "M"),
           texts("x", "javascript:alert(1)", "M"),
           texts("x", "https://v.example/a b", "M"),
           texts("x", "", std::string(201, 'm')),
       }) {
    auto r = server->form("POST", path("/add/episodio/", course), parts, admin);
    EXPECT_EQ(r.status, 400) << r.raw;
  }
  EXPECT_EQ(server->get(path("/get/episodios/", course), admin).body, json::array());
}

// When ana views a class, a line with her name and the class title is logged. The administrator
// viewing the same class is not expected in the log read for user 1, who was the first user added.
TEST_F(Episodes, AStudentWatchingAClassIsLogged) {
  std::int64_t id = add(texts("Color y luz", "https://v.example/watch/a", "M"))["id"];
  EXPECT_EQ(server->get(path("/get/solo/episodio/", id), student).status, 200);
  EXPECT_EQ(server->get(path("/get/solo/episodio/", id), admin).status, 200);
  auto log = server->get(path("/users/log/", ana), admin).body;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0]["data"], "El usuario ana vio el video Color y luz");
  auto admin_log = server->get("/users/log/1/", admin).body;
  for (const auto& e : admin_log)
    EXPECT_EQ(e["data"].get<std::string>().find("vio el video"), std::string::npos);
}

}  // namespace
