// Courses: the catalogue, one course, search, and the administrator's
// writes (multipart forms with the course picture).

#include "store/courses.hpp"

#include "api/context.hpp"
#include "app/app.hpp"
#include "store/episodes.hpp"
#include "util/text.hpp"

namespace tizavel::api {

namespace {

// Limits are in UTF-8 characters, as measured by text::utf8_length.
constexpr std::size_t kMaxTitle = 200;
constexpr std::size_t kMaxAuthor = 200;
constexpr std::size_t kMaxDuration = 50;
constexpr std::size_t kMaxQuery = 200;

// A course record. Its episodes carry only their ids: every signed-in
// account reads every course, and a class's documents are for those granted
// the course.
void append_course_json(std::string& out, const store::CourseCard& card) {
  // Builds the JSON text by hand, escaping every text field through append_json_string.
  const auto& c = card.course;
  out += "{\"id\":";
  out += std::to_string(c.id);
  out += ",\"titulo\":";
  http::append_json_string(out, c.titulo);
  out += ",\"autor\":";
  http::append_json_string(out, c.autor);
  out += ",\"duracion\":";
  http::append_json_string(out, c.duracion);
  out += ",\"url\":";
  http::append_json_string(out, c.url);
  out += ",\"image\":";
  http::append_json_string(out, c.image);
  out += ",\"rating\":";
  // A missing rating is written as null; a present one is serialised through json so its number
  // format matches the library's.
  out += card.rating ? json(*card.rating).dump() : "null";
  out += ",\"episodios\":[";
  for (std::size_t i = 0; i < card.episodes.size(); ++i) {
    if (i) out += ',';
    out += "{\"id\":";
    out += std::to_string(card.episodes[i]);
    out += '}';
  }
  // crear_review_id is written as a plain integer, the episode set by set_review_gate.
  out += "],\"crear_review_id\":";
  out += std::to_string(c.crear_review_id);
  out += '}';
}

std::string courses_json(const std::vector<store::CourseCard>& cards) {
  std::string out;
  // 300 bytes per course is only an initial capacity.
  out.reserve(cards.size() * 300 + 2);
  out += '[';
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i) out += ',';
    append_course_json(out, cards[i]);
  }
  out += ']';
  return out;
}

// Sends an already serialised body as is, skipping a json round trip for large lists.
http::Reply raw(int status, std::string body) {
  http::Reply reply;
  reply.status = status;
  reply.raw_body = std::move(body);
  return reply;
}

http::Reply course_reply(int status, const store::CourseCard& card) {
  std::string out;
  append_course_json(out, card);
  return raw(status, std::move(out));
}

// The four texts of the course form; a part that is not sent counts as empty.
store::Course course_texts(const files::UploadForm& form) {
  store::Course c;
  c.titulo = form.text("titulo").value_or("");
  c.autor = form.text("autor").value_or("");
  c.duracion = form.text("duracion").value_or("");
  // Only the url is stored trimmed; a title of just spaces is rejected, but other titles are kept
  // as sent.
  c.url = text::trim(form.text("url").value_or(""));
  if (text::trim(c.titulo).empty()) throw http::bad_request("El curso necesita un título.");
  if (text::utf8_length(c.titulo) > kMaxTitle)
    throw http::bad_request("El título es demasiado largo (máximo 200 caracteres).");
  if (text::utf8_length(c.autor) > kMaxAuthor)
    throw http::bad_request("El autor es demasiado largo (máximo 200 caracteres).");
  if (text::utf8_length(c.duracion) > kMaxDuration)
    throw http::bad_request("La duración es demasiado larga (máximo 50 caracteres).");
  // The address is shown in an embedded frame: web pages only.
  if (!c.url.empty() && !text::is_web_address(c.url)) {
    throw http::bad_request("La URL de presentación debe ser una dirección http:// o https://.");
  }
  return c;
}

files::UploadForm course_form(Context& ctx) {
  // Four text parts and one picture part, "image", under the app's upload limits.
  return files::UploadForm(ctx.app.uploads(), {"titulo", "autor", "duracion", "url"},
                           {{"image", files::Kind::Picture}}, ctx.app.upload_limits());
}

http::Reply list(Context& ctx) {
  auto c = ctx.app.db().acquire();
  // A read transaction gives the list one consistent view.
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  return raw(200, courses_json(store::list_course_cards(*c)));
}

http::Reply get_one(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  auto card = store::find_course_card(*c, id);
  if (!card) throw http::not_found("El curso " + std::to_string(id) + " no existe.");
  return course_reply(200, *card);
}

// Title and author hold the term, ignoring case and accents. An empty term
// does not filter.
http::Reply search(Context& ctx) {
  auto query = text::trim(ctx.req.query("query").value_or(""));
  if (text::utf8_length(query) > kMaxQuery) {
    throw http::bad_request("El texto de búsqueda es demasiado largo (máximo 200 caracteres).");
  }
  std::optional<std::string> term;
  // A non-empty query is folded before it reaches the store; an empty one leaves term unset and
  // lists every course.
  if (!query.empty()) term = text::fold(query);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  // Search wraps the list in {"cursos": …}, unlike list, which answers the bare array.
  return raw(200, "{\"cursos\":" + courses_json(store::list_course_cards(*c, term)) + "}");
}

http::Reply add(Context& ctx) {
  auto form = course_form(ctx);
  // The body is read only after the form declares which parts it accepts.
  ctx.req.read_form(form);
  auto course = course_texts(form);
  auto files = form.place();
  // The image path is set only when a picture was uploaded; otherwise the course keeps its
  // default.
  if (files.count("image")) course.image = files["image"];
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto id = store::insert_course(*c, course, ctx.now_s());
  auto card = store::find_course_card(*c, id);
  tx.commit();
  // keep is reached only after the commit succeeds.
  form.keep();
  return course_reply(201, *card);
}

// The texts are replaced; the picture only when one is sent.
http::Reply edit(Context& ctx) {
  auto id = ctx.id_param(0);
  {
    auto c = ctx.app.db().acquire();
    if (!store::course_exists(*c, id))
      throw http::not_found("El curso " + std::to_string(id) + " no existe.");
  }
  auto form = course_form(ctx);
  ctx.req.read_form(form);
  auto course = course_texts(form);
  auto files = form.place();
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto current = store::find_course(*c, id);
  // Checked again inside the transaction, since the course may have been deleted while the upload
  // was read.
  if (!current) throw http::not_found("El curso " + std::to_string(id) + " no existe.");
  course.id = id;
  // Without a new picture the current path is kept.
  course.image = files.count("image") ? files["image"] : current->image;
  store::update_course(*c, course);
  auto card = store::find_course_card(*c, id);
  tx.commit();
  form.keep();
  // The old picture file is deleted only after the commit, and only when it was replaced.
  if (course.image != current->image) ctx.app.uploads().remove({current->image});
  return course_reply(200, *card);
}

// The course goes with its classes, reviews, grants and files.
http::Reply remove(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // delete_course answers the list of files to delete, or nullopt when no such course exists.
  auto files = store::delete_course(*c, id);
  if (!files) throw http::not_found("El curso " + std::to_string(id) + " no existe.");
  tx.commit();
  // Files are removed only after the database change is committed.
  ctx.app.uploads().remove(*files);
  return http::ok({{"detail", "Curso eliminado."}});
}

// Deactivating a course withdraws it from every account; the course stays.
http::Reply deactivate(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto course = store::find_course(*c, id);
  if (!course) throw http::not_found("El curso " + std::to_string(id) + " no existe.");
  // changed is the count the store reports for the revoked grants.
  int changed = store::revoke_course(*c, id);
  tx.commit();
  return http::ok(
      {{"data", "Se desactivó el curso " + course->titulo + " para todos los usuarios."},
       {"changed", changed}});
}

http::Reply deactivate_all(Context& ctx) {
  auto c = ctx.app.db().acquire();
  // Runs without an explicit transaction, as one store call.
  int changed = store::revoke_all_courses(*c);
  return http::ok({{"data", "Se desactivaron todos los cursos para todos los usuarios."},
                   {"changed", changed}});
}

// Episode 0 removes the gate; any other must be a class of the course.
http::Reply set_review_gate(Context& ctx) {
  auto id = ctx.id_param(0);
  // Only the literal "0" clears the gate; any other value must parse as an id.
  auto episode_id = ctx.id_or_zero_param(1);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  if (!store::course_exists(*c, id))
    throw http::not_found("El curso " + std::to_string(id) + " no existe.");
  if (episode_id != 0) {
    auto episode = store::find_episode(*c, episode_id);
    // An episode of another course is refused with a 400, not a 404.
    if (!episode || episode->course_id != id) {
      throw http::bad_request("El video " + std::to_string(episode_id) + " no es de este curso.");
    }
  }
  store::set_review_gate(*c, id, episode_id);
  auto card = store::find_course_card(*c, id);
  tx.commit();
  return course_reply(200, *card);
}

}  // namespace

void add_course_routes(Routes& r) {
  r.add("GET", "/get/cursos/", {Access::SignedIn, list});
  r.add("GET", "/get/solo/curso/{id}/", {Access::SignedIn, get_one});
  r.add("GET", "/search/curso/", {Access::SignedIn, search});
  r.add("POST", "/add/curso/", {Access::Staff, add});
  r.add("PUT", "/edit/curso/{id}/", {Access::Staff, edit});
  r.add("DELETE", "/delete/curso/{id}/", {Access::Staff, remove});
  r.add("POST", "/desactivar/curso/{id}/", {Access::Staff, deactivate});
  r.add("POST", "/deativate/all/cursos/", {Access::Staff, deactivate_all});
  r.add("PUT", "/edit/create_review_id/{courseId}/{episodeId}/", {Access::Staff, set_review_gate});
}

}  // namespace tizavel::api
