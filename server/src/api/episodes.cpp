// Episodes (video classes): lists, one class, search, and the
// administrator's writes (multipart forms with up to five PDF documents).
// A course's classes are for the accounts granted the course, and for staff.

#include "store/episodes.hpp"

#include <array>

#include "api/context.hpp"
#include "app/app.hpp"
#include "store/courses.hpp"
#include "util/text.hpp"

namespace tizavel::api {

namespace {

// Limits are in UTF-8 characters.
constexpr std::size_t kMaxTitle = 200;
constexpr std::size_t kMaxModule = 200;
constexpr std::size_t kMaxQuery = 200;
// Slot i is both the JSON key and the form part: slot 2 is "pdf2". The order must match the paths
// in add_episode_routes.
constexpr std::array<const char*, store::kDocumentSlots> kSlots = {"pdf", "pdf1", "pdf2", "pdf3",
                                                                   "pdf4"};

json episode_json(const store::Episode& e) {
  json j = {{"id", e.id},
            {"curso", e.course_id},
            {"titulo", e.titulo},
            {"modulo", e.modulo},
            {"url", e.url}};
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    // An empty slot is written as null instead of an empty string.
    j[kSlots[i]] = e.pdf[i].empty() ? json(nullptr) : json(e.pdf[i]);
  }
  return j;
}

json episodes_json(const std::vector<store::Episode>& list) {
  json out = json::array();
  for (const auto& e : list) out.push_back(episode_json(e));
  return out;
}

// The three texts of the class form; a part that is not sent counts as empty.
void read_texts(const files::UploadForm& form, store::Episode& e) {
  e.titulo = form.text("titulo").value_or("");
  e.modulo = form.text("modulo").value_or("");
  e.url = text::trim(form.text("url").value_or(""));
  if (text::trim(e.titulo).empty()) throw http::bad_request("El video necesita un título.");
  if (text::utf8_length(e.titulo) > kMaxTitle)
    throw http::bad_request("El título es demasiado largo (máximo 200 caracteres).");
  if (text::utf8_length(e.modulo) > kMaxModule)
    throw http::bad_request("El módulo es demasiado largo (máximo 200 caracteres).");
  if (!e.url.empty() && !text::is_web_address(e.url)) {
    throw http::bad_request("La URL del video debe ser una dirección http:// o https://.");
  }
}

files::UploadForm episode_form(Context& ctx) {
  std::vector<std::pair<std::string, files::Kind>> slots;
  // Each of the five slots accepts one document.
  for (const char* slot : kSlots) slots.emplace_back(slot, files::Kind::Document);
  return files::UploadForm(ctx.app.uploads(), {"titulo", "url", "modulo"}, std::move(slots),
                           ctx.app.upload_limits());
}

std::optional<std::string> search_term(Context& ctx) {
  auto query = text::trim(ctx.req.query("query").value_or(""));
  if (text::utf8_length(query) > kMaxQuery) {
    throw http::bad_request("El texto de búsqueda es demasiado largo (máximo 200 caracteres).");
  }
  // An empty query gives nullopt, which does not filter; otherwise the folded text is the term.
  if (query.empty()) return std::nullopt;
  return text::fold(query);
}

void require_course(store::Connection& c, std::int64_t course_id) {
  if (!store::course_exists(c, course_id)) {
    throw http::not_found("El curso " + std::to_string(course_id) + " no existe.");
  }
}

store::Episode require_episode(store::Connection& c, std::int64_t id) {
  auto e = store::find_episode(c, id);
  if (!e) throw http::not_found("El video " + std::to_string(id) + " no existe.");
  return *e;
}

http::Reply list(Context& ctx) {
  auto course_id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  // A missing course answers 404 before access is checked, so a missing course and a forbidden one
  // give different statuses.
  require_course(*c, course_id);
  require_course_access(ctx, *c, course_id);
  return http::ok(episodes_json(store::list_episodes(*c, course_id)));
}

// A student's view of a class is written to their activity log.
http::Reply get_one(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  // Staff views are not logged, so they use a read transaction; other views write a log entry and
  // need a write one.
  store::Transaction tx(
      *c, ctx.me().is_staff ? store::Transaction::Kind::Read : store::Transaction::Kind::Write);
  auto e = require_episode(*c, id);
  require_course_access(ctx, *c, e.course_id);
  if (!ctx.me().is_staff) {
    log_activity(ctx.app, *c, ctx.me().id,
                 "El usuario " + ctx.me().username + " vio el video " + e.titulo);
  }
  // Committed in both cases; for students this saves the log entry.
  tx.commit();
  return http::ok(episode_json(e));
}

// Title and module hold the term, ignoring case and accents.
http::Reply search(Context& ctx) {
  auto course_id = ctx.id_param(0);
  auto term = search_term(ctx);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c, store::Transaction::Kind::Read);
  require_course(*c, course_id);
  require_course_access(ctx, *c, course_id);
  return http::ok({{"videos", episodes_json(store::list_episodes(*c, course_id, term))}});
}

http::Reply add(Context& ctx) {
  auto course_id = ctx.id_param(0);
  {
    auto c = ctx.app.db().acquire();
    require_course(*c, course_id);
  }
  auto form = episode_form(ctx);
  ctx.req.read_form(form);
  store::Episode e;
  e.course_id = course_id;
  read_texts(form, e);
  auto files = form.place();
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    // Only slots that received a file are set; the rest stay empty.
    if (files.count(kSlots[i])) e.pdf[i] = files[kSlots[i]];
  }
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  // Checked again inside the transaction in case the course was deleted during the upload.
  require_course(*c, course_id);
  e.id = store::insert_episode(*c, e, ctx.now_s());
  auto created = require_episode(*c, e.id);
  tx.commit();
  form.keep();
  return http::created(episode_json(created));
}

// The texts are replaced; a document slot only when a file is sent for it.
http::Reply edit(Context& ctx) {
  auto id = ctx.id_param(0);
  {
    auto c = ctx.app.db().acquire();
    require_episode(*c, id);
  }
  auto form = episode_form(ctx);
  ctx.req.read_form(form);
  store::Episode texts;
  read_texts(form, texts);
  auto files = form.place();
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto e = require_episode(*c, id);
  std::vector<std::string> replaced;
  e.titulo = texts.titulo;
  e.modulo = texts.modulo;
  e.url = texts.url;
  // A slot with no new file keeps its document. A replaced non-empty path is collected for
  // deletion.
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    if (!files.count(kSlots[i])) continue;
    if (!e.pdf[i].empty()) replaced.push_back(e.pdf[i]);
    e.pdf[i] = files[kSlots[i]];
  }
  store::update_episode(*c, e);
  tx.commit();
  form.keep();
  // Replaced files are deleted only after the commit.
  ctx.app.uploads().remove(replaced);
  return http::ok(episode_json(e));
}

http::Reply remove(Context& ctx) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto e = store::delete_episode(*c, id);
  if (!e) throw http::not_found("El video " + std::to_string(id) + " no existe.");
  tx.commit();
  // Every slot path of the deleted episode is passed for removal after the commit.
  ctx.app.uploads().remove({e->pdf.begin(), e->pdf.end()});
  return http::ok({{"detail", "Video eliminado."}});
}

// Empties one document slot and deletes its file.
http::Reply remove_document(Context& ctx, std::size_t slot) {
  auto id = ctx.id_param(0);
  auto c = ctx.app.db().acquire();
  store::Transaction tx(*c);
  auto e = require_episode(*c, id);
  // The old path is kept aside and its file removed only after the commit; the slot may already be
  // empty.
  auto old = e.pdf[slot];
  e.pdf[slot].clear();
  store::update_episode(*c, e);
  tx.commit();
  ctx.app.uploads().remove({old});
  return http::ok(episode_json(e));
}

}  // namespace

void add_episode_routes(Routes& r) {
  r.add("GET", "/get/episodios/{courseId}/", {Access::SignedIn, list});
  r.add("GET", "/get/solo/episodio/{id}/", {Access::SignedIn, get_one});
  r.add("GET", "/search/episodio/{courseId}/", {Access::SignedIn, search});
  r.add("POST", "/add/episodio/{courseId}/", {Access::Staff, add});
  r.add("PUT", "/edit/episodio/{id}/", {Access::Staff, edit});
  r.add("DELETE", "/delete/episodio/{id}/", {Access::Staff, remove});
  const std::array<const char*, store::kDocumentSlots> paths = {
      "/eliminar_pdf/{id}/", "/eliminar_pdf1/{id}/", "/eliminar_pdf2/{id}/", "/eliminar_pdf3/{id}/",
      "/eliminar_pdf4/{id}/"};
  // One route per slot; the lambda captures slot by value so each route clears its own slot.
  for (std::size_t slot = 0; slot < paths.size(); ++slot) {
    r.add("PUT", paths[slot],
          {Access::Staff, [slot](Context& ctx) { return remove_document(ctx, slot); }});
  }
}

}  // namespace tizavel::api
