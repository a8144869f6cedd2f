// Courses: the catalogue, search, ratings, the administrator's multipart
// writes, deactivation and the review gate.

#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// The same password serves every user the fixtures create, so review() can log either student in
// again at any time.
const std::string kPassword = "clave-segura-1";

// Fixture that builds a new TestServer for each test with one administrator and two students. The
// administrator's token is used for every write, and ana's token is used for reads. beto only logs
// in inside review().
class Courses : public ::testing::Test {
 protected:
  // Users are added before anyone logs in. The ids of ana and beto are kept so that review() and
  // the grant checks can refer to them later.
  void SetUp() override {
    server = std::make_unique<TestServer>();
    server->add_user("admin", kPassword, true);
    ana = server->add_user("ana", kPassword);
    beto = server->add_user("beto", kPassword);
    admin = server->login("admin", kPassword).access;
    student = server->login("ana", kPassword).access;
  }
  // Builds the four text parts of a course form. The defaults let a test vary only the title. The
  // url part is still sent when it is empty.
  std::vector<Part> course_parts(const std::string& titulo, const std::string& autor = "Autora",
                                 const std::string& duracion = "12", const std::string& url = "") {
    return {{"titulo", titulo}, {"autor", autor}, {"duracion", duracion}, {"url", url}};
  }
  // Posts the multipart form with the administrator token and records a failure unless the status
  // is 201. It returns the response body whatever the status, so a failed create shows up again in
  // the caller's own checks.
  json add_course(const std::vector<Part>& parts) {
    auto r = server->form("POST", "/add/curso/", parts, admin);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body;
  }
  // Adds an episode with a fixed video url and module, appends any file parts after the text
  // parts, and returns the new id taken from the 201 body.
  std::int64_t add_episode(std::int64_t course, const std::string& titulo,
                           const std::vector<Part>& files = {}) {
    std::vector<Part> parts = {
        {"titulo", titulo}, {"url", "https://videos.example/watch/abc"}, {"modulo", "Módulo 1"}};
    parts.insert(parts.end(), files.begin(), files.end());
    auto r = server->form("POST", "/add/episodio/" + std::to_string(course) + "/", parts, admin);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["id"];
  }
  // Grants the course, logs the student in, and posts a review with the given rating. When publish
  // is set, it also approves the review through the administrator's PUT. It returns the review id
  // so that an unpublished review can be approved later.
  std::int64_t review(std::int64_t user, std::int64_t course, double rating, bool publish) {
    // Any user other than ana is treated as beto, so this helper only serves the two fixture
    // students.
    auto username = user == ana ? "ana" : "beto";
    // The grant comes before the login and the post, so the review is always sent by a student who
    // holds the course.
    server->grant(user, course);
    auto token = server->login(username, kPassword).access;
    auto r = server->post("/add/reviews/" + std::to_string(course) + "/",
                          {{"content", "Bien"}, {"rating", rating}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    std::int64_t id = r.body["id"];
    if (publish) {
      EXPECT_EQ(
          server
              ->put("/allow/review/" + std::to_string(id) + "/" + std::to_string(course) + "/",
                    nullptr, admin)
              .status,
          200);
    }
    return id;
  }
  // Recreated in every SetUp, so no course, file or user carries over from one test to the next.
  std::unique_ptr<TestServer> server;
  // Ids returned by add_user. They stay 0 until SetUp assigns them.
  std::int64_t ana = 0, beto = 0;
  std::string admin, student;
};

// Checks the whole shape of a catalogue entry. When no picture is sent, image is "". With no
// reviews, rating is null. With no gate, crear_review_id is 0. Episodes appear only as ids, in the
// order they were added.
TEST_F(Courses, CatalogueListsEveryCourseWithEpisodeIdsInCourseOrder) {
  auto first = add_course(
      course_parts("Diseño 1", "Ana Pérez", "12", "https://videos.example/presentacion"));
  // A course with no episodes must still appear, carrying an empty episodios array.
  auto empty = add_course(course_parts("Sin clases"));
  std::int64_t id = first["id"];
  // The attached PDF guarantees that a stored document exists, so the "/media/" check below shows
  // that document paths stay out of the catalogue.
  auto e1 =
      add_episode(id, "Introducción", {{"pdf", pdf_bytes(), "temario.pdf", "application/pdf"}});
  auto e2 = add_episode(id, "Segunda clase");
  auto e3 = add_episode(id, "Tercera clase");

  auto r = server->get("/get/cursos/", student);
  ASSERT_EQ(r.status, 200) << r.raw;
  // Courses are listed in creation order: body[0] is the first course and body[1] is the empty
  // one.
  ASSERT_EQ(r.body.size(), 2u);
  json expected = {{"id", id},
                   {"titulo", "Diseño 1"},
                   {"autor", "Ana Pérez"},
                   {"duracion", "12"},
                   {"url", "https://videos.example/presentacion"},
                   {"image", ""},
                   {"rating", nullptr},
                   {"episodios", {{{"id", e1}}, {{"id", e2}}, {{"id", e3}}}},
                   {"crear_review_id", 0}};
  EXPECT_EQ(r.body[0], expected);
  EXPECT_EQ(r.body[1]["id"], empty["id"]);
  EXPECT_EQ(r.body[1]["episodios"], json::array());
  EXPECT_EQ(r.raw.find("/media/"), std::string::npos) << "no document path reaches the catalogue";

  // ana holds no grant on this course, yet the single-course route returns exactly the catalogue
  // entry.
  auto one = server->get("/get/solo/curso/" + std::to_string(id) + "/", student);
  EXPECT_EQ(one.status, 200);
  EXPECT_EQ(one.body, expected) << "a locked course is readable too";
  EXPECT_EQ(server->get("/get/solo/curso/999/", student).status, 404);
}

// Expected ids are in creation order. For the DISEÑO query, a matches on its title and c matches
// on its author "Estudio Diseño Sur".
TEST_F(Courses, SearchMatchesTitleAndAuthorIgnoringCaseAndAccents) {
  auto a = add_course(course_parts("Diseño & Código #1", "Lucía Gómez"))["id"];
  auto b = add_course(course_parts("Cálculo  diferencial", "Martín Ruiz"))["id"];
  auto c = add_course(course_parts("Historia", "Estudio Diseño Sur"))["id"];
  struct Case {
    std::string query;  // percent-encoded as the client sends it
    std::vector<json> ids;
  };
  for (const auto& t : std::vector<Case>{
           {"o%20%26%20c", {a}},       // "o & c"
           {"%231", {a}},              // "#1"
           {"DISE%C3%91O", {a, c}},    // "DISEÑO": title of one, author of another
           {"calculo%20%20dif", {b}},  // blanks inside the term
           {"gomez", {a}},
           {"ruiz%20", {b}},  // surrounding blanks do not count
           {"nada", {}},
           {"", {a, b, c}},  // an empty term does not filter
       }) {
    // The term is appended unchanged, so each case reaches the server with the percent-encoding
    // written in the table.
    auto r = server->get("/search/curso/?query=" + t.query, student);
    ASSERT_EQ(r.status, 200) << t.query << r.raw;
    std::vector<json> got;
    // Search wraps its results in a "cursos" object, while the catalogue returns a bare array.
    for (const auto& course : r.body["cursos"]) got.push_back(course["id"]);
    EXPECT_EQ(got, t.ids) << t.query;
  }
  // A term of 201 characters is refused with 400.
  EXPECT_EQ(server->get("/search/curso/?query=" + std::string(201, 'a'), student).status, 400);
}

// Follows the rating step by step. It is null before any published review and 4.5 after one. An
// unpublished 1 leaves it at 4.5. Once all three reviews are published, it becomes their rounded
// mean.
TEST_F(Courses, RatingIsTheMeanOfPublishedReviewsToTwoDecimals) {
  std::int64_t id = add_course(course_parts("Curso"))["id"];
  auto path = "/get/solo/curso/" + std::to_string(id) + "/";
  EXPECT_EQ(server->get(path, student).body["rating"], nullptr);
  review(ana, id, 4.5, true);
  EXPECT_EQ(server->get(path, student).body["rating"], 4.5);
  auto unpublished = review(beto, id, 1, false);
  EXPECT_EQ(server->get(path, student).body["rating"], 4.5) << "unpublished reviews do not count";
  // A third student is created here because review() only handles ana and beto.
  auto dario = server->add_user("dario", kPassword);
  server->grant(dario, id);
  auto token = server->login("dario", kPassword).access;
  auto r = server->post("/add/reviews/" + std::to_string(id) + "/",
                        {{"content", "x"}, {"rating", 4}}, token);
  ASSERT_EQ(r.status, 201);
  // The statuses of these two approvals are not checked. The final rating is what proves that both
  // took effect.
  server->put("/allow/review/" + std::to_string(r.body["id"].get<std::int64_t>()) + "/" +
                  std::to_string(id) + "/",
              nullptr, admin);
  server->put("/allow/review/" + std::to_string(unpublished) + "/" + std::to_string(id) + "/",
              nullptr, admin);
  // (4.5 + 1 + 4) / 3 = 3.1666…
  EXPECT_EQ(server->get(path, student).body["rating"], 3.17);
  // The catalogue carries the same rounded value. This is the only course, so it is body[0].
  EXPECT_EQ(server->get("/get/cursos/", student).body[0]["rating"], 3.17);
}

TEST_F(Courses, WritesTakeTheFormPartsAndReplaceThePictureOnlyWhenSent) {
  auto created = add_course({{"titulo", "Fotografía"},
                             {"autor", "Eva"},
                             {"duracion", "8 y media"},
                             {"url", "https://videos.example/p"},
                             {"image", png_bytes(), "Portada Final.PNG", "image/png"}});
  std::int64_t id = created["id"];
  std::string image = created["image"];
  // The stored name begins with the upload's name, lower-cased and with the blank turned into a
  // hyphen: "Portada Final.PNG" gives "/media/portada-final-".
  EXPECT_EQ(image.rfind("/media/portada-final-", 0), 0u) << image;
  EXPECT_EQ(image.substr(image.size() - 4), ".png");
  // The prefix is followed by exactly 16 characters and the 4-character ".png", so the length is
  // the prefix length plus 20.
  EXPECT_EQ(image.size(), std::string("/media/portada-final-").size() + 16 + 4);
  // Duration is free text and is stored as sent, not parsed as a number.
  EXPECT_EQ(created["duracion"], "8 y media");
  // The returned path is fetched without a token and yields the uploaded bytes unchanged.
  auto picture = server->get(image);
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.raw, png_bytes());

  auto path = "/edit/curso/" + std::to_string(id) + "/";
  // An edit with text parts only. The empty url part clears the url, while the picture is left as
  // it was.
  auto r = server->form("PUT", path, course_parts("Fotografía 2", "Eva Luna", "9", ""), admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["titulo"], "Fotografía 2");
  EXPECT_EQ(r.body["autor"], "Eva Luna");
  EXPECT_EQ(r.body["url"], "");
  EXPECT_EQ(r.body["image"], image) << "no picture sent: the picture stays";

  auto parts = course_parts("Fotografía 3");
  // Sending an image part replaces the picture, and the new name takes its prefix from "logo.svg".
  parts.push_back({"image", svg_bytes(), "logo.svg", "image/svg+xml"});
  r = server->form("PUT", path, parts, admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  std::string replaced = r.body["image"];
  EXPECT_EQ(replaced.rfind("/media/logo-", 0), 0u);
  EXPECT_EQ(server->get(image).status, 404) << "the old picture is deleted";
  EXPECT_EQ(server->get(replaced).raw, svg_bytes());
  // The edit is also visible through the read route, not only in the PUT response.
  EXPECT_EQ(server->get("/get/solo/curso/" + std::to_string(id) + "/", student).body["titulo"],
            "Fotografía 3");

  // Editing an unknown course answers 404.
  EXPECT_EQ(server->form("PUT", "/edit/curso/999/", course_parts("x"), admin).status, 404);
}

TEST_F(Courses, BadCourseFormsAreRefused) {
  struct Case {
    std::vector<Part> parts;
    int status;
  };
  // Each case must get a 400 with a string "detail". The cases are an empty or blank title, no
  // title part, a 201-character title, a 51-character duration, javascript: and ftp: urls, and
  // bytes that are not UTF-8.
  for (const auto& c : std::vector<Case>{
           {course_parts(""), 400},  // a title is needed
           {course_parts("   "), 400},
           {{{"autor", "x"}}, 400},  // no title part at all
           {course_parts(std::string(201, 'a')), 400},
           {course_parts("x", "y", std::string(51, '1')), 400},
           {course_parts("x", "y", "1", "javascript:alert(1)"), 400},  // shown in a frame
           {course_parts("x", "y", "1", "ftp://videos.example/a"), 400},
           {{{"titulo", "\xff\xfe"}}, 400},  // not UTF-8
       }) {
    auto r = server->form("POST", "/add/curso/", c.parts, admin);
    EXPECT_EQ(r.status, c.status) << r.raw;
    EXPECT_TRUE(r.body["detail"].is_string()) << r.raw;
  }
  // The same field sent as a JSON body instead of multipart is refused.
  auto json_body = server->post("/add/curso/", {{"titulo", "x"}}, admin);
  EXPECT_EQ(json_body.status, 400) << "a form is needed";
  // None of the refused requests created a course, so the catalogue is still empty.
  EXPECT_EQ(server->get("/get/cursos/", admin).body, json::array());
}

TEST_F(Courses, DeletingACourseTakesItsClassesReviewsGrantsAndFiles) {
  auto created = add_course({{"titulo", "Borrar"}, {"image", png_bytes(), "a.png", "image/png"}});
  std::int64_t id = created["id"];
  auto episode = add_episode(id, "Clase",
                             {{"pdf", pdf_bytes(), "a.pdf", "application/pdf"},
                              {"pdf3", pdf_bytes("dos"), "b.pdf", "application/pdf"}});
  review(ana, id, 3, true);
  // Three files are stored: the course picture and the episode's two PDFs.
  EXPECT_EQ(server->stored_files().size(), 3u);
  auto r = server->del("/delete/curso/" + std::to_string(id) + "/", admin);
  EXPECT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(server->stored_files(), std::vector<std::string>{});
  EXPECT_EQ(server->get("/get/solo/curso/" + std::to_string(id) + "/", admin).status, 404);
  EXPECT_EQ(server->get("/get/solo/episodio/" + std::to_string(episode) + "/", admin).status, 404);
  // The published review is gone from the administrator's review list.
  EXPECT_EQ(server->get("/a/reviews/", admin).body, json::array());
  // ana's "mat" array no longer holds the course, so the grant made in review() was removed as
  // well.
  EXPECT_EQ(server->get("/users/solo_user/" + std::to_string(ana) + "/", admin).body["mat"],
            json::array());
  // Deleting the same course a second time answers 404.
  EXPECT_EQ(server->del("/delete/curso/" + std::to_string(id) + "/", admin).status, 404);
}

TEST_F(Courses, DeactivationWithdrawsGrants) {
  std::int64_t a = add_course(course_parts("Álgebra"))["id"];
  std::int64_t b = add_course(course_parts("Biología"))["id"];
  for (auto user : {ana, beto}) {
    server->grant(user, a);
    server->grant(user, b);
  }
  // Reads a user's "mat" array through the administrator's user route. After the grants above,
  // each user's array holds the ids of both courses.
  auto mat = [&](std::int64_t user) {
    return server->get("/users/solo_user/" + std::to_string(user) + "/", admin).body["mat"];
  };
  auto r = server->post("/desactivar/curso/" + std::to_string(a) + "/", nullptr, admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"], "Se desactivó el curso Álgebra para todos los usuarios.");
  // Only course a is withdrawn. b stays in both students' lists.
  EXPECT_EQ(mat(ana), json::array({b}));
  EXPECT_EQ(mat(beto), json::array({b}));
  EXPECT_EQ(server->get("/get/solo/curso/" + std::to_string(a) + "/", student).status, 200)
      << "the course stays";
  EXPECT_EQ(server->post("/desactivar/curso/999/", nullptr, admin).status, 404);

  // This route withdraws every grant from every user, yet both courses remain in the catalogue.
  r = server->post("/deativate/all/cursos/", nullptr, admin);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(mat(ana), json::array());
  EXPECT_EQ(mat(beto), json::array());
  EXPECT_EQ(server->get("/get/cursos/", student).body.size(), 2u);
}

TEST_F(Courses, ReviewGateIsAnEpisodeOfTheCourseOrNone) {
  std::int64_t id = add_course(course_parts("Con puerta"))["id"];
  std::int64_t other = add_course(course_parts("Otro"))["id"];
  add_episode(id, "Primera");
  auto second = add_episode(id, "Segunda");
  auto foreign = add_episode(other, "Ajena");
  // Sets the review gate of course id to the given episode through a PUT with no body.
  auto gate = [&](std::int64_t episode) {
    return server->put(
        "/edit/create_review_id/" + std::to_string(id) + "/" + std::to_string(episode) + "/",
        nullptr, admin);
  };
  auto course = [&] {
    return server->get("/get/solo/curso/" + std::to_string(id) + "/", student).body;
  };
  auto r = gate(second);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(course()["crear_review_id"], second);
  // Failed attempts leave the gate unchanged, as the next read of the course confirms.
  EXPECT_EQ(gate(foreign).status, 400) << "an episode of another course";
  EXPECT_EQ(gate(999).status, 400);
  EXPECT_EQ(course()["crear_review_id"], second);
  // Episode 0 is accepted and clears the gate back to 0.
  EXPECT_EQ(gate(0).status, 200);
  EXPECT_EQ(course()["crear_review_id"], 0);
  // An unknown course answers 404 even when the episode is 0.
  EXPECT_EQ(server->put("/edit/create_review_id/999/0/", nullptr, admin).status, 404);

  // Sets the gate again before its episode is deleted. The status of this call is not checked.
  gate(second);
  EXPECT_EQ(server->del("/delete/episodio/" + std::to_string(second) + "/", admin).status, 200);
  EXPECT_EQ(course()["crear_review_id"], 0) << "deleting the gate's episode clears it";
}

}  // namespace
