/*
 * Builds a Settings value in layers: the struct's defaults, then any JSON settings files named
 * with --config, then command-line flags, so a flag overrides the file. The file and the flags
 * both pass each name/value pair through apply(), which maps a flag name to a field and checks its
 * value with parse_int, parse_switch or a dedicated parser. parse_command_line reads argv twice:
 * first it loads settings files, then it applies flags in order. Finally it runs
 * Settings::validate for rules that span fields, rethrowing failures as UsageError.
 */
#include "app/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifndef TIZAVEL_APP_ORIGIN
// Used only when the build does not define TIZAVEL_APP_ORIGIN; allowed_origins always lists it
// first.
#define TIZAVEL_APP_ORIGIN "tizavel://app"
#endif
#ifndef TIZAVEL_PRINT_ORIGIN
// Used only when the build does not define TIZAVEL_PRINT_ORIGIN; allowed_origins lists it second.
#define TIZAVEL_PRINT_ORIGIN "http://127.0.0.1:1420"
#endif

namespace tizavel {

namespace {

// Parses the whole text as a base-10 integer within [min, max], both ends included.
// std::from_chars takes no leading spaces or '+', and ptr must reach the end, so "12" and "-3"
// parse but "12s", " 12", "+12" and the empty text do not. Any failure or out-of-range value
// throws UsageError naming the flag and the bounds.
std::int64_t parse_int(const std::string& flag, const std::string& value, std::int64_t min,
                       std::int64_t max) {
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (ec != std::errc() || ptr != value.data() + value.size() || v < min || v > max) {
    throw UsageError(flag + ": expected a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", got \"" + value + "\"");
  }
  return v;
}

// Only these six lowercase words are accepted, so "On" or "1" throw. JSON booleans from a settings
// file arrive here as "on" or "off".
bool parse_switch(const std::string& flag, const std::string& value) {
  if (value == "on" || value == "true" || value == "yes") return true;
  if (value == "off" || value == "false" || value == "no") return false;
  throw UsageError(flag + ": expected on or off, got \"" + value + "\"");
}

void parse_listen(const std::string& value, Settings& s) {
  auto colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    throw UsageError("--listen: expected HOST:PORT, got \"" + value + "\"");
  }
  std::string host = value.substr(0, colon);
  // Brackets are stripped only when both are present and enclose something; "[]" is kept as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  s.host = host;
  s.port = static_cast<int>(parse_int("--listen", value.substr(colon + 1), 0, 65535));
}

// Accepts "demo", or "bench-users" optionally followed by ":N" or "=N" with N from 1 to
// 10,000,000; "bench-users:500" sets seed_count to 500. Plain "bench-users" leaves seed_count
// unchanged, and validate() then requires it to be positive.
void parse_seed(const std::string& value, Settings& s) {
  if (value == "demo") {
    s.seed = "demo";
    return;
  }
  if (value.rfind("bench-users", 0) == 0) {
    s.seed = "bench-users";
    // 11 is the length of "bench-users", so index 11 is the separator and the count starts at
    // index 12.
    if (value.size() > 11 && (value[11] == ':' || value[11] == '=')) {
      s.seed_count = parse_int("--seed", value.substr(12), 1, 10'000'000);
    }
    return;
  }
  throw UsageError("--seed: expected demo, got \"" + value + "\"");
}

// Applies one setting by its flag name (without the leading dashes).
// Answers false when the name is unknown.
bool apply(Settings& s, const std::string& name, const std::string& value) {
  // Each branch sets one field, so a repeated name overwrites the earlier value. cors-origin is
  // the exception: it appends, so each occurrence adds one origin. Range bounds are inclusive; for
  // example, access-lifetime runs from 1 second to 366 days.
  const std::string flag = "--" + name;
  if (name == "listen")
    parse_listen(value, s);
  else if (name == "data")
    s.data_dir = value;
  else if (name == "cors-origin")
    s.extra_origins.push_back(value);
  else if (name == "published-version")
    s.published_version = static_cast<int>(parse_int(flag, value, 0, 1'000'000'000));
  else if (name == "token-key")
    s.token_key = value;
  else if (name == "access-lifetime")
    s.access_lifetime = parse_int(flag, value, 1, 366LL * 86400);
  else if (name == "refresh-lifetime")
    s.refresh_lifetime = parse_int(flag, value, 1, 3660LL * 86400);
  else if (name == "refresh-grace")
    s.refresh_grace = parse_int(flag, value, 0, 3600);
  else if (name == "demo-password")
    s.demo_password = value;
  else if (name == "seed")
    parse_seed(value, s);
  else if (name == "smtp-url")
    s.smtp_url = value;
  else if (name == "smtp-user")
    s.smtp_user = value;
  else if (name == "smtp-password-file")
    s.smtp_password_file = value;
  else if (name == "smtp-tls") {
    // Any other word, including "on" and "off", throws.
    if (value == "required")
      s.smtp_require_tls = true;
    else if (value == "optional")
      s.smtp_require_tls = false;
    else
      throw UsageError(flag + ": expected required or optional");
  } else if (name == "mail-from")
    s.mail_from = value;
  else if (name == "threads")
    s.threads = static_cast<int>(parse_int(flag, value, 1, 1024));
  else if (name == "access-log")
    s.access_log = parse_switch(flag, value);
  else if (name == "password-hash-cost") {
    // Kept as text; parse_hash_cost in the password code maps these same three words to a
    // HashCost.
    if (value != "interactive" && value != "moderate" && value != "min") {
      throw UsageError(flag + ": expected interactive, moderate or min");
    }
    s.password_hash_cost = value;
  } else if (name == "code-lifetime")
    s.code_lifetime = parse_int(flag, value, 1, 7 * 86400);
  else if (name == "code-attempts")
    s.code_max_attempts = static_cast<int>(parse_int(flag, value, 1, 100));
  else if (name == "code-mails-per-hour")
    s.code_mails_per_hour = static_cast<int>(parse_int(flag, value, 0, 10000));
  else if (name == "login-account-failures")
    s.login_account_failures = static_cast<int>(parse_int(flag, value, 0, 100000));
  else if (name == "login-address-failures")
    s.login_address_failures = static_cast<int>(parse_int(flag, value, 0, 1000000));
  else if (name == "login-window")
    s.login_window = parse_int(flag, value, 1, 86400);
  else if (name == "max-body-bytes")
    s.max_body_bytes = static_cast<std::size_t>(parse_int(flag, value, 1024, 1LL << 34));
  else if (name == "max-picture-bytes")
    s.max_picture_bytes = static_cast<std::uint64_t>(parse_int(flag, value, 1024, 1LL << 32));
  else if (name == "max-document-bytes")
    s.max_document_bytes = static_cast<std::uint64_t>(parse_int(flag, value, 1024, 1LL << 32));
  else if (name == "media-cache")
    s.media_cache = value;
  else if (name == "ffmpeg")
    s.ffmpeg = value;
  else
    return false;
  return true;
}

// Bare switches: parse_command_line does not consume the next argument for them. staff and
// unverified only mean something under create-user; elsewhere they are reported as unknown
// options.
bool takes_no_value(const std::string& name) {
  return name == "staff" || name == "unverified" || name == "help";
}

}  // namespace

// Built-in origins come first, then the extra ones in the order given, with duplicates kept.
std::vector<std::string> Settings::allowed_origins() const {
  std::vector<std::string> all = {TIZAVEL_APP_ORIGIN, TIZAVEL_PRINT_ORIGIN};
  all.insert(all.end(), extra_origins.begin(), extra_origins.end());
  return all;
}

// Room for one picture or five documents, whichever is larger, plus 1 MiB for the text parts. With
// the defaults: max(5 MiB, 5 × 50 MiB) + 1 MiB = 251 MiB.
std::uint64_t Settings::max_upload_bytes() const {
  return std::max(max_picture_bytes, 5 * max_document_bytes) + (1 << 20);
}

// An explicit media_cache wins even when it is relative. Each environment variable counts only if
// it holds an absolute path (first character '/'); otherwise the next choice is tried, ending with
// the system temporary folder.
std::filesystem::path Settings::media_cache_dir() const {
  if (!media_cache.empty()) return media_cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / "tizavel-server";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return std::filesystem::path(home) / ".cache" / "tizavel-server";
  }
  return std::filesystem::temp_directory_path() / "tizavel-server-cache";
}

// Checks rules that parsing one flag cannot see. For example, a refresh grace of 60 needs a
// refresh lifetime of at least 61. An empty token key passes, because the key then comes from the
// data folder.
void Settings::validate() const {
  if (refresh_lifetime <= refresh_grace) {
    throw std::invalid_argument("the refresh lifetime must be longer than the refresh grace");
  }
  if (!token_key.empty() && token_key.size() < 32) {
    throw std::invalid_argument("the token key must have at least 32 characters");
  }
  if (!smtp_url.empty() && smtp_url.rfind("smtp://", 0) != 0 &&
      smtp_url.rfind("smtps://", 0) != 0) {
    throw std::invalid_argument("the SMTP URL must begin with smtp:// or smtps://");
  }
  if (seed == "bench-users" && seed_count <= 0) {
    throw std::invalid_argument("--seed bench-users needs a number of accounts");
  }
}

// Reads the whole file and parses it with exceptions turned off, so malformed JSON becomes a
// discarded value that is reported as UsageError. Each member is turned into flag-style text and
// handed to apply(), so the file obeys the same names and ranges as the flags.
void load_settings_file(const std::filesystem::path& file, Settings& s) {
  std::ifstream in(file);
  if (!in) throw UsageError("cannot read settings file " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto j = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    throw UsageError("settings file " + file.string() + " is not a JSON object");
  }
  for (auto& [key, value] : j.items()) {
    // Keys are the flag names; "_" may stand for "-".
    std::string name = key;
    // "max_body_bytes" becomes "max-body-bytes"; "cors_origins" then folds into the repeatable
    // "cors-origin".
    for (auto& c : name) {
      if (c == '_') c = '-';
    }
    if (name == "cors-origins") name = "cors-origin";
    std::vector<std::string> values;
    // Only cors-origin accepts an array, one origin per element. Arrays under other keys, floats,
    // objects and null all reach the unsupported-value error.
    if (value.is_array() && name == "cors-origin") {
      for (auto& v : value) {
        if (!v.is_string()) throw UsageError("settings file: cors_origins must hold texts");
        values.push_back(v.get<std::string>());
      }
    } else if (value.is_string()) {
      values.push_back(value.get<std::string>());
    } else if (value.is_number_integer()) {
      // Integers are written back as decimal text and parsed again by apply(), so their range
      // checks still hold.
      values.push_back(std::to_string(value.get<std::int64_t>()));
    } else if (value.is_boolean()) {
      values.push_back(value.get<bool>() ? "on" : "off");
    } else {
      throw UsageError("settings file: unsupported value for \"" + key + "\"");
    }
    for (const auto& v : values) {
      std::string text = v;
      // A relative data folder is taken from the settings file's folder.
      if ((name == "data" || name == "media-cache") && std::filesystem::path(v).is_relative()) {
        // With the file at conf/app.json, "data": "store" becomes conf/store, whatever the working
        // folder is.
        text = (file.parent_path() / v).string();
      }
      // The error quotes the key as written in the file, not the normalised name.
      if (!apply(s, name, text)) throw UsageError("settings file: unknown setting \"" + key + "\"");
    }
  }
}

// Skips argv[0]. A leading create-user word switches the command kind and is not read as a flag.
Command parse_command_line(int argc, const char* const argv[]) {
  Command cmd;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t i = 0;
  if (!args.empty() && args[0] == "create-user") {
    cmd.kind = Command::Kind::CreateUser;
    i = 1;
  }
  // Pass 1: the settings file, so that flags override it wherever they stand.
  for (std::size_t k = i; k < args.size(); ++k) {
    // Several --config flags load in order, each over the previous one. A trailing --config with
    // no file is left to the second pass, which reports that it needs a value.
    if (args[k] == "--config" && k + 1 < args.size()) {
      load_settings_file(args[k + 1], cmd.settings);
    } else if (args[k].rfind("--config=", 0) == 0) {
      load_settings_file(args[k].substr(9), cmd.settings);
    }
  }
  // Second pass, in argument order, so a later flag overwrites an earlier one. Both "--name=value"
  // and "--name value" are accepted; anything not starting with "--" is an error.
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) throw UsageError("unexpected argument \"" + arg + "\"");
    std::string name = arg.substr(2);
    std::optional<std::string> value;
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // --help stops parsing at once: settings files are already loaded and earlier flags already
    // checked, but later flags and validate() are skipped.
    if (name == "help") {
      cmd.kind = Command::Kind::Help;
      return cmd;
    }
    // A value-taking flag with no '=' consumes the next argument whatever it looks like, so
    // "--data --threads" sets the data folder to "--threads".
    if (!value && !takes_no_value(name)) {
      if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
      value = args[++i];
    }
    // Settings files were loaded in the first pass; here the file argument has only to be consumed
    // so it is not read as a flag.
    if (name == "config") continue;
    // "--seed bench-users 500" and "--seed=bench-users 500" both take the next argument as the
    // count. "--seed bench-users:500" goes through apply() like any other seed.
    if (name == "seed" && *value == "bench-users") {
      if (i + 1 >= args.size()) throw UsageError("--seed bench-users needs a number of accounts");
      cmd.settings.seed = "bench-users";
      cmd.settings.seed_count = parse_int("--seed bench-users", args[++i], 1, 10'000'000);
      continue;
    }
    // Account fields are checked before general settings, so under create-user they take
    // precedence. In serve mode these names reach apply() and fail as unknown.
    if (cmd.kind == Command::Kind::CreateUser) {
      auto& u = cmd.user;
      if (name == "username") {
        u.username = *value;
        continue;
      }
      if (name == "email") {
        u.email = *value;
        continue;
      }
      if (name == "nombre") {
        u.nombre = *value;
        continue;
      }
      if (name == "apellido") {
        u.apellido = *value;
        continue;
      }
      if (name == "staff") {
        u.staff = true;
        continue;
      }
      if (name == "unverified") {
        u.unverified = true;
        continue;
      }
    }
    // A bare switch reaching this point is staff or unverified outside create-user. It is reported
    // as unknown and never passed to apply() with an empty value.
    if (takes_no_value(name) || !apply(cmd.settings, name, *value)) {
      throw UsageError("unknown option --" + name);
    }
  }
  // Checked after all flags, so the order of --username and --email does not matter.
  if (cmd.kind == Command::Kind::CreateUser &&
      (cmd.user.username.empty() || cmd.user.email.empty())) {
    throw UsageError("create-user needs --username and --email");
  }
  // Rethrown so that every kind of bad input reaches the caller as UsageError.
  try {
    cmd.settings.validate();
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  return cmd;
}

// The defaults named here are fixed text, not read from Settings.
std::string usage_text() {
  return R"(Usage:
  tizavel-server [options]                      serve the platform API
  tizavel-server create-user --data DIR --username U --email E
                 [--nombre N] [--apellido A] [--staff] [--unverified]
                                                create an account; password on stdin

Options (a JSON settings file given with --config uses the same names):
  --config FILE               settings file (JSON object; flags override it)
  --listen HOST:PORT          address to listen on (default 127.0.0.1:8000; port 0 picks one)
  --data DIR                  data folder: database, uploads, mail outbox (default ./tizavel-data)
  --cors-origin ORIGIN        allow another origin (repeatable)
  --published-version N       version answered to clients (default 330)
  --token-key KEY             signing key, at least 32 characters (default: <data>/token.key)
  --access-lifetime SECONDS   access token lifetime (default 900)
  --refresh-lifetime SECONDS  refresh token lifetime (default 604800)
  --refresh-grace SECONDS     how long a used refresh token still works (default 60)
  --demo-password PASSWORD    password of the demo accounts (default: random, printed once)
  --seed demo                 fill in the demo accounts, policy, courses and media, then serve
  --smtp-url URL              send mail through SMTP (smtp://host:587 or smtps://host:465)
  --smtp-user USER            SMTP user name
  --smtp-password-file FILE   file holding the SMTP password
  --smtp-tls required|optional  STARTTLS on smtp:// (default required)
  --mail-from ADDRESS         sender of outgoing mail
  --threads N                 worker threads (default 16)
  --access-log on|off         one line per request on stderr (default on)
  --password-hash-cost interactive|moderate|min   argon2id limits (min: tests only)
  --code-lifetime SECONDS     lifetime of mailed codes (default 900)
  --code-attempts N           wrong tries allowed per code (default 5)
  --code-mails-per-hour N     codes mailed per account and hour (default 10)
  --login-account-failures N  failed sign-ins per account within the window (default 10)
  --login-address-failures N  failed sign-ins per client address within the window (default 50)
  --login-window SECONDS      window of the sign-in limits (default 900)
  --max-body-bytes N          largest JSON request body (default 1048576)
  --max-picture-bytes N       largest course picture (default 5242880)
  --max-document-bytes N      largest class document (default 52428800)
  --media-cache DIR           where the demo video streams are made once and kept
                              (default $XDG_CACHE_HOME/tizavel-server or ~/.cache/tizavel-server)
  --ffmpeg PROGRAM            ffmpeg used to make the demo streams (default ffmpeg)
)";
}

}  // namespace tizavel
