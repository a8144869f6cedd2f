// Uploaded files: content checks, size limits, stored names, and how files
// are served (types, caching, ranges, CORS, the document rule).

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "support/test_server.hpp"

using namespace tizavel;
using namespace tizavel::testing;

namespace {

const std::string kPassword = "clave-segura-1";

class Uploads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Small limits let tests go past them with a few kilobytes: 2048 bytes for pictures and 4096
    // for documents.
    server = std::make_unique<TestServer>([](Settings& s) {
      s.max_picture_bytes = 2048;
      s.max_document_bytes = 4096;
    });
    // Only admin is staff. ana is an ordinary verified, active account, and her id is kept for
    // grant.
    server->add_user("admin", kPassword, true);
    ana = server->add_user("ana", kPassword);
    admin = server->login("admin", kPassword).access;
    student = server->login("ana", kPassword).access;
    course = server->add_course("Curso");
  }
  // The course picture travels in the part named "image", next to a title.
  Response add_course(const Part& image) {
    return server->form("POST", "/add/curso/", {{"titulo", "Con imagen"}, image}, admin);
  }
  // Empty url and modulo fields come first, and file parts are appended after them.
  Response add_episode(const std::vector<Part>& files) {
    std::vector<Part> parts = {{"titulo", "Clase"}, {"url", ""}, {"modulo", ""}};
    parts.insert(parts.end(), files.begin(), files.end());
    return server->form("POST", "/add/episodio/" + std::to_string(course) + "/", parts, admin);
  }
  std::unique_ptr<TestServer> server;
  std::int64_t ana = 0, course = 0;
  std::string admin, student;
};

// Each case gives the upload, the expected status and the suffix of the stored path. Seven cases
// are accepted, which is where the final count of seven stored files comes from.
TEST_F(Uploads, PicturesAndDocumentsAreCheckedByTheirBytes) {
  struct Case {
    bool picture;
    std::string content, filename;
    int status;
    std::string ext;
  };
  // A short leading marker padded with zeros. It is stored with a .jpg suffix even though it was
  // uploaded as .jpeg.
  const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(20, '\0');
  for (const auto& c : std::vector<Case>{
           {true, png_bytes(), "a.png", 201, ".png"},
           {true, jpeg, "a.jpeg", 201, ".jpg"},
           {true, "GIF89a" + std::string(10, '\0'), "a.gif", 201, ".gif"},
           {true, svg_bytes(), "a.svg", 201, ".svg"},
           {true, png_bytes(), "a.gif", 201, ".png"},  // the bytes decide the type
           {true, "<html><script>alert(1)</script></html>", "a.png", 400, ""},
           {true, pdf_bytes(), "a.png", 400, ""},
           {true, "<svgx/>", "a.svg", 400, ""},
           {true, "", "vacio.png", 400, ""},
           {false, pdf_bytes(), "a.pdf", 201, ".pdf"},
           {false, pdf_bytes(), "a.txt", 201, ".pdf"},
           {false, png_bytes(), "a.pdf", 400, ""},
           {false, "%PD", "a.pdf", 400, ""},
           {false, "hola", "a.pdf", 400, ""},
       }) {
    // The declared part type is always image/png or application/pdf whatever the content, so only
    // the bytes can explain the different outcomes.
    auto r = c.picture ? add_course({"image", c.content, c.filename, "image/png"})
                       : add_episode({{"pdf2", c.content, c.filename, "application/pdf"}});
    EXPECT_EQ(r.status, c.status) << c.filename << ": " << r.raw;
    if (c.status != 201) {
      EXPECT_TRUE(r.body["detail"].is_string());
      continue;
    }
    // The stored path is returned under the part's name, and its suffix follows the detected type.
    // For example, PNG bytes named a.gif end in .png.
    std::string path = c.picture ? r.body["image"] : r.body["pdf2"];
    EXPECT_EQ(path.substr(path.size() - c.ext.size()), c.ext) << path;
    // Fetching the path without a token must return exactly the uploaded bytes.
    EXPECT_EQ(server->get(path).raw, c.content);
  }
  // Refused uploads leave nothing: one file per accepted upload.
  EXPECT_EQ(server->stored_files().size(), 7u);
}

TEST_F(Uploads, OversizedFilesAre413AndLeaveNoPartialFile) {
  // PNG bytes plus 3000 filler bytes exceed the 2048-byte picture limit.
  auto big_picture = png_bytes() + std::string(3000, 'x');
  auto r = add_course({"image", big_picture, "grande.png", "image/png"});
  EXPECT_EQ(r.status, 413) << r.raw;
  EXPECT_NE(r.body["detail"].get<std::string>().find("tamaño máximo"), std::string::npos) << r.raw;

  auto big_document = pdf_bytes() + std::string(5000, 'x');
  // The valid document comes first, so the 413 for the second part must also throw away the file
  // already written for the first.
  r = add_episode({{"pdf", pdf_bytes(), "bien.pdf", "application/pdf"},
                   {"pdf1", big_document, "grande.pdf", "application/pdf"}});
  EXPECT_EQ(r.status, 413) << r.raw;
  EXPECT_EQ(server->stored_files(), std::vector<std::string>{})
      << "neither the big file nor the good one";
  // Only the course made in SetUp exists, so the refused upload created no course.
  EXPECT_EQ(server->get("/get/cursos/", admin).body.size(), 1u) << "nothing was created";
  EXPECT_EQ(server->get("/get/episodios/" + std::to_string(course) + "/", admin).body,
            json::array());

  // The limit itself passes, and the connection is still good for the next request.
  r = add_course({"image", png_bytes() + std::string(2048 - png_bytes().size(), 'x'), "justo.png",
                  "image/png"});
  EXPECT_EQ(r.status, 201) << r.raw;
}

TEST_F(Uploads, MalformedFormsAreRefusedAndLeaveNothing) {
  const std::string path = "/add/episodio/" + std::to_string(course) + "/";
  // The part body ends right after the PDF bytes, with no closing boundary line.
  const std::string part =
      "--B\r\nContent-Disposition: form-data; name=\"titulo\"\r\n\r\nClase\r\n"
      "--B\r\nContent-Disposition: form-data; name=\"pdf\"; filename=\"a.pdf\"\r\n"
      "Content-Type: application/pdf\r\n\r\n" +
      pdf_bytes();
  struct Case {
    std::string body, content_type;
  };
  for (const auto& c : std::vector<Case>{
           {part, "multipart/form-data; boundary=B"},              // no closing boundary
           {part + "\r\n--B--\r\n", "multipart/form-data"},        // no boundary given
           {"titulo=Clase", "application/x-www-form-urlencoded"},  // not a multipart form
       }) {
    auto r = server->request("POST", path, c.body, admin, {}, c.content_type);
    EXPECT_EQ(r.status, 400) << c.content_type << ": " << r.raw;
  }
  // None of the three refusals leaves a stored file or an episode behind.
  EXPECT_EQ(server->stored_files(), std::vector<std::string>{});
  EXPECT_EQ(server->get("/get/episodios/" + std::to_string(course) + "/", admin).body,
            json::array());
}

TEST_F(Uploads, StoredNamesAreMadeByTheServer) {
  struct Case {
    std::string uploaded;
    std::string stem;
  };
  // The expected stems show how stored names are built. Folder parts are dropped, accents are
  // folded, and runs of other characters become a single hyphen with the ends trimmed. A name with
  // nothing left becomes "archivo", and stems are cut to 40 characters. An empty file name stores
  // no file at all.
  for (const auto& c : std::vector<Case>{
           {"../../../tizavel.db", "tizavel"},
           {"..\\..\\evil.pdf", "evil"},
           {"a\"b\".pdf", "a-b"},
           {std::string("nul\0byte.pdf", 12), "nul-byte"},
           {"Diseño Gráfico (versión 2).PDF", "diseno-grafico-version-2"},
           {".pdf", "pdf"},
           {"***.pdf", "archivo"},
           {"", ""},  // no file name: no file
           {std::string(300, 'z') + ".pdf", std::string(40, 'z')},
       }) {
    auto r = add_episode({{"pdf", pdf_bytes(), c.uploaded, "application/pdf"}});
    ASSERT_EQ(r.status, 201) << r.raw;
    if (c.stem.empty()) {
      EXPECT_EQ(r.body["pdf"], nullptr);
      continue;
    }
    std::string path = r.body["pdf"];
    // Every stored name is the stem plus a hyphen and 16 lowercase hex digits, kept under /media/.
    EXPECT_TRUE(std::regex_match(path, std::regex("/media/" + c.stem + "-[0-9a-f]{16}\\.pdf")))
        << path;
    EXPECT_EQ(server->get(path).status, 200);
  }
  for (const auto& name : server->stored_files()) {
    EXPECT_TRUE(std::regex_match(name, std::regex("[a-z0-9-]+-[0-9a-f]{16}\\.pdf"))) << name;
  }
  // The traversal names neither replaced nor removed the database in the data folder.
  EXPECT_TRUE(std::filesystem::exists(server->data_dir() / "tizavel.db"));
}

TEST_F(Uploads, FilesAreServedWithTypeCacheRangesAndCors) {
  auto picture = add_course({"image", svg_bytes(), "logo.svg", "image/svg+xml"})
                     .body["image"]
                     .get<std::string>();
  auto document = add_episode({{"pdf", pdf_bytes(), "t.pdf", "application/pdf"}})
                      .body["pdf"]
                      .get<std::string>();

  // The Origin header is sent so the reply's CORS header can be checked to echo it back.
  auto svg = server->request("GET", picture, "", "", {{"Origin", "tizavel://app"}});
  EXPECT_EQ(svg.status, 200);
  EXPECT_EQ(svg.header("Content-Type"), "image/svg+xml");
  // The SVG is served with a sandboxing CSP and nosniff, so scripts inside the picture are not run
  // when the file is opened directly.
  EXPECT_EQ(svg.header("Content-Security-Policy"),
            "default-src 'none'; style-src 'unsafe-inline'; sandbox");
  EXPECT_EQ(svg.header("X-Content-Type-Options"), "nosniff");
  // Pictures get a one-year max-age, while documents below are marked private.
  EXPECT_NE(svg.header("Cache-Control").find("max-age=31536000"), std::string::npos);
  EXPECT_EQ(svg.header("Access-Control-Allow-Origin"), "tizavel://app");

  auto pdf = server->request("GET", document, "", "", {{"Origin", "tizavel://app"}});
  EXPECT_EQ(pdf.status, 200);
  EXPECT_EQ(pdf.header("Content-Type"), "application/pdf");
  EXPECT_EQ(pdf.header("Access-Control-Allow-Origin"), "tizavel://app")
      << "pdf.js fetches it by script";
  EXPECT_NE(pdf.header("Access-Control-Expose-Headers").find("Content-Range"), std::string::npos);
  EXPECT_NE(pdf.header("Cache-Control").find("private"), std::string::npos);

  // A stream in the data folder, as the demo seed leaves it.
  auto dir = server->data_dir() / "hls" / "abc123";
  // Written straight into hls under the data folder, beside uploads, which shows /media/hls/
  // serves that folder.
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "playlist.m3u8") << "#EXTM3U\n";
  std::ofstream(dir / "720p_000.ts") << "0123456789";
  auto playlist = server->request("GET", "/media/hls/abc123/playlist.m3u8", "", "",
                                  {{"Origin", "tizavel://app"}});
  EXPECT_EQ(playlist.status, 200);
  EXPECT_EQ(playlist.header("Content-Type"), "application/vnd.apple.mpegurl");
  EXPECT_EQ(playlist.header("Access-Control-Allow-Origin"), "tizavel://app");
  struct Range {
    std::string header;
    int status;
    std::string body, content_range;
  };
  for (const auto& c : std::vector<Range>{{"bytes=2-5", 206, "2345", "bytes 2-5/10"},
                                          {"bytes=7-", 206, "789", "bytes 7-9/10"},
                                          {"bytes=-2", 206, "89", "bytes 8-9/10"},
                                          {"bytes=5-100", 206, "56789", "bytes 5-9/10"},
                                          {"bytes=0-1,4-5", 200, "0123456789", ""},
                                          {"bytes=20-30", 416, "", "bytes */10"}}) {
    auto r = server->request("GET", "/media/hls/abc123/720p_000.ts", "", "", {{"Range", c.header}});
    EXPECT_EQ(r.status, c.status) << c.header;
    EXPECT_EQ(r.header("Content-Range"), c.content_range) << c.header;
    if (c.status != 416) {
      EXPECT_EQ(r.raw, c.body) << c.header;
      EXPECT_EQ(r.header("Content-Type"), "video/mp2t");
      EXPECT_EQ(r.header("Accept-Ranges"), "bytes");
    }
  }
  // JSON replies are never cut by a range.
  auto version = server->request("GET", "/users/get/update/1/", "", "", {{"Range", "bytes=0-3"}});
  EXPECT_EQ(version.status, 200);
  // A JSON endpoint ignores Range and answers 200 with its full body.
  EXPECT_EQ(version.body["version"], 330);
}

TEST_F(Uploads, OnlyStoredNamesAreServed) {
  // ofstream creates no folders, so this file is written only if uploads/.partial already exists
  // after startup.
  std::ofstream(server->data_dir() / "uploads" / ".partial" / "x.part") << "partial";
  // Encoded and literal traversal, the partial folder, an unknown name, the bare prefix and a
  // key-file name must all get the JSON 404. None of them may echo the partial file's content.
  for (const char* path :
       {"/media/..%2Ftizavel.db", "/media/hls/..%2F..%2Ftizavel.db/x", "/media/hls/../tizavel.db",
        "/media/.partial", "/media/hls/abc/..", "/media/no-existe-0123456789abcdef.pdf", "/media/",
        "/media/token.key"}) {
    auto r = server->get(path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.raw.find("partial"), std::string::npos);
    EXPECT_EQ(r.header("Content-Type"), "application/json; charset=utf-8") << path;
  }
}

TEST_F(Uploads, DocumentsAreHandedOutOnlyToThoseWhoMayReadTheClass) {
  auto created =
      add_episode({{"pdf", pdf_bytes("secreto"), "secreto.pdf", "application/pdf"}}).body;
  std::int64_t episode = created["id"];
  std::string path = created["pdf"];
  auto episode_path = "/get/solo/episodio/" + std::to_string(episode) + "/";

  // Before a grant, the student is refused the episode and the episode list. Course listings and
  // search still answer 200, but none of them may contain the document's path.
  EXPECT_EQ(server->get(episode_path, student).status, 403) << "locked course";
  EXPECT_EQ(server->get("/get/episodios/" + std::to_string(course) + "/", student).status, 403);
  for (const auto& reply :
       {server->get("/get/cursos/", student), server->get("/search/curso/?query=curso", student),
        server->get("/get/solo/curso/" + std::to_string(course) + "/", student)}) {
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.raw.find(path), std::string::npos) << "the course record leaks no document";
  }

  // The grant goes straight into the store, and the very next request sees it.
  server->grant(ana, course);
  auto granted = server->get(episode_path, student);
  ASSERT_EQ(granted.status, 200);
  EXPECT_EQ(granted.body["pdf"], path);
  // The file itself is served without a token. Who may read a document depends only on who is
  // handed its path through the episode record.
  auto file = server->get(path);  // by address, without a bearer header
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.raw, pdf_bytes("secreto"));
}

}  // namespace
