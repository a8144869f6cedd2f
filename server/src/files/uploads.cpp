/*
 * Receives, checks and stores uploaded files, and maps their published names back to files.
 * UploadForm takes multipart parts through begin, data and end. Text parts are buffered in memory.
 * File parts go straight to a partial file under partial_dir(), while their first bytes are kept
 * so end() can detect the type. place() then hard-links each received file under a stored_name in
 * the uploads folder, and the destructor removes partials, and also placed files unless keep() was
 * called. Uploads::store follows the same write-then-link path for bytes the server makes, and
 * file_of with is_safe_name turns "/media/<name>" back into a file.
 */
#include "files/uploads.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "http/json.hpp"
#include "util/text.hpp"

namespace tizavel::files {

namespace {

// Type detection sees only this many first bytes, so an SVG whose declarations and comments run
// past them is refused.
constexpr std::size_t kHeadBytes = 4096;          // enough to recognise any accepted type
constexpr std::size_t kMaxTextBytes = 64 * 1024;  // one text part

// Clamped to the 32-byte buffer: asking for more still yields 32 random bytes in hex.
std::string random_hex(std::size_t bytes) {
  unsigned char buf[32];
  bytes = std::min(bytes, sizeof buf);
  randombytes_buf(buf, bytes);
  return text::to_hex(buf, bytes);
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

void skip_blanks(std::string_view& s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
}

// Skips past `end`; false when it does not occur.
bool skip_past(std::string_view& s, std::string_view end) {
  auto at = s.find(end);
  if (at == std::string_view::npos) return false;
  s.remove_prefix(at + end.size());
  return true;
}

// An SVG document: optional byte-order mark, XML declaration, comments and
// document type, then the <svg> element.
bool is_svg(std::string_view s) {
  if (starts_with(s, "\xEF\xBB\xBF")) s.remove_prefix(3);
  // Each pass skips blanks and one prolog item; anything else ends the loop, and an item left
  // unclosed within the head refuses the file.
  while (true) {
    skip_blanks(s);
    if (starts_with(s, "<?xml")) {
      if (!skip_past(s, "?>")) return false;
    } else if (starts_with(s, "<!--")) {
      if (!skip_past(s, "-->")) return false;
    } else if (starts_with_nocase(s, "<!DOCTYPE")) {
      // An internal subset in brackets may hold '>' inside its declarations, so when a '[' comes
      // before the first '>' the scan skips to ']' first and only then to the closing '>'. For
      // "<!DOCTYPE svg [<!ENTITY a "x">]>", stopping at the first '>' would leave "]>" to be read
      // as the root.
      auto close = s.find('>');
      auto subset = s.find('[');
      if (subset != std::string_view::npos && subset < close) {
        if (!skip_past(s, "]")) return false;
      }
      if (!skip_past(s, ">")) return false;
    } else {
      break;
    }
  }
  // starts_with already ensures four bytes, so size() < 5 refuses a head that ends right after
  // "<svg"; the next byte must end the element name, so "<svgx" is not accepted.
  if (!starts_with(s, "<svg") || s.size() < 5) return false;
  char next = s[4];
  return next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\r' || next == '\n';
}

// write() may take fewer bytes than asked, so the loop advances by what it wrote; EINTR retries,
// and any other error throws with errno.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot write an upload");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A new empty file in `dir` with a random name.
std::pair<int, std::filesystem::path> create_partial(const std::filesystem::path& dir) {
  // O_EXCL makes open fail rather than reuse an existing file. A name clash (EEXIST) draws a new
  // random name, up to five times, while any other error stops at once and is thrown with its
  // errno.
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto path = dir / (random_hex(16) + ".part");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    if (fd >= 0) return {fd, path};
    if (errno != EEXIST) break;
  }
  throw std::system_error(errno, std::generic_category(),
                          "cannot create a file in " + dir.string());
}

// Links `from` under a new stored name in `dir` (never replacing a file);
// answers the new path.
std::filesystem::path link_as_stored(const std::filesystem::path& from,
                                     const std::filesystem::path& dir, std::string_view uploaded,
                                     std::string_view ext) {
  // link() refuses an existing target with EEXIST, so a clash never overwrites a stored file, and
  // each retry calls stored_name again for a new random part. The partial folder lies inside dir_,
  // so both are on one file system, as a hard link needs.
  for (int attempt = 0; attempt < 5; ++attempt) {
    auto path = dir / stored_name(uploaded, ext);
    if (::link(from.c_str(), path.c_str()) == 0) return path;
    if (errno != EEXIST) break;
  }
  throw std::system_error(errno, std::generic_category(),
                          "cannot store an upload in " + dir.string());
}

}  // namespace

// Signatures are compared against the head in order; SVG, being text, is tested last through
// is_svg.
std::optional<std::string> picture_type(std::string_view head) {
  if (starts_with(head, "\x89PNG\r\n\x1a\n")) return "png";
  if (starts_with(head, "\xFF\xD8\xFF")) return "jpg";
  if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return "gif";
  if (is_svg(head)) return "svg";
  return std::nullopt;
}

bool is_pdf(std::string_view head) { return starts_with(head, "%PDF-"); }

// For "C:\Docs\.env", everything up to the last slash or backslash is dropped, and ".env" keeps
// its only dot because it comes first, so the stem is built from the whole remaining name rather
// than from an empty one.
std::string stored_name(std::string_view uploaded, std::string_view ext) {
  auto slash = uploaded.find_last_of("/\\");
  if (slash != std::string_view::npos) uploaded.remove_prefix(slash + 1);
  auto dot = uploaded.rfind('.');
  if (dot != std::string_view::npos && dot > 0) uploaded = uploaded.substr(0, dot);
  // Only valid UTF-8 goes through text::fold; other names keep their raw bytes, so any byte
  // outside a-z and 0-9 among them acts as a separator.
  std::string folded = text::is_valid_utf8(uploaded) ? text::fold(uploaded) : std::string(uploaded);
  std::string stem;
  bool dash = false;
  // A run of other characters sets dash, which becomes one '-' only before the next kept character
  // and only after the first one, so "--a  b--" gives "a-b"; reading stops once the stem holds 40
  // characters.
  for (std::size_t i = 0; i < folded.size() && stem.size() < 40; ++i) {
    auto c = static_cast<unsigned char>(folded[i]);
    // "ñ" (C3 B1) is kept by the search folding; a file name writes it "n".
    if (c == 0xC3 && i + 1 < folded.size() && static_cast<unsigned char>(folded[i + 1]) == 0xB1) {
      c = 'n';
      ++i;
    }
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (dash && !stem.empty()) stem += '-';
      stem += static_cast<char>(c);
      dash = false;
    } else {
      dash = true;
    }
  }
  // A name with no kept letter or digit, or an empty one, still gets a readable stem.
  if (stem.empty()) stem = "archivo";
  return stem + "-" + random_hex(8) + "." + std::string(ext);
}

// Requiring a letter or digit first keeps out names that begin with '.' or '-', the ".partial"
// folder among them, and since no slash is allowed a name cannot reach into a subfolder.
bool is_safe_name(std::string_view name) {
  if (name.empty() || name.size() > 160) return false;
  if (!std::isalnum(static_cast<unsigned char>(name.front()))) return false;
  for (unsigned char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return name.find("..") == std::string_view::npos;
}

// Only the text after the last dot counts, compared case-sensitively: "a.tar.png" is image/png,
// while "A.PNG" and a name without a dot fall to application/octet-stream.
std::string content_type_for(std::string_view name) {
  auto dot = name.rfind('.');
  auto ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "pdf") return "application/pdf";
  if (ext == "m3u8") return "application/vnd.apple.mpegurl";
  if (ext == "ts") return "video/mp2t";
  return "application/octet-stream";
}

Uploads::Uploads(std::filesystem::path dir) : dir_(std::move(dir)) {
  // create_directories makes dir_ and its partial folder in one call, and does nothing when they
  // already exist.
  std::filesystem::create_directories(partial_dir());
}

std::optional<std::filesystem::path> Uploads::file_of(std::string_view path) const {
  if (!starts_with(path, kMediaPrefix)) return std::nullopt;
  auto name = path.substr(kMediaPrefix.size());
  if (!is_safe_name(name)) return std::nullopt;
  return dir_ / std::string(name);
}

void Uploads::remove(const std::vector<std::string>& paths) const noexcept {
  for (const auto& p : paths) {
    if (auto file = file_of(p)) {
      std::error_code ec;
      // The error_code form keeps remove noexcept: a file that is missing or cannot be deleted is
      // skipped.
      std::filesystem::remove(*file, ec);
    }
  }
}

void Uploads::clear_partials() const {
  std::error_code ec;
  // Built with an error code, the iterator is already at its end when the folder cannot be read,
  // and removal failures are ignored.
  for (const auto& e : std::filesystem::directory_iterator(partial_dir(), ec)) {
    std::filesystem::remove(e.path(), ec);
  }
}

std::string Uploads::store(std::string_view name_hint, std::string_view ext,
                           std::string_view bytes) const {
  // The bytes go to a partial file first, so the stored name only ever appears, through link, on a
  // complete file.
  auto [fd, partial] = create_partial(partial_dir());
  try {
    write_all(fd, bytes);
    ::close(fd);
    // fd is reset after close so the catch below does not close it a second time.
    fd = -1;
    auto placed = link_as_stored(partial, dir_, name_hint, ext);
    std::filesystem::remove(partial);
    return std::string(kMediaPrefix) + placed.filename().string();
  } catch (...) {
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    throw;
  }
}

UploadForm::UploadForm(const Uploads& uploads, std::vector<std::string> text_fields,
                       std::vector<std::pair<std::string, Kind>> file_fields, UploadLimits limits)
    : uploads_(uploads),
      text_fields_(std::move(text_fields)),
      file_fields_(std::move(file_fields)),
      limits_(limits) {}

// A form destroyed without keep() takes its placed files with it, so a request that fails after
// place() leaves none behind; partials are removed either way.
UploadForm::~UploadForm() {
  discard_current();
  std::error_code ec;
  for (const auto& f : files_) {
    std::filesystem::remove(f.partial, ec);
    if (!kept_ && !f.placed.empty()) std::filesystem::remove(f.placed, ec);
  }
}

// Clearing partial_ makes a second call do nothing; end() also clears it once a file is recorded,
// so that record's file is not deleted here.
void UploadForm::discard_current() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!partial_.empty()) {
    std::error_code ec;
    std::filesystem::remove(partial_, ec);
    partial_.clear();
  }
}

std::string UploadForm::label(const std::string& field, Kind kind) const {
  return kind == Kind::Picture ? "La imagen «" + field + "»" : "El documento «" + field + "»";
}

void UploadForm::begin(const http::FormPart& part) {
  // Every part starts in Skip, so a part of an unknown name, a later text part of a name, or a
  // nameless or repeated file part has its data dropped.
  mode_ = Mode::Skip;
  field_ = part.name;
  filename_ = part.filename;
  buffer_.clear();
  size_ = 0;
  if (std::find(text_fields_.begin(), text_fields_.end(), part.name) != text_fields_.end()) {
    // The first part of a name counts.
    if (!texts_.count(part.name)) mode_ = Mode::Text;
    return;
  }
  auto file = std::find_if(file_fields_.begin(), file_fields_.end(),
                           [&](const auto& f) { return f.first == part.name; });
  // A file field sent as text (no file name), or sent twice: ignored.
  if (file == file_fields_.end() || part.filename.empty()) return;
  // files_ holds only files that ended accepted, so a field counts as sent once its first file has
  // been recorded.
  bool seen = std::any_of(files_.begin(), files_.end(),
                          [&](const auto& f) { return f.field == part.name; });
  if (seen) return;
  kind_ = file->second;
  // The partial file is created as the part begins, so data() can write each chunk straight to
  // disk.
  auto [fd, path] = create_partial(uploads_.partial_dir());
  fd_ = fd;
  partial_ = path;
  mode_ = Mode::File;
}

void UploadForm::data(std::string_view bytes) {
  if (mode_ == Mode::Text) {
    // Text over 64 KiB in total is refused with a 400; mode goes to Skip before the throw so later
    // chunks of the part are dropped.
    if (buffer_.size() + bytes.size() > kMaxTextBytes) {
      mode_ = Mode::Skip;
      throw http::bad_request("El campo «" + field_ + "» es demasiado largo.");
    }
    buffer_.append(bytes);
  } else if (mode_ == Mode::File) {
    // The size counts each chunk before the check, so the file is refused on the chunk that
    // crosses the limit, and its partial file is deleted at once.
    size_ += bytes.size();
    auto limit = kind_ == Kind::Picture ? limits_.picture_bytes : limits_.document_bytes;
    if (size_ > limit) {
      discard_current();
      mode_ = Mode::Skip;
      // With the default picture limit of 5 << 20 bytes the message ends "5 MB."; a limit under 1
      // MiB, such as 500000, is written "500000 bytes."
      auto mb = std::to_string(limit / (1024 * 1024));
      throw http::too_large(
          label(field_, kind_) + " supera el tamaño máximo de " +
          (limit >= 1024 * 1024 ? mb + " MB." : std::to_string(limit) + " bytes."));
    }
    // Only the first kHeadBytes stay in memory for detection; the whole chunk still goes to the
    // file.
    if (buffer_.size() < kHeadBytes) buffer_.append(bytes.substr(0, kHeadBytes - buffer_.size()));
    write_all(fd_, bytes);
  }
}

void UploadForm::end() {
  // The mode is read and reset first, so a throw below leaves the form in Skip.
  auto mode = mode_;
  mode_ = Mode::Skip;
  if (mode == Mode::Text) {
    if (!text::is_valid_utf8(buffer_)) {
      throw http::bad_request("El campo «" + field_ + "» no es texto UTF-8 válido.");
    }
    // Stored under the field name; begin() lets only the first part of each name reach this point.
    texts_[field_] = std::move(buffer_);
    buffer_.clear();
    return;
  }
  // For a file, the extension comes from the detected content, never from the uploaded name; a
  // mismatch deletes the partial file and answers 400.
  if (mode != Mode::File) return;
  ::close(fd_);
  fd_ = -1;
  std::optional<std::string> ext;
  if (kind_ == Kind::Picture) {
    ext = picture_type(buffer_);
    if (!ext) {
      discard_current();
      throw http::bad_request(label(field_, kind_) + " debe ser PNG, JPEG, GIF o SVG.");
    }
  } else {
    if (!is_pdf(buffer_)) {
      discard_current();
      throw http::bad_request(label(field_, kind_) + " debe ser un PDF.");
    }
    ext = "pdf";
  }
  // The record takes over the partial path, and clearing partial_ keeps discard_current() from
  // deleting it; place() or the destructor removes it later.
  files_.push_back({field_, filename_, partial_, *ext, {}});
  partial_.clear();
}

std::optional<std::string> UploadForm::text(const std::string& field) const {
  auto it = texts_.find(field);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

// Files already placed are not linked again, so a repeated call answers the same paths; each
// partial file is removed once its link exists.
std::map<std::string, std::string> UploadForm::place() {
  std::map<std::string, std::string> paths;
  for (auto& f : files_) {
    if (f.placed.empty()) {
      f.placed = link_as_stored(f.partial, uploads_.dir(), f.uploaded_name, f.ext);
      std::error_code ec;
      std::filesystem::remove(f.partial, ec);
    }
    paths[f.field] = std::string(kMediaPrefix) + f.placed.filename().string();
  }
  return paths;
}

}  // namespace tizavel::files
