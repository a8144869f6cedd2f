#include "seed/seed.hpp"

#include "app/app.hpp"
#include "store/policies.hpp"
#include "store/users.hpp"

#include <sodium.h>

#include <vector>

namespace tizavel::seed {

namespace {

struct DemoAccount {
  const char *username;
  const char *email;
  const char *nombre;
  const char *apellido;
  bool staff;
  bool verified;
  bool active;
};

const std::vector<DemoAccount> kAccounts = {
    {"admin", "admin@tizavel.test", "Administración", "Tizavel", true, true, true},
    {"estudiante", "estudiante@tizavel.test", "Lucía", "Fernández", false, true, true},
    {"nuevo", "nuevo@tizavel.test", "Mateo", "Rojas", false, false, true},
    {"inactivo", "inactivo@tizavel.test", "Sofía", "Herrera", false, true, false},
};

struct DemoSection {
  const char *titulo;
  std::vector<const char *> items;
};

const std::vector<DemoSection> kPolicy = {
    {"Datos que recopilamos",
     {"Guardamos tu **nombre**, tu **apellido**, tu **correo electrónico** y tu **nombre de "
      "usuario** para identificarte en la plataforma.",
      "Registramos tu actividad: **inicios y cierres de sesión**, los videos que ves y los "
      "cambios de contraseña.<br/>Los administradores pueden consultar ese registro."}},
    {"Uso de la información",
     {"Usamos tus datos solo para darte acceso a los cursos que te asignaron y para escribirte "
      "sobre tu cuenta.",
      "**No compartimos** tus datos con terceros.<br/>Tampoco los usamos con fines publicitarios."}},
    {"Tus derechos",
     {"Puedes pedir en cualquier momento que corrijamos o eliminemos tu cuenta escribiendo a los "
      "administradores de la plataforma."}},
};

std::string random_password() {
  static constexpr char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string p;
  for (int i = 0; i < 16; ++i) p += alphabet[randombytes_uniform(sizeof alphabet - 1)];
  return p;
}

void seed_accounts(App &app, store::Connection &c, const std::string &given, std::ostream &report) {
  std::vector<const DemoAccount *> missing;
  for (const auto &a : kAccounts) {
    if (!store::username_taken(c, a.username) && !store::email_taken(c, a.email)) missing.push_back(&a);
  }
  if (missing.empty()) return;
  std::string password = given.empty() ? random_password() : given;
  auto hash = app.hasher().hash(password);
  for (const auto *a : missing) {
    store::insert_user(c, {a->username, a->email, a->nombre, a->apellido, hash, a->active, a->staff, a->verified},
                       app.clock().now_s());
    report << "seed: created demo account " << a->username << "\n";
  }
  if (given.empty()) report << "seed: demo accounts password (shown only now): " << password << "\n";
}

void seed_policy(App &app, store::Connection &c) {
  if (!store::list_policies(c).empty()) return;
  auto now = app.clock().now_s();
  for (const auto &section : kPolicy) {
    auto id = store::insert_policy(c, section.titulo, now);
    for (const char *texto : section.items) store::insert_policy_item(c, id, texto, now);
  }
}

}  // namespace

void seed_demo(App &app, const std::string &password, std::ostream &report) {
  auto c = app.db().acquire();
  store::Transaction tx(*c);
  seed_accounts(app, *c, password, report);
  seed_policy(app, *c);
  tx.commit();
}

}  // namespace tizavel::seed
