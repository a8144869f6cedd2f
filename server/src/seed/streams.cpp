// The demo video streams: one HLS set (three renditions of a test pattern
// with a tone) encoded once by ffmpeg into a cache folder, then linked into
// each data folder under every demo video identifier.

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "seed/media.hpp"

// The server's environment is passed to ffmpeg as it stands.
extern char** environ;

namespace tizavel::seed {

namespace {

// Changing the encoding changes this name, so an older cached set is not used.
constexpr const char* kRecipe = "patron-12s-1080-720-480-v1";
// These names must match the name: entries of -var_stream_map, since complete() looks for
// <name>.m3u8.
constexpr const char* kRenditions[] = {"1080p", "720p", "480p"};

// A set counts as complete when the master playlist and each rendition playlist are regular files.
// Segment files are not checked, and any filesystem error counts as absent.
bool complete(const std::filesystem::path& set) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(set / "playlist.m3u8", ec)) return false;
  for (const char* r : kRenditions) {
    if (!std::filesystem::is_regular_file(set / (std::string(r) + ".m3u8"), ec)) return false;
  }
  return true;
}

// Twelve seconds of 1920x1080 test pattern at 24 frames per second are split into three scaled
// copies, each paired with its own copy of the tone. A keyframe every 48 frames is one every 2
// seconds, matching -hls_time 2, and -sc_threshold 0 stops extra keyframes, so each rendition gets
// six segments. %v takes the rendition name, giving files such as 720p.m3u8 and 720p_000.ts.
std::vector<std::string> ffmpeg_arguments(const std::string& program) {
  return {program,
          "-hide_banner",
          "-loglevel",
          "error",
          "-nostdin",
          "-y",
          "-f",
          "lavfi",
          "-i",
          "testsrc2=size=1920x1080:rate=24:duration=12",
          "-f",
          "lavfi",
          "-i",
          "sine=frequency=440:beep_factor=4:sample_rate=48000:duration=12",
          "-filter_complex",
          "[0:v]format=yuv420p,split=3[a][b][c];[b]scale=1280:720[b2];[c]scale=854:480[c2]",
          "-map",
          "[a]",
          "-map",
          "[b2]",
          "-map",
          "[c2]",
          "-map",
          "1:a",
          "-map",
          "1:a",
          "-map",
          "1:a",
          "-c:v",
          "libx264",
          "-preset",
          "ultrafast",
          "-g",
          "48",
          "-keyint_min",
          "48",
          "-sc_threshold",
          "0",
          "-b:v:0",
          "1800k",
          "-maxrate:v:0",
          "2000k",
          "-bufsize:v:0",
          "2000k",
          "-b:v:1",
          "900k",
          "-maxrate:v:1",
          "1000k",
          "-bufsize:v:1",
          "1000k",
          "-b:v:2",
          "450k",
          "-maxrate:v:2",
          "500k",
          "-bufsize:v:2",
          "500k",
          "-c:a",
          "aac",
          "-b:a",
          "96k",
          "-ac",
          "2",
          "-f",
          "hls",
          "-hls_time",
          "2",
          "-hls_playlist_type",
          "vod",
          "-hls_flags",
          "independent_segments",
          "-master_pl_name",
          "playlist.m3u8",
          "-var_stream_map",
          "v:0,a:0,name:1080p v:1,a:1,name:720p v:2,a:2,name:480p",
          "-hls_segment_filename",
          "%v_%03d.ts",
          "%v.m3u8"};
}

// Runs ffmpeg in `dir`; answers an empty text on success, else the reason.
std::string run_ffmpeg(const std::string& program, const std::filesystem::path& dir) {
  auto args = ffmpeg_arguments(program);
  std::vector<char*> argv;
  // argv points into `args`, which must outlive the spawn. The list ends with the null that the
  // exec interface requires.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto log = dir / "ffmpeg.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child starts in `dir`, so the relative output names above land there.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Standard error, the only output at -loglevel error, goes to the log. Input and output go to
  // /dev/null.
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  // posix_spawnp searches PATH when `program` has no slash. It returns an error number directly
  // rather than setting errno.
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return program + " could not be started (" + std::strerror(rc) + ")";
  int status = 0;
  // waitpid is retried whenever a signal interrupts it.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Only a normal exit with status 0 counts as success; a child killed by a signal takes the
  // failure path. The log is deleted only on success.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::filesystem::remove(log);
    return {};
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  auto message = text.str();
  // Keeps the first 400 bytes of the log in the message.
  if (message.size() > 400) message = message.substr(0, 400) + "…";
  return program + " failed: " + message;
}

// Encodes the set into the cache unless it is there. Several servers may
// start at once: a lock file makes one of them encode while the others wait.
bool make_set(const StreamSettings& s, const std::filesystem::path& set, std::ostream& report) {
  auto root = set.parent_path();
  std::filesystem::create_directories(root);
  // The lock file sits beside the sets and is shared by every process that uses this cache.
  // O_CLOEXEC keeps ffmpeg from inheriting it.
  int lock = ::open((root / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) {
    report << "seed: cannot use the media cache " << root << "\n";
    return false;
  }
  ::flock(lock, LOCK_EX);
  // Checked again under the lock: a server that waited here finds the set another one just encoded
  // and skips ffmpeg.
  bool ok = complete(set);
  if (!ok) {
    auto started = std::chrono::steady_clock::now();
    // Encoding goes into a folder named by process id. Leftovers from an earlier run with the same
    // id are cleared first.
    auto tmp = root / (".tmp-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    std::filesystem::create_directories(tmp);
    auto error = run_ffmpeg(s.ffmpeg, tmp);
    // The exit status alone is not enough; the playlists must exist too.
    if (error.empty() && complete(tmp)) {
      // The old set is removed first because rename cannot replace a non-empty folder. The rename
      // then makes the whole set appear at once, so a check made without the lock never sees it
      // half written.
      std::filesystem::remove_all(set, ec);
      std::filesystem::rename(tmp, set);
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - started);
      report << "seed: demo video streams encoded in " << ms.count() << " ms into " << set.string()
             << "\n";
      ok = true;
    } else {
      report << "seed: no demo video streams: "
             << (error.empty() ? "ffmpeg made no playlists" : error) << "\n";
      std::filesystem::remove_all(tmp, ec);
    }
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  return ok;
}

}  // namespace

// Only ids without a playlist are linked; if every id has one, the cache is not touched.
bool ensure_demo_streams(const StreamSettings& s, const std::filesystem::path& streams_dir,
                         const std::vector<std::string>& ids, std::ostream& report) {
  std::error_code ec;
  std::vector<std::string> missing;
  for (const auto& id : ids) {
    if (!std::filesystem::is_regular_file(streams_dir / id / "playlist.m3u8", ec))
      missing.push_back(id);
  }
  if (missing.empty()) return true;
  // Absolute, because a relative symlink target would be resolved from the link's own folder.
  auto set = std::filesystem::absolute(s.cache_dir) / "streams" / kRecipe;
  try {
    // The check before make_set skips the lock when the set is ready; make_set checks again under
    // the lock.
    if (!complete(set) && !make_set(s, set, report)) return false;
    std::filesystem::create_directories(streams_dir);
    for (const auto& id : missing) {
      auto link = streams_dir / id;
      std::filesystem::remove_all(link, ec);  // a link whose cache was removed
      // Each id gets a link to the single shared set. Where a link cannot be made, a full
      // recursive copy is taken instead, and that copy may throw.
      std::filesystem::create_directory_symlink(set, link, ec);
      if (ec) std::filesystem::copy(set, link, std::filesystem::copy_options::recursive);
    }
  } catch (const std::exception& e) {
    report << "seed: no demo video streams: " << e.what() << "\n";
    return false;
  }
  // The count covers only the ids linked or copied in this call.
  report << "seed: demo video streams ready for " << missing.size() << " classes\n";
  return true;
}

}  // namespace tizavel::seed
