#pragma once
// Demo media made by the server itself: PDF documents, course pictures and
// HLS video streams.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tizavel::seed {

struct PdfPage {
  double width = 595;  // points (A4 portrait by default)
  double height = 842;
  std::string heading;  // UTF-8; Latin-1 characters are kept, others become "?"
  std::vector<std::string> lines;
};

// A valid PDF 1.4 file: one page per entry, Helvetica text under a coloured band.
std::string make_pdf(const std::string& title, const std::vector<PdfPage>& pages);

// A PNG picture (RGB, 8 bits) of a diagonal gradient between two colours
// with two lighter discs, `width` × `height` pixels.
std::string make_png(int width, int height, std::uint32_t from_rgb, std::uint32_t to_rgb);

// An SVG picture with a title on a coloured background.
std::string make_svg(const std::string& title, const std::string& colour);

struct StreamSettings {
  std::filesystem::path cache_dir;  // where the stream set is made once
  std::string ffmpeg = "ffmpeg";
};

// Makes sure that <streams_dir>/<id>/playlist.m3u8 exists for every id: a
// master playlist with 1080, 720 and 480 renditions (H.264 and AAC, two
// second segments) of a short test pattern with sound. The set is encoded
// once into the cache and linked into the data folder. Answers false (and
// says why on `report`) when it could not be made, e.g. without ffmpeg.
bool ensure_demo_streams(const StreamSettings& settings, const std::filesystem::path& streams_dir,
                         const std::vector<std::string>& ids, std::ostream& report);

}  // namespace tizavel::seed
