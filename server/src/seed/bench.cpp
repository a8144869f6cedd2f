/*
 * Fills the database for load tests inside one transaction that is committed only at the end. It
 * adds ten bench courses, a twelve-section policy when no policy exists, `count` student accounts
 * with course grants, and the rest of a 500-course catalogue with classes and reviews. Each part
 * first looks for what is already there (courses by title, accounts through INSERT OR IGNORE, any
 * policy at all) and adds only the rest. So a second run with the same count adds nothing, and a
 * larger count adds only the new numbers.
 */
#include <array>
#include <cstdio>

#include "app/app.hpp"
#include "seed/seed.hpp"
#include "store/courses.hpp"
#include "store/episodes.hpp"
#include "store/policies.hpp"
#include "store/reviews.hpp"
#include "store/users.hpp"

namespace tizavel::seed {

namespace {

// Twenty names and twenty surnames. The account loop picks the name from i mod 20 and the surname
// from (i / 20) mod 20, so 400 consecutive accounts get distinct pairs; for example, i = 21 gives
// Mateo Rodríguez.
constexpr std::array kNombres = {"Lucía",     "Mateo",  "Sofía",    "Martín",   "Valentina",
                                 "Sebastián", "Camila", "Diego",    "Isabella", "Nicolás",
                                 "Mariana",   "Tomás",  "Gabriela", "Andrés",   "Daniela",
                                 "Joaquín",   "Renata", "Emilio",   "Paula",    "Ángel"};
constexpr std::array kApellidos = {"García", "Rodríguez", "Martínez", "López",  "González",
                                   "Pérez",  "Sánchez",   "Ramírez",  "Torres", "Flores",
                                   "Rivera", "Gómez",     "Díaz",     "Cruz",   "Morales",
                                   "Ortiz",  "Gutiérrez", "Chávez",   "Ramos",  "Núñez"};
constexpr int kCourses = 10;            // granted to the bench accounts
// Catalogue titles continue after the bench courses, numbered from 11 up to this value.
constexpr int kCatalogueCourses = 500;  // in all, for catalogue reads
constexpr int kEpisodesPerCourse = 8;

}  // namespace

void seed_bench(App& app, std::int64_t count, std::ostream& report) {
  auto now = app.clock().now_s();
  auto hash = app.hasher().hash("bench-password");
  auto c = app.db().acquire();
  store::Transaction tx(*c);

  std::vector<std::int64_t> courses;
  // Titles 1 to 10 are reused when present, so the grant loop below sees the same course ids on a
  // rerun.
  for (int i = 1; i <= kCourses; ++i) {
    std::string titulo = "Curso de prueba " + std::to_string(i);
    auto existing = store::find_course_by_title(*c, titulo);
    courses.push_back(existing ? existing->id
                               : store::insert_course(
                                     *c, {0, titulo, "Equipo Tizavel", "10", "", "", 0, 0}, now));
  }

  if (store::list_policies(*c).empty()) {
    for (int s = 1; s <= 12; ++s) {
      auto id = store::insert_policy(*c, "Sección " + std::to_string(s), now);
      for (int i = 1; i <= 8; ++i) {
        store::insert_policy_item(
            *c, id,
            "Punto " + std::to_string(i) + " de la sección " + std::to_string(s) +
                ": tratamos tus **datos personales** con cuidado y solo para los fines que "
                "describe esta política.<br/>Puedes consultar, corregir o eliminar tus datos.",
            now);
      }
    }
  }

  auto insert = c->prepare(
      "INSERT OR IGNORE INTO users (username, email, nombre, apellido, password_hash, is_active, "
      "is_staff, email_verificado, created, search_key) VALUES (?,?,?,?,?,1,0,1,?,?)");
  auto grant =
      c->prepare("INSERT OR IGNORE INTO user_courses (user_id, course_id, granted) VALUES (?,?,?)");
  std::int64_t created = 0;
  for (std::int64_t i = 1; i <= count; ++i) {
    char username[32];
    // Seven zero-padded digits: i = 42 gives alumno0000042. The reviewer lookup further down
    // depends on this form.
    std::snprintf(username, sizeof username, "alumno%07lld", static_cast<long long>(i));
    std::string email = std::string(username) + "@bench.tizavel.test";
    std::string nombre = kNombres[i % kNombres.size()];
    std::string apellido = kApellidos[(i / kNombres.size()) % kApellidos.size()];
    // Creation days spread over the last three years.
    std::int64_t when = now - (i % 1095) * 86400 - (i % 86400);
    // For i = 1, `when` is now minus one day and one second. The day offset repeats every 1095
    // accounts.
    insert.bind_all(std::string(username), email, nombre, apellido, hash, when,
                    store::user_search_key(username, email, nombre, apellido));
    // run() gives the number of changed rows, which is 0 when INSERT OR IGNORE skipped the row.
    // Skipping then avoids reading last_insert_id for a row that was not added, and avoids
    // granting again on a rerun.
    bool added = insert.run() > 0;
    if (!added) continue;
    ++created;
    auto id = c->last_insert_id();
    // Every third account gets no course. The others get courses[i mod 10] and courses[(i / 10)
    // mod 10]: i = 25 gets courses 5 and 2, while i = 11 gets course 1 twice, the second insert
    // repeating the same pair.
    if (i % 3 != 0) {
      grant.bind_all(id, courses[i % kCourses], now).run();
      grant.bind_all(id, courses[(i / kCourses) % kCourses], now).run();
    }
  }

  // The rest of a large catalogue: classes and a few reviews each.
  std::vector<std::int64_t> reviewers;
  // Only the first three bench accounts write reviews, and only if they exist. With count below 3,
  // the catalogue gets fewer reviews or none.
  for (const char* name : {"alumno0000001", "alumno0000002", "alumno0000003"}) {
    if (auto u = store::find_user_by_username(*c, name)) reviewers.push_back(u->id);
  }
  int catalogue = 0;
  for (int i = kCourses + 1; i <= kCatalogueCourses; ++i) {
    std::string titulo = "Curso de prueba " + std::to_string(i);
    // Existing titles are skipped, so `catalogue` counts only the courses added in this run.
    if (store::find_course_by_title(*c, titulo)) continue;
    std::string autor =
        std::string(kNombres[i % kNombres.size()]) + " " + kApellidos[i % kApellidos.size()];
    // The duration cycles from 4 to 33: i = 11 gives 15.
    auto id = store::insert_course(*c,
                                   {0, titulo, autor, std::to_string(4 + i % 30), "",
                                    "/media/curso-" + std::to_string(i) + ".png", 0, 0},
                                   now);
    for (int e = 1; e <= kEpisodesPerCourse; ++e) {
      store::Episode episode;
      episode.course_id = id;
      episode.titulo = "Clase " + std::to_string(e);
      // Two classes per module: classes 1 and 2 go to Módulo 1, and classes 7 and 8 go to Módulo
      // 4.
      episode.modulo = "Módulo " + std::to_string((e + 1) / 2);
      episode.url =
          "https://videos.tizavel.app/watch/bench-" + std::to_string(i) + "-" + std::to_string(e);
      store::insert_episode(*c, episode, now);
    }
    for (std::size_t r = 0; r < reviewers.size(); ++r) {
      // Ratings run from 6 to 10 as i + r varies. The third reviewer's review (r = 2) is stored
      // unpublished.
      store::insert_review(*c, reviewers[r], id, "Reseña de prueba",
                           6 + static_cast<int>((i + r) % 5), r != 2, now);
    }
    ++catalogue;
  }
  // Nothing written above is committed before this line.
  tx.commit();
  report << "seed: bench accounts created: " << created << " (password bench-password)\n";
  if (catalogue) report << "seed: bench courses created: " << catalogue << "\n";
}

}  // namespace tizavel::seed
