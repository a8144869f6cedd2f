/*
 * Seeds a demonstration platform from the constant tables below: accounts, a privacy policy, and
 * courses with generated pictures, PDF documents, classes, grants, a review gate and reviews.
 * seed_demo first prepares the HLS streams named by the classes' video ids, outside any
 * transaction. It then runs seed_accounts, seed_policy and seed_courses on one connection inside
 * one transaction. Accounts come before courses because grants and reviews look users up by
 * username and skip names that are not found. Every stored upload path is collected, so that if
 * any step throws, those files are removed before the exception goes on.
 */
#include <sodium.h>

#include <vector>

#include "app/app.hpp"
#include "seed/media.hpp"
#include "seed/seed.hpp"
#include "store/courses.hpp"
#include "store/episodes.hpp"
#include "store/policies.hpp"
#include "store/reviews.hpp"
#include "store/users.hpp"

namespace tizavel::seed {

namespace {

// One row of kAccounts. The staff, verified and active flags go to insert_user after the password
// hash, in the order active, staff, verified.
struct DemoAccount {
  const char* username;
  const char* email;
  const char* nombre;
  const char* apellido;
  bool staff;
  bool verified;
  bool active;
};

// The usernames here are the ones named in each course's granted_to and reviews lists.
const std::vector<DemoAccount> kAccounts = {
    {"admin", "admin@tizavel.test", "Administración", "Tizavel", true, true, true},
    {"estudiante", "estudiante@tizavel.test", "Lucía", "Fernández", false, true, true},
    {"nuevo", "nuevo@tizavel.test", "Mateo", "Rojas", false, false, true},
    {"inactivo", "inactivo@tizavel.test", "Sofía", "Herrera", false, true, false},
    // Authors of the demo reviews.
    {"carolina", "carolina@tizavel.test", "Carolina", "Méndez", false, true, true},
    {"tomas", "tomas@tizavel.test", "Tomás", "Ibáñez", false, true, true},
};

// Demo courses. The student "estudiante" is granted some of them, so that
// the catalogue shows open and locked cards.
struct DemoDocument {
  std::size_t slot;  // 0 to 4: pdf to pdf4
  const char* name;  // as if uploaded under this name
  // Number of pages that document_pages makes. landscape swaps each page's width and height.
  int pages;
  bool landscape;
};

struct DemoEpisode {
  const char* titulo;
  const char* modulo;
  // The same identifier names the stream folder (through demo_video_ids) and ends the class URL
  // (through video_url).
  const char* video;  // the stream's identifier
  std::vector<DemoDocument> documents;
};

struct DemoReview {
  const char* username;
  const char* content;
  // Passed to insert_review as given; this table uses values from 5 to 10.
  int half_stars;
  bool published;
};

struct DemoCourse {
  const char* titulo;
  const char* autor;
  const char* duracion;
  const char* url;         // presentation page, or empty
  // Marketing digital has equal colours, so it gets an SVG. Its background is the fixed colour
  // text that seed_courses passes, not a value taken from `from`.
  std::uint32_t from, to;  // picture colours; from == to: an SVG picture
  std::vector<DemoEpisode> episodes;
  std::vector<const char*> granted_to;
  // The Python course's gate of 2 selects its second class, episode_ids[1].
  int gate;  // 1-based episode of the review gate; 0: none
  std::vector<DemoReview> reviews;
};

// Titles identify demo courses: seed_courses skips any title already stored. Editing a course here
// therefore changes nothing in a database that already holds that title.
const std::vector<DemoCourse> kCourses = {
    {"Diseño gráfico desde cero",
     "Lucía Fernández",
     "12",
     "https://player.vimeo.com/video/1084537",
     0x394fa0,
     0x4b6be1,
     {{"Bienvenida al curso",
       "Introducción",
       "diseno-bienvenida",
       {{0, "Temario del curso.pdf", 2, false}, {1, "Guía de estudio completa.pdf", 30, false}}},
      {"Teoría del color", "Fundamentos", "diseno-color", {{0, "Paleta de colores.pdf", 3, true}}},
      {"Tipografía y jerarquía", "Fundamentos", "diseno-tipografia", {}}},
     {"estudiante", "carolina", "tomas"},
     0,
     {{"carolina", "Muy claro y con ejemplos útiles. La guía de estudio es excelente.", 9, true},
      {"tomas", "Buen curso para empezar, aunque me faltaron ejercicios.", 7, true}}},
    {"Fotografía digital",
     "Martín Ruiz",
     "8",
     "",
     0x0f766e,
     0x84cc16,
     {{"La cámara y sus partes",
       "Equipo",
       "foto-camara",
       {{0, "Partes de la cámara.pdf", 4, false}}},
      {"Exposición y luz",
       "Técnica",
       "foto-exposicion",
       {{0, "Triángulo de exposición.pdf", 2, false}, {3, "Ejercicios de luz.pdf", 1, true}}}},
     {"estudiante", "carolina"},
     0,
     {{"carolina", "Me encantó la parte de exposición.", 10, true}}},
    {"Programación en Python",
     "Andrés Molina",
     "20",
     "",
     0x7c3aed,
     0xdb2777,
     {{"Instalación y primeros pasos",
       "Módulo 1: Inicio",
       "python-inicio",
       {{0, "Instalación.pdf", 3, false}}},
      {"Variables y tipos de datos",
       "Módulo 1: Inicio",
       "python-variables",
       {{0, "Tipos de datos.pdf", 5, false}}},
      {"Funciones",
       "Módulo 2: Estructura",
       "python-funciones",
       {{2, "Funciones y módulos.pdf", 4, false}}}},
     {"estudiante", "carolina"},
     2,
     {{"carolina", "Está bien, pero el ritmo es un poco lento al principio.", 8, false}}},
    {"Historia del arte",
     "Elena Castro",
     "15",
     "",
     0x9a3412,
     0xf59e0b,
     {{"El arte en la Antigüedad",
       "Orígenes",
       "arte-antiguedad",
       {{0, "Línea de tiempo.pdf", 2, true}}},
      {"El Renacimiento", "Edad Moderna", "arte-renacimiento", {}}},
     {"tomas"},
     0,
     {{"tomas", "Interesante, aunque algo extenso.", 5, false}}},
    {"Marketing digital", "Sofía Navarro", "6", "", 0x1e293b, 0x1e293b, {}, {}, 0, {}},
};

// The player-page form of the video host: a 38-character prefix and a
// 49-character query around the video identifier, which is what the class
// table of the administration screens cuts out and shows.
std::string video_url(const char* id) {
  // For "diseno-color" the result is the prefix, then diseno-color, then the query, with the
  // identifier inserted unescaped.
  return std::string("https://videos.tizavel.app/embed/play/") + id +
         "?autoplay=false&preload=true&responsive=true&t=0s";
}

// Lists the ids course by course in class order. The course with no classes adds none.
std::vector<std::string> demo_video_ids() {
  std::vector<std::string> ids;
  for (const auto& course : kCourses) {
    for (const auto& e : course.episodes) ids.push_back(e.video);
  }
  return ids;
}

std::vector<PdfPage> document_pages(const DemoCourse& course, const DemoEpisode& e,
                                    const DemoDocument& d) {
  std::string title = d.name;
  // Drops the last extension: "Temario del curso.pdf" becomes "Temario del curso". For a name
  // without a dot, rfind gives npos and the name is kept whole.
  title = title.substr(0, title.rfind('.'));
  std::vector<PdfPage> pages;
  // Pages differ only in their section number; every other line repeats the course, class and
  // module.
  for (int i = 1; i <= d.pages; ++i) {
    PdfPage p;
    // PdfPage defaults to 595 by 842 points; swapped, the page becomes 842 by 595.
    if (d.landscape) std::swap(p.width, p.height);
    p.heading = title;
    p.lines = {std::string("Curso: ") + course.titulo,
               std::string("Clase: ") + e.titulo,
               std::string("Módulo: ") + e.modulo,
               "",
               "Sección " + std::to_string(i) + ": material de apoyo de la clase.",
               "Lee este documento junto con el video y anota tus dudas para la próxima clase.",
               "Los ejemplos de esta página sirven para practicar lo visto en el video."};
    pages.push_back(std::move(p));
  }
  return pages;
}

struct DemoSection {
  const char* titulo;
  std::vector<const char*> items;
};

// Item texts keep their ** and <br/> markup as stored text. seed_policy writes the sections and
// their items in this order.
const std::vector<DemoSection> kPolicy = {
    {"Datos que recopilamos",
     {"Guardamos tu **nombre**, tu **apellido**, tu **correo electrónico** y tu **nombre de "
      "usuario** para identificarte en la plataforma.",
      "Registramos tu actividad: **inicios y cierres de sesión**, los videos que ves y los "
      "cambios de contraseña.<br/>Los administradores pueden consultar ese registro."}},
    {"Uso de la información",
     {"Usamos tus datos solo para darte acceso a los cursos que te asignaron y para escribirte "
      "sobre tu cuenta.",
      "**No compartimos** tus datos con terceros.<br/>Tampoco los usamos con fines "
      "publicitarios."}},
    {"Tus derechos",
     {"Puedes pedir en cualquier momento que corrijamos o eliminemos tu cuenta escribiendo a los "
      "administradores de la plataforma."}},
};

// Sixteen characters drawn uniformly with libsodium from an alphabet without the look-alikes l, o,
// I, O, 0 and 1. sizeof alphabet - 1 leaves out the terminating null.
std::string random_password() {
  static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string p;
  for (int i = 0; i < 16; ++i) p += alphabet[randombytes_uniform(sizeof alphabet - 1)];
  return p;
}

// An account is created only when both its username and its email are free, so an account stored
// under either one is left alone. Every account created in one run shares one hash of one
// password.
void seed_accounts(App& app, store::Connection& c, const std::string& given, std::ostream& report) {
  std::vector<const DemoAccount*> missing;
  for (const auto& a : kAccounts) {
    if (!store::username_taken(c, a.username) && !store::email_taken(c, a.email))
      missing.push_back(&a);
  }
  // Returning before the password step means a rerun with all accounts present neither makes nor
  // reports a password.
  if (missing.empty()) return;
  std::string password = given.empty() ? random_password() : given;
  auto hash = app.hasher().hash(password);
  for (const auto* a : missing) {
    store::insert_user(
        c, {a->username, a->email, a->nombre, a->apellido, hash, a->active, a->staff, a->verified},
        app.clock().now_s());
    report << "seed: created demo account " << a->username << "\n";
  }
  // A given password is never echoed; a generated one appears only here, once.
  if (given.empty())
    report << "seed: demo accounts password (shown only now): " << password << "\n";
}

// All or nothing: if any policy section exists, none of kPolicy is added, even when the titles
// differ.
void seed_policy(App& app, store::Connection& c) {
  if (!store::list_policies(c).empty()) return;
  auto now = app.clock().now_s();
  for (const auto& section : kPolicy) {
    auto id = store::insert_policy(c, section.titulo, now);
    for (const char* texto : section.items) store::insert_policy_item(c, id, texto, now);
  }
}

// Adds the demo courses that are missing (by title), each with its
// picture, classes, documents, grants, review gate and reviews. A course
// that exists already is left as it is.
void seed_courses(App& app, store::Connection& c, std::vector<std::string>& stored,
                  std::ostream& report) {
  auto now = app.clock().now_s();
  const auto& uploads = app.uploads();
  // Records each stored upload path before returning it, so that seed_demo can remove the file if
  // a later step throws.
  auto keep = [&](std::string path) {
    stored.push_back(path);
    return path;
  };
  int added = 0;
  for (const auto& demo : kCourses) {
    if (store::find_course_by_title(c, demo.titulo)) continue;
    store::Course course{0, demo.titulo, demo.autor, demo.duracion, demo.url, "", 0, 0};
    // Pictures are 800 by 400. An SVG is chosen when both colours are equal; otherwise the
    // gradient PNG is used.
    course.image =
        demo.from == demo.to
            ? keep(uploads.store(demo.titulo, "svg", make_svg(demo.titulo, "#1e293b")))
            : keep(uploads.store(demo.titulo, "png", make_png(800, 400, demo.from, demo.to)));
    course.id = store::insert_course(c, course, now);
    std::vector<std::int64_t> episode_ids;
    for (const auto& e : demo.episodes) {
      store::Episode episode;
      episode.course_id = course.id;
      episode.titulo = e.titulo;
      episode.modulo = e.modulo;
      episode.url = video_url(e.video);
      for (const auto& d : e.documents) {
        // The slot picks which of the episode's document fields gets the file. Two documents with
        // the same slot in one class leave only the last path in the episode.
        episode.pdf[d.slot] =
            keep(uploads.store(d.name, "pdf", make_pdf(d.name, document_pages(demo, e, d))));
      }
      // Ids are kept in class order so that the 1-based gate below maps to the right class.
      episode_ids.push_back(store::insert_episode(c, episode, now));
    }
    if (demo.gate > 0)
      store::set_review_gate(c, course.id, episode_ids.at(static_cast<std::size_t>(demo.gate - 1)));
    for (const char* username : demo.granted_to) {
      // Names without an account are skipped. The course was inserted in this same run, so each
      // toggle acts on a course created moments before.
      if (auto u = store::find_user_by_username(c, username))
        store::toggle_course_grant(c, u->id, course.id, now);
    }
    for (const auto& r : demo.reviews) {
      // A review whose author has no account is dropped silently.
      if (auto u = store::find_user_by_username(c, r.username)) {
        store::insert_review(c, u->id, course.id, r.content, r.half_stars, r.published, now);
      }
    }
    ++added;
  }
  if (added) report << "seed: created " << added << " demo courses\n";
}

}  // namespace

void seed_demo(App& app, const std::string& password, std::ostream& report) {
  // The streams come first and outside the transaction: encoding them the
  // first time takes a few seconds.
  const auto& s = app.settings();
  // The result of ensure_demo_streams is not checked, so the database part runs even when no
  // streams could be made.
  ensure_demo_streams({s.media_cache_dir(), s.ffmpeg}, app.streams_dir(), demo_video_ids(), report);

  // Filled by seed_courses with every upload path written, so the catch below can delete those
  // files.
  std::vector<std::string> stored;
  try {
    auto c = app.db().acquire();
    store::Transaction tx(*c);
    seed_accounts(app, *c, password, report);
    seed_policy(app, *c);
    seed_courses(app, *c, stored, report);
    tx.commit();
  } catch (...) {
    // Only the files are removed here; the exception is then rethrown unchanged to the caller.
    app.uploads().remove(stored);
    throw;
  }
}

}  // namespace tizavel::seed
