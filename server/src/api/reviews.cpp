// Reviews: a student's one review per course, the published reviews of a
// course, and the administrator's moderation.

#include "store/reviews.hpp"

#include <cmath>

#include "api/context.hpp"
#include "app/app.hpp"
#include "store/courses.hpp"
#include "util/text.hpp"

namespace tizavel::api {

namespace {

// Counted in characters by text::utf8_length, not in bytes, so accented text gets the same 280
// limit.
constexpr std::size_t kMaxContent = 280;

json review_json(const store::Review& r) {
  // Ratings are stored as whole half-stars: 7 is sent as 3.5.
  return {{"id", r.id},
          {"user", r.username},
          {"content", r.content},
          {"rating", r.half_stars / 2.0},
          {"allowed", r.allowed},
          {"materia", r.course_title},
          {"materia_id", r.course_id}};
}

json reviews_json(const std::vector<store::Review>& list) {
  json out = json::array();
  for (const auto& r : list) out.push_back(review_json(r));
  return out;
}

// Throws a 404 naming the course when it does not exist.
void require_course(store::Connection& c, std::int64_t course_id) {
  if (!store::course_exists(c, course_id)) {
    throw http::not_found("El curso " + std::to_string(course_id) + " no existe.");
  }
}

// content: 1 to 280 characters, blanks included; rating: 0.5 to 5 in steps of 0.5.
std::pair<std::string, int> read_review(const json& body) {
  auto content = body.find("content");
  if (content == body.end() || !content->is_string()) {
    throw http::bad_request("La reseña necesita un texto en «content».");
  }
  auto text = content->get<std::string>();
  if (text.empty()) throw http::bad_request("La reseña no puede estar vacía.");
  if (text::utf8_length(text) > kMaxContent) {
    throw http::bad_request("La reseña es demasiado larga (máximo 280 caracteres).");
  }
  auto rating = body.find("rating");
  if (rating == body.end() || !rating->is_number()) {
    throw http::bad_request("La reseña necesita una calificación numérica en «rating».");
  }
  // Doubling makes every valid rating a whole number from 1 to 10: 3.5 gives 7 and passes, 3.3
  // gives 6.6 and fails the floor test, 0 gives 0 and fails the range test.
  double halves = rating->get<double>() * 2.0;
  if (!(halves >= 1.0 && halves <= 10.0) || std::floor(halves) != halves) {
    throw http::bad_request("La calificación debe ir de 0.5 a 5, en pasos de 0.5.");
  }
  // The cast is exact because halves has been checked to be whole.
  return {text, static_cast<int>(halves)};
}

// New reviews wait for an administrator to publish them.
http::Reply add(Context& ctx) {
  auto course_id = ctx.id_param(0);
  {
    auto c = ctx.app.db().acquire();
    require_course(*c, course_id);
    require_course_access(ctx, *c, course_id);
  }
  auto [content, half_stars] = read_review(ctx.body());
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // Checked again inside the write transaction that inserts the review.
  require_course(*c, course_id);
  auto id =
      store::insert_review(*c, ctx.me().id, course_id, content, half_stars, false, ctx.now_s());
  // An empty id from the insert is reported as an existing review by this student for this course.
  if (!id) throw http::bad_request("Ya dejaste una reseña de este curso.");
  auto review = store::find_review(*c, *id);
  tx.commit();
  return http::created(review_json(*review));
}

http::Reply status(Context& ctx) {
  auto course_id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  require_course(*c, course_id);
  // Reports whether the signed-in user already has a review of this course.
  return http::ok({{"in_review", store::has_reviewed(*c, ctx.me().id, course_id)}});
}

http::Reply published(Context& ctx) {
  auto course_id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  require_course(*c, course_id);
  // The filter pairs the course id with true; this handler serves the course's published reviews.
  return http::ok(reviews_json(store::list_reviews(*c, {course_id, true})));
}

http::Reply all(Context& ctx) {
  auto c = ctx.app.db().acquire();
  // Called with no filter, for the moderation screen.
  return http::ok(reviews_json(store::list_reviews(*c)));
}

// Publishes an unpublished review and withdraws a published one. The
// course in the address must be the review's.
http::Reply toggle(Context& ctx) {
  auto id = ctx.id_param(0);
  auto course_id = ctx.id_param(1);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto review = store::find_review(*c, id);
  if (!review) throw http::not_found("La reseña " + std::to_string(id) + " no existe.");
  // A mismatch throws before the toggle, so the transaction is never committed and the review
  // stays as it was.
  if (review->course_id != course_id) {
    throw http::bad_request("La reseña " + std::to_string(id) + " no es del curso " +
                            std::to_string(course_id) + ".");
  }
  auto allowed = store::toggle_review(*c, id);
  tx.commit();
  // allowed is the new state returned by toggle_review.
  return http::ok({{"id", id}, {"allowed", *allowed}});
}

http::Reply remove(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  if (!store::delete_review(*c, id))
    throw http::not_found("La reseña " + std::to_string(id) + " no existe.");
  return http::ok({{"detail", "Reseña eliminada."}});
}

}  // namespace

// Signed-in users add and read reviews; listing every review, toggling and deleting need a staff
// account.
void add_review_routes(Routes& r) {
  r.add("POST", "/add/reviews/{courseId}/", {Access::SignedIn, add});
  r.add("GET", "/get_reviews/{courseId}/", {Access::SignedIn, status});
  r.add("GET", "/allowed/reviews/{courseId}/", {Access::SignedIn, published});
  r.add("GET", "/a/reviews/", {Access::Staff, all});
  r.add("PUT", "/allow/review/{id}/{courseId}/", {Access::Staff, toggle});
  r.add("DELETE", "/delete/review/{id}/", {Access::Staff, remove});
}

}  // namespace tizavel::api
