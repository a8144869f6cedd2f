// Reviews: one per student and course, checked content and rating, status,
// published list, publishing toggle with the course check, deletion.

#include <gtest/gtest.h>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

const std::string kPassword = "clave-segura-1";

// Both students get access to course; other is a course neither of them has.
class Reviews : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<TestServer>();
    server->add_user("admin", kPassword, true);
    ana = server->add_user("ana", kPassword);
    beto = server->add_user("beto", kPassword);
    admin = server->login("admin", kPassword).access;
    course = server->add_course("Diseño");
    other = server->add_course("Otro");
    for (auto user : {ana, beto}) server->grant(user, course);
    ana_token = server->login("ana", kPassword).access;
    beto_token = server->login("beto", kPassword).access;
  }
  // A target of 0 means the fixture's course, so this helper cannot post to an id of 0.
  Response add(const std::string& token, const json& body, std::int64_t to = 0) {
    return server->request("POST", "/add/reviews/" + std::to_string(to ? to : course) + "/",
                           body.dump(), token);
  }
  // A PUT with no body that toggles publication of review id, checked against course in.
  Response allow(std::int64_t id, std::int64_t in) {
    return server->put("/allow/review/" + std::to_string(id) + "/" + std::to_string(in) + "/",
                       nullptr, admin);
  }
  std::unique_ptr<TestServer> server;
  std::int64_t ana = 0, beto = 0, course = 0, other = 0;
  std::string admin, ana_token, beto_token;
};

// The status endpoint answers whether the bearer has already reviewed the course.
TEST_F(Reviews, OncePerStudentAndCourseWithStatusBeforeAndAfter) {
  auto status = [&](const std::string& token) {
    return server->get("/get_reviews/" + std::to_string(course) + "/", token).body;
  };
  EXPECT_EQ(status(ana_token), (json{{"in_review", false}}));
  auto r = add(ana_token, {{"content", " hola "}, {"rating", 3.5}});
  ASSERT_EQ(r.status, 201) << r.raw;
  // Content keeps its surrounding spaces and the rating stays 3.5. A new review starts unpublished
  // and names its course both by title and by id.
  EXPECT_EQ(r.body, (json{{"id", r.body["id"]},
                          {"user", "ana"},
                          {"content", " hola "},
                          {"rating", 3.5},
                          {"allowed", false},
                          {"materia", "Diseño"},
                          {"materia_id", course}}))
      << "kept as typed, unpublished";
  EXPECT_EQ(status(ana_token), (json{{"in_review", true}}));
  EXPECT_EQ(status(beto_token), (json{{"in_review", false}})) << "the status is the bearer's";

  // A second review by the same student for the same course is refused, and the staff list still
  // holds just one.
  auto again = add(ana_token, {{"content", "otra"}, {"rating", 5}});
  EXPECT_EQ(again.status, 400);
  EXPECT_TRUE(again.body["detail"].is_string());
  EXPECT_EQ(server->get("/a/reviews/", admin).body.size(), 1u);
  EXPECT_EQ(server->get("/get_reviews/999/", ana_token).status, 404);
}

// Ratings must be JSON numbers from 0.5 to 5; a string or a boolean is refused even when it looks
// numeric. Content must be a non-empty string of at most 280 characters, and a body that is not an
// object is refused.
TEST_F(Reviews, ContentAndRatingAreChecked) {
  struct Case {
    json body;
    int status;
  };
  const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  std::string max;
  // The 140 copies come to 560 bytes and 280 UTF-16 units, so passing shows the limit is not a
  // byte count.
  for (int i = 0; i < 140; ++i) max += emoji;
  for (const auto& c : std::vector<Case>{
           {{{"content", "x"}, {"rating", 0}}, 400},
           {{{"content", "x"}, {"rating", 0.25}}, 400},
           {{{"content", "x"}, {"rating", 5.5}}, 400},
           {{{"content", "x"}, {"rating", -1}}, 400},
           {{{"content", "x"}, {"rating", "4"}}, 400},
           {{{"content", "x"}, {"rating", true}}, 400},
           {{{"content", "x"}}, 400},
           {{{"rating", 4}}, 400},
           {{{"content", ""}, {"rating", 4}}, 400},
           {{{"content", 5}, {"rating", 4}}, 400},
           {{{"content", std::string(281, 'a')}, {"rating", 4}}, 400},
           {json::array({1}), 400},
       }) {
    auto r = add(ana_token, c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump().substr(0, 80) << " " << r.raw;
  }
  // None of the refused bodies left a review behind.
  EXPECT_EQ(server->get("/a/reviews/", admin).body, json::array());
  // The limits themselves pass: 280 characters, 0.5 and 5, blanks only.
  EXPECT_EQ(add(ana_token, {{"content", std::string(280, 'a')}, {"rating", 0.5}}).status, 201);
  // beto posts here because ana already used her one review on the previous line.
  EXPECT_EQ(add(beto_token, {{"content", max}, {"rating", 5}}).status, 201);
  // A third student is needed for the blanks-only case, since each student may review a course
  // only once.
  auto carla = server->add_user("carla", kPassword);
  server->grant(carla, course);
  EXPECT_EQ(
      add(server->login("carla", kPassword).access, {{"content", "   "}, {"rating", 2}}).status,
      201);
}

// The same PUT publishes and then withdraws a review. A course id that does not match the review
// is refused and publishes nothing, and the per-course list shows only published reviews.
TEST_F(Reviews, OnlyPublishedReviewsAreListedAndTheToggleChecksTheCourse) {
  std::int64_t a = add(ana_token, {{"content", "Muy bueno"}, {"rating", 5}}).body["id"];
  std::int64_t b = add(beto_token, {{"content", "Regular"}, {"rating", 2.5}}).body["id"];
  auto published = [&] {
    return server->get("/allowed/reviews/" + std::to_string(course) + "/", ana_token).body;
  };
  EXPECT_EQ(published(), json::array());

  EXPECT_EQ(allow(a, other).status, 400) << "the review is not of that course";
  EXPECT_EQ(published(), json::array());
  auto r = allow(a, course);
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["allowed"], true);
  auto list = published();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["user"], "ana");
  EXPECT_EQ(list[0]["content"], "Muy bueno");
  EXPECT_EQ(list[0]["rating"], 5);

  EXPECT_EQ(allow(b, course).body["allowed"], true);
  EXPECT_EQ(published().size(), 2u);
  EXPECT_EQ(allow(a, course).body["allowed"], false) << "the same request withdraws it";
  list = published();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["id"], b);

  // The staff list keeps unpublished reviews too: a, now withdrawn, comes first and b follows it.
  auto all = server->get("/a/reviews/", admin).body;
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["allowed"], false);
  EXPECT_EQ(all[1]["allowed"], true);
  EXPECT_EQ(allow(999, course).status, 404);
  EXPECT_EQ(server->get("/allowed/reviews/999/", ana_token).status, 404);
}

// Deleting the review frees the student's one slot for the course, and a second delete of the same
// id answers 404.
TEST_F(Reviews, DeletionRemovesTheReviewAndLetsTheStudentReviewAgain) {
  std::int64_t a = add(ana_token, {{"content", "x"}, {"rating", 4}}).body["id"];
  EXPECT_EQ(server->del("/delete/review/" + std::to_string(a) + "/", admin).status, 200);
  EXPECT_EQ(server->get("/a/reviews/", admin).body, json::array());
  EXPECT_EQ(
      server->get("/get_reviews/" + std::to_string(course) + "/", ana_token).body["in_review"],
      false);
  EXPECT_EQ(server->del("/delete/review/" + std::to_string(a) + "/", admin).status, 404);
  EXPECT_EQ(add(ana_token, {{"content", "y"}, {"rating", 4}}).status, 201);
}

// A student needs a grant for the course (403 without one, 404 for an unknown course), while staff
// can review any course.
TEST_F(Reviews, ReviewingNeedsTheCourse) {
  EXPECT_EQ(add(ana_token, {{"content", "x"}, {"rating", 4}}, other).status, 403);
  EXPECT_EQ(add(ana_token, {{"content", "x"}, {"rating", 4}}, 999).status, 404);
  EXPECT_EQ(add(admin, {{"content", "x"}, {"rating", 4}}, other).status, 201) << "staff always";
  // Reading a course's published reviews does not need it: every card links there.
  EXPECT_EQ(server->get("/allowed/reviews/" + std::to_string(other) + "/", ana_token).status, 200);
}

}  // namespace
