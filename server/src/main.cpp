// tizavel-server: the platform's REST API server, and the create-user tool.

#include <pthread.h>

#include <csignal>
#include <iostream>

#include "app/app.hpp"
#include "app/settings.hpp"
#include "seed/seed.hpp"
#include "store/users.hpp"
#include "util/text.hpp"

using namespace tizavel;

namespace {

// Name and e-mail are validated before the password is read, so a bad argument fails without
// consuming standard input. The password is the first line of standard input with any trailing CR
// removed. Its length is counted in UTF-8 characters, not bytes.
int create_user(const Command& cmd) {
  const auto& u = cmd.user;
  if (!text::is_valid_username(u.username)) {
    std::cerr << "create-user: the user name may hold letters, digits and . @ + - _ only\n";
    return 1;
  }
  if (!text::is_plausible_email(u.email)) {
    std::cerr << "create-user: \"" << u.email << "\" is not an e-mail address\n";
    return 1;
  }
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (text::utf8_length(password) < 8) {
    std::cerr
        << "create-user: the password (first line of standard input) needs 8 characters or more\n";
    return 1;
  }
  App app(cmd.settings);
  auto c = app.db().acquire();
  // Both the user name and the e-mail must be unused, checked on the same connection that then
  // does the insert.
  if (store::username_taken(*c, u.username) || store::email_taken(*c, u.email)) {
    std::cerr << "create-user: an account with that user name or e-mail exists already\n";
    return 1;
  }
  auto id = store::insert_user(*c,
                               {u.username, u.email, u.nombre, u.apellido,
                                app.hasher().hash(password), true, u.staff, !u.unverified},
                               app.clock().now_s());
  std::cout << "created " << (u.staff ? "staff " : "") << "account " << u.username << " (id " << id
            << ")" << std::endl;
  return 0;
}

// The signal mask is set before App is built and started, so threads created afterwards inherit it
// and SIGINT and SIGTERM reach only the sigwait below. SIGPIPE is ignored so that a write to a
// closed socket fails with an error instead of ending the process.
int serve(const Command& cmd) {
  // Signals are taken by one waiting thread; every other thread blocks them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  const auto& s = cmd.settings;
  App app(s);
  if (s.seed == "demo") seed::seed_demo(app, s.demo_password, std::cerr);
  if (s.seed == "bench-users") seed::seed_bench(app, s.seed_count, std::cerr);
  int port = app.start();
  // An IPv6 host is bracketed in the printed URL, so ::1 becomes [::1].
  std::string host = s.host.find(':') != std::string::npos ? "[" + s.host + "]" : s.host;
  std::cout << "listening on http://" << host << ":" << port << std::endl;

  int sig = 0;
  // Blocks until SIGINT or SIGTERM arrives, then stops the app and exits 0.
  sigwait(&signals, &sig);
  std::cerr << "stopping (signal " << sig << ")" << std::endl;
  app.stop();
  return 0;
}

}  // namespace

// Command-line errors exit 2 and print the usage text; any exception thrown by a command exits 1.
int main(int argc, char** argv) {
  Command cmd;
  try {
    cmd = parse_command_line(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "tizavel-server: " << e.what() << "\n\n" << usage_text();
    return 2;
  }
  try {
    switch (cmd.kind) {
      case Command::Kind::Help:
        std::cout << usage_text();
        return 0;
      case Command::Kind::CreateUser:
        return create_user(cmd);
      case Command::Kind::Serve:
        return serve(cmd);
    }
  } catch (const std::exception& e) {
    std::cerr << "tizavel-server: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
