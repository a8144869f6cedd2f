// The executable: start-up line, demo seed, create-user, flags and signals.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/test_server.hpp"

// POSIX environment block, passed to the child so it inherits the test's environment.
extern char** environ;

using namespace tizavel;
using namespace tizavel::testing;

namespace {

// A child process with its standard streams on pipes.
class Process {
 public:
  // Creates one pipe each for stdin, stdout and stderr. The file actions wire the child's ends
  // onto descriptors 0, 1 and 2.
  explicit Process(std::vector<std::string> args, const std::string& input = "") {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child must not keep the parent's ends open. If it held the write end of its own stdin,
    // it would never see end of input.
    for (int fd : {in[1], out[0], err[0]}) posix_spawn_file_actions_addclose(&actions, fd);
    // argv[0] is the executable path itself.
    args.insert(args.begin(), TIZAVEL_SERVER_EXE);
    std::vector<char*> argv;
    // data() on a non-const string gives the char* that argv needs. The strings live in args until
    // the spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, TIZAVEL_SERVER_EXE, &actions, nullptr, argv.data(), environ) != 0) {
      throw std::runtime_error("spawn");
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends. Without this, reading stdout would never reach end of
    // file when the child exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // The whole input is written in one go, then stdin is closed, so the child reads end of input
    // after it. The "(void)!" discards the result of write.
    if (!input.empty()) (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    out_ = out[0];
    err_ = err[0];
  }
  // A child that was never reaped is killed and waited for, so no process outlives the test or
  // remains a zombie.
  ~Process() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  // Reads standard output until a full line arrives (or the time is up).
  std::string read_line(int timeout_ms = 90000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      auto nl = out_buf_.find('\n');
      if (nl != std::string::npos) {
        auto line = out_buf_.substr(0, nl);
        out_buf_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      // On timeout the result is an empty line. port_of then gives 0, so the test's assertion
      // fails instead of hanging.
      if (left <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      // A timeout or an interrupted poll goes back to the top, where the remaining time is
      // recomputed.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      auto n = read(out_, buf, sizeof buf);
      // End of file or a read error also yields an empty line.
      if (n <= 0) return {};
      out_buf_.append(buf, static_cast<std::size_t>(n));
    }
  }

  // Waits for the exit and answers the exit code (-1: still running).
  int wait(int timeout_ms = 20000) {
    // Checks for exit every 20 ms and drains the pipes in between, so a child that writes a lot
    // never blocks on a full pipe.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        drain();
        // A death by signal is reported shell-style as 128 plus the signal number, so SIGKILL (9)
        // becomes 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  void signal(int sig) { kill(pid_, sig); }
  std::string all_stdout() {
    drain();
    return out_buf_;
  }
  std::string all_stderr() {
    drain();
    return err_buf_;
  }

 private:
  void drain() {
    // Reads only what is already available: a zero timeout means this never blocks.
    for (auto [fd, buf] : {std::pair{out_, &out_buf_}, std::pair{err_, &err_buf_}}) {
      pollfd p{fd, POLLIN, 0};
      while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        char chunk[4096];
        auto n = read(fd, chunk, sizeof chunk);
        // A zero-byte read means the writer has closed, so the loop stops instead of spinning.
        if (n <= 0) break;
        buf->append(chunk, static_cast<std::size_t>(n));
      }
    }
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool exited_ = false;
  std::string out_buf_, err_buf_;
};

int port_of(const std::string& line) {
  const std::string prefix = "listening on http://127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) return 0;
  return std::stoi(line.substr(prefix.size()));
}

// The Result is false when the connection fails, which the callers check before reading the
// status.
httplib::Result login(int port, const std::string& user, const std::string& password) {
  httplib::Client cli("127.0.0.1", port);
  return cli.Post("/users/login/", json{{"username", user}, {"password", password}}.dump(),
                  "application/json");
}

// The demo streams are encoded once into this cache and kept between runs.
std::string media_cache() {
  // Lives in the system temp directory rather than the test's data directory, so later runs reuse
  // the encoded streams.
  return (std::filesystem::temp_directory_path() / "tizavel-test-media-cache").string();
}

std::vector<std::string> serve_args(const TempDir& dir) {
  // Port 0 lets the system pick a free port, which the start line then reports. Minimum hash cost
  // keeps logins fast. With the access log off, stdout carries only the start line.
  return {"--listen", "127.0.0.1:0",  "--data", dir.path().string(), "--password-hash-cost",
          "min",      "--access-log", "off",    "--media-cache",     media_cache()};
}

// Returns null if the request fails. Parsing with exceptions turned off turns a non-JSON body into
// a discarded value instead of throwing.
json get_json(int port, const std::string& path, const std::string& token) {
  httplib::Client cli("127.0.0.1", port);
  auto r = cli.Get(path, {{"Authorization", "Bearer " + token}});
  if (!r) return nullptr;
  return json::parse(r->body, nullptr, false);
}

// Counts only regular files at the top level. A missing directory counts as 0 because the
// error_code overload does not throw.
std::size_t count_files(const std::filesystem::path& dir) {
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    n += e.is_regular_file() ? 1 : 0;
  return n;
}

TEST(Executable, ServesTheDemoSeedAndStopsOnSigterm) {
  TempDir dir;
  auto args = serve_args(dir);
  for (const char* a : {"--seed", "demo", "--demo-password", "demo-clave-1"}) args.push_back(a);
  Process p(args);
  auto line = p.read_line();
  int port = port_of(line);
  ASSERT_GT(port, 0) << line << p.all_stderr();

  struct Case {
    std::string user;
    int status;
    json verificado, is_staff;
  };
  // The inactive account is refused with 401. verificado and is_staff are checked only for logins
  // that succeed.
  for (const auto& c : std::vector<Case>{{"admin", 200, true, true},
                                         {"estudiante", 200, true, false},
                                         {"nuevo", 200, false, false},
                                         {"inactivo", 401, nullptr, nullptr}}) {
    auto r = login(port, c.user, "demo-clave-1");
    ASSERT_TRUE(r) << c.user;
    ASSERT_EQ(r->status, c.status) << c.user << ": " << r->body;
    if (c.status != 200) continue;
    auto body = json::parse(r->body);
    EXPECT_EQ(body["verificado"], c.verificado) << c.user;
    EXPECT_EQ(token_payload(body["access"])["is_staff"], c.is_staff) << c.user;
  }
  httplib::Client cli("127.0.0.1", port);
  // The policy is public, so no token is sent.
  auto policy = json::parse(cli.Get("/users/get/politica/")->body);
  ASSERT_GE(policy.size(), 2u);
  std::string all = policy.dump();
  EXPECT_NE(all.find("**"), std::string::npos);
  EXPECT_NE(all.find("<br/>"), std::string::npos);

  // A SIGTERM must lead to a clean exit with status 0.
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0) << p.all_stderr();
  // read_line already consumed the start line, so anything left in stdout would be extra output.
  EXPECT_EQ(p.all_stdout(), "") << "the start line is the only output";
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "token.key"));
  // The generated signing key must not be readable by other users.
  EXPECT_EQ(std::filesystem::status(dir.path() / "token.key").permissions() &
                std::filesystem::perms::others_read,
            std::filesystem::perms::none);
}

TEST(Executable, DemoSeedIsIdempotentAndPrintsAGeneratedPasswordOnce) {
  TempDir dir;
  auto args = serve_args(dir);
  args.push_back("--seed");
  args.push_back("demo");
  std::string password;
  {
    Process first(args);
    ASSERT_GT(port_of(first.read_line()), 0);
    // SIGINT must stop the server just as cleanly as SIGTERM.
    first.signal(SIGINT);
    ASSERT_EQ(first.wait(), 0);
    auto err = first.all_stderr();
    const std::string marker = "password (shown only now): ";
    auto at = err.find(marker);
    ASSERT_NE(at, std::string::npos) << err;
    // The password is the rest of the marker's line, up to its newline.
    password = err.substr(at + marker.size(), err.find('\n', at) - at - marker.size());
  }
  Process second(args);
  int port = port_of(second.read_line());
  ASSERT_GT(port, 0);
  auto r = login(port, "admin", password);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  httplib::Client cli("127.0.0.1", port);
  auto token = json::parse(r->body)["access"].get<std::string>();
  auto users = json::parse(cli.Get("/users/users/", {{"Authorization", "Bearer " + token}})->body);
  // Six accounts after the second start shows that the seed was not applied twice.
  EXPECT_EQ(users.size(), 6u);
  second.signal(SIGTERM);
  EXPECT_EQ(second.wait(), 0);
  EXPECT_EQ(second.all_stderr().find("password"), std::string::npos) << "nothing new was created";
}

TEST(Executable, DemoSeedHasCoursesClassesDocumentsReviewsAndStreamsOnce) {
  TempDir dir;
  auto args = serve_args(dir);
  for (const char* a : {"--seed", "demo", "--demo-password", "demo-clave-1"}) args.push_back(a);
  json first;
  std::size_t uploads = 0;
  // Both runs share one data directory. The first run checks the content and the second checks
  // that seeding again changes nothing.
  for (int run = 0; run < 2; ++run) {
    Process p(args);
    // The long timeout leaves time for the first run to encode the demo streams when the cache is
    // empty.
    int port = port_of(p.read_line(90000));
    ASSERT_GT(port, 0) << p.all_stderr();
    auto admin =
        json::parse(login(port, "admin", "demo-clave-1")->body)["access"].get<std::string>();
    auto student =
        json::parse(login(port, "estudiante", "demo-clave-1")->body)["access"].get<std::string>();
    json state = {get_json(port, "/get/cursos/", admin), get_json(port, "/a/reviews/", admin),
                  get_json(port, "/users/users/", admin)};
    if (run == 0) {
      first = state;
      uploads = count_files(dir.path() / "uploads");
      auto courses = state[0];
      ASSERT_GE(courses.size(), 4u);
      // "mat" lists the ids of the courses granted to the account read here.
      auto mat = get_json(port, "/users/solo_user/2/", student)["mat"];
      std::size_t open = 0, without_classes = 0, presentations = 0, gates = 0;
      for (const auto& c : courses) {
        EXPECT_EQ(c["image"].get<std::string>().rfind("/media/", 0), 0u) << c["titulo"];
        httplib::Client cli("127.0.0.1", port);
        auto picture = cli.Get(c["image"].get<std::string>());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200) << c["image"];
        without_classes += c["episodios"].empty();
        presentations += !c["url"].get<std::string>().empty();
        bool granted = std::find(mat.begin(), mat.end(), c["id"]) != mat.end();
        open += granted;
        // A granted course with a nonzero crear_review_id counts as gated, and exactly one is
        // expected.
        if (granted && c["crear_review_id"] != 0) {
          ++gates;
          EXPECT_EQ(c["crear_review_id"], c["episodios"][1]["id"])
              << "the gate is the second class";
        }
      }
      EXPECT_GE(open, 1u);
      EXPECT_LT(open, courses.size()) << "some cards are locked";
      EXPECT_GE(without_classes, 1u);
      EXPECT_GE(presentations, 1u);
      EXPECT_EQ(gates, 1u);
      std::size_t published = 0;
      for (const auto& r : state[1]) published += r["allowed"].get<bool>();
      EXPECT_GE(published, 1u);
      EXPECT_LT(published, state[1].size()) << "some reviews wait for moderation";

      // A class with documents and a stream whose master playlist has three renditions.
      auto episode = get_json(
          port,
          "/get/solo/episodio/" + std::to_string(courses[0]["episodios"][0]["id"].get<int>()) + "/",
          student);
      ASSERT_TRUE(episode["pdf"].is_string()) << episode;
      std::string url = episode["url"];
      // The stream id is the URL's last path segment with any query removed: "a/b/clase?x=1" gives
      // "clase".
      auto id = url.substr(url.rfind('/') + 1);
      id = id.substr(0, id.find('?'));
      httplib::Client cli("127.0.0.1", port);
      auto master = cli.Get("/media/hls/" + id + "/playlist.m3u8");
      ASSERT_TRUE(master);
      ASSERT_EQ(master->status, 200) << url;
      for (const char* resolution :
           {"RESOLUTION=1920x1080", "RESOLUTION=1280x720", "RESOLUTION=854x480"}) {
        EXPECT_NE(master->body.find(resolution), std::string::npos) << master->body;
      }
      auto variant = cli.Get("/media/hls/" + id + "/720p.m3u8");
      ASSERT_TRUE(variant);
      EXPECT_NE(variant->body.find("720p_000.ts"), std::string::npos);
      // The range 0-187 is inclusive, so it covers 188 bytes, one transport-stream packet, and the
      // server must answer 206.
      auto segment = cli.Get("/media/hls/" + id + "/720p_000.ts", {{"Range", "bytes=0-187"}});
      ASSERT_TRUE(segment);
      EXPECT_EQ(segment->status, 206);
      EXPECT_EQ(segment->body.size(), 188u);
      EXPECT_EQ(segment->body[0], 0x47) << "an MPEG-TS packet";
    } else {
      // The whole snapshot of courses, reviews and users must match the first run exactly.
      EXPECT_EQ(state, first) << "seeding again adds nothing";
      EXPECT_EQ(count_files(dir.path() / "uploads"), uploads);
      EXPECT_EQ(p.all_stderr().find("created"), std::string::npos) << p.all_stderr();
    }
    p.signal(SIGTERM);
    EXPECT_EQ(p.wait(), 0);
  }
}

TEST(Executable, DemoSeedWithoutFfmpegStillServesAndSaysSo) {
  TempDir dir, cache;
  auto args = serve_args(dir);
  // An ffmpeg path that does not exist, plus an empty private cache, makes sure no streams are
  // encoded or taken from earlier runs.
  for (const char* a : {"--seed", "demo", "--ffmpeg", "/nonexistent/ffmpeg"}) args.push_back(a);
  args.push_back("--media-cache");
  args.push_back(cache.path().string());
  Process p(args);
  ASSERT_GT(port_of(p.read_line()), 0) << p.all_stderr();
  EXPECT_NE(p.all_stderr().find("no demo video streams"), std::string::npos) << p.all_stderr();
  EXPECT_NE(p.all_stderr().find("created 5 demo courses"), std::string::npos) << p.all_stderr();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "hls" / "diseno-bienvenida"));
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);
}

TEST(Executable, CreateUserReadsThePasswordFromStandardInput) {
  TempDir dir;
  // The password arrives on stdin, ended by a newline.
  Process create({"create-user", "--data", dir.path().string(), "--username", "jefa", "--email",
                  "jefa@example.test", "--nombre", "Ana", "--staff", "--password-hash-cost", "min"},
                 "clave-de-jefa\n");
  ASSERT_EQ(create.wait(), 0) << create.all_stderr();
  Process again({"create-user", "--data", dir.path().string(), "--username", "jefa", "--email",
                 "otra@example.test"},
                "clave-de-jefa\n");
  // A taken user name and a weak password both end with exit status 1.
  EXPECT_EQ(again.wait(), 1) << "the name is taken";
  Process weak({"create-user", "--data", dir.path().string(), "--username", "x", "--email",
                "x@example.test"},
               "corta\n");
  EXPECT_EQ(weak.wait(), 1);

  // A server started on the same data directory sees the account create-user wrote.
  Process server(serve_args(dir));
  int port = port_of(server.read_line());
  ASSERT_GT(port, 0);
  auto r = login(port, "jefa", "clave-de-jefa");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  auto body = json::parse(r->body);
  EXPECT_EQ(body["verificado"], true);
  EXPECT_EQ(token_payload(body["access"])["is_staff"], true);
  // 401 confirms that the weak-password account was never created.
  EXPECT_EQ(login(port, "x", "corta")->status, 401);
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait(), 0);
}

TEST(Executable, SettingsFileAndFlags) {
  TempDir dir;
  auto settings = dir.path() / "settings.json";
  {
    std::ofstream out(settings);
    // The "data" path is relative and is resolved against the settings file's directory.
    out << R"({"data": "datos", "published_version": 331, "token_key": "una-clave-de-firma-de-al-menos-32-bytes",
               "cors_origins": ["http://panel.example"], "access_log": false, "password_hash_cost": "min"})";
  }
  // Command-line flags are combined with the settings file.
  Process p({"--config", settings.string(), "--listen", "127.0.0.1:0"});
  int port = port_of(p.read_line());
  ASSERT_GT(port, 0) << p.all_stderr();
  httplib::Client cli("127.0.0.1", port);
  // A request from a listed origin gets that origin echoed in the CORS header.
  auto r = cli.Get("/users/get/update/1/", {{"Origin", "http://panel.example"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(json::parse(r->body)["version"], 331);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "http://panel.example");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "datos" / "tizavel.db"))
      << "relative to the file";
  // Because the settings supply the signing key, no key file is written.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "datos" / "token.key")) << "the key was given";
  p.signal(SIGTERM);
  EXPECT_EQ(p.wait(), 0);

  // Each malformed invocation must exit with status 2 and print the usage text.
  for (std::vector<std::string> bad : {std::vector<std::string>{"--no-such-flag", "1"},
                                       {"--listen", "127.0.0.1"},
                                       {"--access-lifetime", "soon"},
                                       {"--token-key", "short"},
                                       {"--seed", "everything"}}) {
    Process failing(bad);
    EXPECT_EQ(failing.wait(), 2) << bad[0];
    EXPECT_NE(failing.all_stderr().find("Usage"), std::string::npos);
  }
}

}  // namespace

// Starts a first server, then points a second one at the port the first reported. The second must
// fail to bind, exit with status 1 and say so.
TEST(Executable, RefusesAPortAnotherServerIsServing) {
  TempDir first_dir, second_dir;
  Process first(serve_args(first_dir));
  int port = port_of(first.read_line());
  ASSERT_GT(port, 0) << first.all_stderr();

  auto args = serve_args(second_dir);
  // The value after "--listen" is replaced with the first server's port.
  auto at = std::find(args.begin(), args.end(), std::string("--listen"));
  ASSERT_NE(at, args.end());
  *(at + 1) = "127.0.0.1:" + std::to_string(port);
  Process second(args);
  EXPECT_EQ(second.wait(), 1);
  EXPECT_NE(second.all_stderr().find("cannot listen"), std::string::npos) << second.all_stderr();
}
