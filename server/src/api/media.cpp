// Uploaded files and the demo video streams, fetched by address without a
// bearer header (pictures by <img>, documents by pdf.js, streams by hls.js).
// Names never change content, so replies may be cached for long.

#include "api/context.hpp"
#include "app/app.hpp"

namespace tizavel::api {

namespace {

http::Reply file_reply(const std::filesystem::path& path, const std::string& name,
                       const char* cache) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw http::not_found("El archivo no existe.");
  http::Reply reply;
  reply.file = http::FileBody{path, files::content_type_for(name)};
  reply.headers.emplace_back("Cache-Control", cache);
  return reply;
}

http::Reply upload(Context& ctx) {
  const auto& name = ctx.req.params.at(0);
  if (!files::is_safe_name(name)) throw http::not_found("El archivo no existe.");
  auto type = files::content_type_for(name);
  // A document's address is its key: private caches only.
  bool document = type == "application/pdf";
  auto reply = file_reply(
      ctx.app.uploads().dir() / name, name,
      document ? "private, max-age=31536000, immutable" : "public, max-age=31536000, immutable");
  if (type == "image/svg+xml") {
    // Opened on its own, an SVG is a document: no script, no requests.
    reply.headers.emplace_back("Content-Security-Policy",
                               "default-src 'none'; style-src 'unsafe-inline'; sandbox");
  }
  if (document)
    reply.headers.emplace_back("Content-Disposition", "inline; filename=\"" + name + "\"");
  return reply;
}

http::Reply stream_file(Context& ctx) {
  const auto& id = ctx.req.params.at(0);
  const auto& name = ctx.req.params.at(1);
  if (!files::is_safe_name(id) || !files::is_safe_name(name))
    throw http::not_found("El archivo no existe.");
  bool playlist = files::content_type_for(name) == "application/vnd.apple.mpegurl";
  return file_reply(ctx.app.streams_dir() / id / name, name,
                    playlist ? "public, max-age=3600" : "public, max-age=31536000, immutable");
}

}  // namespace

void add_media_routes(Routes& r) {
  r.add("GET", "/media/{name}", {Access::Anyone, upload});
  r.add("GET", "/media/hls/{id}/{file}", {Access::Anyone, stream_file});
}

}  // namespace tizavel::api
