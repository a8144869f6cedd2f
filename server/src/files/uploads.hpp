#pragma once
// Uploaded files: course pictures and class documents. They live in
// <data>/uploads under names the server makes (a readable form of the
// uploaded name, a random part and the extension of the detected type) and
// are published as "/media/<name>". The random part makes a document's
// address unguessable: it is handed out only to those who may read the class.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/service.hpp"

namespace tizavel::files {

inline constexpr std::string_view kMediaPrefix = "/media/";

enum class Kind { Picture, Document };

// The extension ("png", "jpg", "gif", "svg") of a picture recognised by
// its first bytes; nullopt for anything else.
std::optional<std::string> picture_type(std::string_view head);
// Whether the bytes begin a PDF document.
bool is_pdf(std::string_view head);

// A stored name for an upload: the uploaded name reduced to lower-case
// ASCII letters, digits and dashes (at most 40), a dash, 16 random hex
// digits, and `ext`: "Temario final (v2).PDF" → "temario-final-v2-4f9c2a7be1d03a55.pdf".
std::string stored_name(std::string_view uploaded, std::string_view ext);
// Names that may be served: 1 to 160 of A-Z a-z 0-9 . _ -, beginning with a
// letter or digit, without "..".
bool is_safe_name(std::string_view name);
// The content type served for a name, by its extension.
std::string content_type_for(std::string_view name);

class Uploads {
 public:
  // Creates the folder (and its folder of partial uploads) when missing.
  explicit Uploads(std::filesystem::path dir);

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path partial_dir() const { return dir_ / ".partial"; }
  // The file behind a path "/media/<name>"; nullopt for any other text.
  std::optional<std::filesystem::path> file_of(std::string_view path) const;
  // Deletes the files behind stored paths; other texts are ignored.
  void remove(const std::vector<std::string>& paths) const noexcept;
  // Drops uploads that an interrupted request left half-written.
  void clear_partials() const;
  // Stores bytes made by the server itself (demo media); answers the path.
  std::string store(std::string_view name_hint, std::string_view ext, std::string_view bytes) const;

 private:
  std::filesystem::path dir_;
};

struct UploadLimits {
  std::uint64_t picture_bytes = 5 << 20;
  std::uint64_t document_bytes = 50 << 20;
};

// A multipart form of text fields and files, read straight to disk. Files
// are checked by their content and size as they arrive; a refused file
// leaves nothing behind. Parts of other names are read and dropped.
class UploadForm : public http::FormReceiver {
 public:
  UploadForm(const Uploads& uploads, std::vector<std::string> text_fields,
             std::vector<std::pair<std::string, Kind>> file_fields, UploadLimits limits);
  ~UploadForm() override;
  UploadForm(const UploadForm&) = delete;
  UploadForm& operator=(const UploadForm&) = delete;

  void begin(const http::FormPart& part) override;
  void data(std::string_view bytes) override;
  void end() override;

  // The text of a field (valid UTF-8); nullopt when the form did not carry it.
  std::optional<std::string> text(const std::string& field) const;
  // Moves the received files to their stored names; answers each one's
  // path by field name. Until keep(), they are removed with the form.
  std::map<std::string, std::string> place();
  // The records refer to the placed files now: they stay.
  void keep() { kept_ = true; }

 private:
  struct Received {
    std::string field;
    std::string uploaded_name;
    std::filesystem::path partial;
    std::string ext;
    std::filesystem::path placed;
  };
  enum class Mode { Skip, Text, File };

  void discard_current() noexcept;
  std::string label(const std::string& field, Kind kind) const;

  const Uploads& uploads_;
  std::vector<std::string> text_fields_;
  std::vector<std::pair<std::string, Kind>> file_fields_;
  UploadLimits limits_;
  std::map<std::string, std::string> texts_;
  std::vector<Received> files_;
  bool kept_ = false;

  // The part being read.
  Mode mode_ = Mode::Skip;
  std::string field_;
  Kind kind_ = Kind::Document;
  std::string filename_;
  std::string buffer_;  // a text part, or a file's first bytes
  std::filesystem::path partial_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

}  // namespace tizavel::files
