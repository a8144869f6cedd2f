// PDF documents and pictures for the demo courses, written byte by byte.

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "seed/media.hpp"

namespace tizavel::seed {

namespace {

// UTF-8 to the PDF string syntax in WinAnsi (Latin-1 for Spanish letters).
std::string pdf_string(const std::string& utf8) {
  // Every character goes into one literal string in parentheses. A two-byte UTF-8 sequence is
  // decoded: "á" (C3 A1) gives (0x03 << 6) | 0x21 = 0xE1, which is written below as \341.
  std::string out = "(";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    auto c = static_cast<unsigned char>(utf8[i]);
    unsigned int code = c;
    if (c >= 0x80) {
      // A lead byte for three or four bytes, or a stray continuation byte, consumes the
      // continuation bytes after it and yields one '?'. So "…" becomes a single '?'.
      if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
        code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
      } else {
        while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
        code = '?';
      }
      // Two-byte sequences reach 0x7FF, beyond the one-byte range, so any code above 0xFF also
      // turns into '?'.
      if (code > 0xFF) code = '?';
    }
    // These three characters would end or break the literal, so each gets a backslash.
    if (code == '(' || code == ')' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code < 0x20 || code >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", code);
      out += buf;
    } else {
      out += static_cast<char>(code);
    }
  }
  return out + ")";
}

// Two decimals for every coordinate: 842 - 90 gives "752.00".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Writes big-endian, as PNG needs: 13 gives the bytes 00 00 00 0D.
void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts only the data, while the CRC covers the type and data together.
void png_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

}  // namespace

// Object numbers are fixed before any object text is written: page i (counting from 0) is object 5
// + 2i and its content is 6 + 2i, so two pages use objects 5 to 8. The first four slots are filled
// after the loop because the page tree needs the list of kids.
std::string make_pdf(const std::string& title, const std::vector<PdfPage>& pages) {
  // Objects: 1 catalogue, 2 page tree, 3 font, 4 information, then a page
  // and its content stream for each page.
  std::vector<std::string> objects(4);
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto& p = pages[i];
    auto page_id = 5 + 2 * i, content_id = page_id + 1;
    kids += std::to_string(page_id) + " 0 R ";
    std::string s;
    // PDF places the origin at the bottom left, so a 90-point band along the top starts at height
    // - 90.
    s += "0.22 0.31 0.63 rg 0 " + number(p.height - 90) + " " + number(p.width) + " 90 re f\n";
    // White 22-point heading, 55 points below the top edge, inside the band.
    s += "BT /F1 22 Tf 1 1 1 rg 48 " + number(p.height - 55) + " Td " + pdf_string(p.heading) +
         " Tj ET\n";
    // Body lines start 130 points below the top and step down 18 points each. They are not wrapped
    // or carried to another page, so the seventh line of an A4 portrait page sits at 842 - 130 - 6
    // × 18 = 604.
    double y = p.height - 130;
    for (const auto& line : p.lines) {
      s += "BT /F1 12 Tf 0.1 0.1 0.1 rg 48 " + number(y) + " Td " + pdf_string(line) + " Tj ET\n";
      y -= 18;
    }
    // A footer 30 points above the bottom gives the page's number out of the total.
    s += "BT /F1 9 Tf 0.4 0.4 0.4 rg 48 30 Td " +
         pdf_string("Página " + std::to_string(i + 1) + " de " + std::to_string(pages.size())) +
         " Tj ET\n";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(p.width) + " " +
                      number(p.height) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(content_id) + " 0 R >>");
    // The stream is not compressed, so /Length is the byte size of `s`.
    objects.push_back("<< /Length " + std::to_string(s.size()) + " >>\nstream\n" + s + "endstream");
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  objects[3] = "<< /Title " + pdf_string(title) + " /Producer (Tizavel) >>";

  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  // Each object's byte offset is taken just before it is written and becomes its cross-reference
  // entry. Object numbers are the index plus one.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  auto xref = out.size();
  // Entry 0 heads the free list, so the table has one entry more than there are objects. Each
  // entry is exactly 20 bytes, which the format string below keeps.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (auto off : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  // startxref gives the offset of the xref keyword, which was taken before the table was appended.
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::string make_png(int width, int height, std::uint32_t from, std::uint32_t to) {
  auto channel = [](std::uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFF);
  };
  std::string raw;
  // Each row holds a filter byte and then three bytes per pixel. For 800 by 400 that is 400 rows
  // of 2401 bytes, 960,400 in all.
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  // Two soft discs of lighter colour, like the SVG pictures.
  struct Disc {
    double x, y, r, lighten;
  };
  // Centres and radii scale with the size, and y grows downward. For 800 by 400 they are (648, 88)
  // with radius 140 and (120, 360) with radius 112.
  const Disc discs[] = {{width * 0.81, height * 0.22, height * 0.35, 0.15},
                        {width * 0.15, height * 0.90, height * 0.28, 0.10}};
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) {
      // t runs from 0 at the top-left pixel to just under 1 at the bottom right; the centre gives
      // about 0.5.
      double t = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2.0;
      double lighten = 0;
      for (const auto& d : discs) {
        double dx = x - d.x, dy = y - d.y;
        // A pixel inside both discs gets both amounts added, 0.25 in all.
        if (dx * dx + dy * dy <= d.r * d.r) lighten += d.lighten;
      }
      for (int shift : {16, 8, 0}) {
        double v = channel(from, shift) * (1 - t) + channel(to, shift) * t;
        // Moves the colour towards white: a channel of 100 with 0.15 becomes 100 + 155 × 0.15 =
        // 123.25, stored as 123 after truncation.
        v += (255 - v) * lighten;
        raw += static_cast<char>(static_cast<int>(v));
      }
    }
  }
  // compressBound gives the worst-case size. compress2 then sets `size` to the actual length, and
  // the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                9) != Z_OK) {
    throw std::runtime_error("cannot compress a picture");
  }
  compressed.resize(size);
  std::string header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00",
                        5);  // 8 bits, RGB, deflate, no filter method, no interlace
  std::string out = "\x89PNG\r\n\x1a\n";
  png_chunk(out, "IHDR", header);
  png_chunk(out, "IDAT", compressed);
  // IEND carries no data, only its length, type and CRC.
  png_chunk(out, "IEND", "");
  return out;
}

// Only <, > and & are escaped, which is enough for text content but not for an attribute, and the
// colour goes in unescaped. The 800 by 400 layout and its circles match the PNG's discs.
std::string make_svg(const std::string& title, const std::string& colour) {
  std::string escaped;
  for (char c : title) {
    if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"400\" viewBox=\"0 0 800 "
         "400\">\n"
         "  <rect width=\"800\" height=\"400\" fill=\"" +
         colour +
         "\"/>\n"
         "  <circle cx=\"650\" cy=\"90\" r=\"140\" fill=\"#ffffff\" fill-opacity=\"0.15\"/>\n"
         "  <circle cx=\"120\" cy=\"360\" r=\"110\" fill=\"#ffffff\" fill-opacity=\"0.10\"/>\n"
         "  <text x=\"400\" y=\"215\" font-family=\"sans-serif\" font-size=\"44\" "
         "font-weight=\"bold\" "
         "fill=\"#ffffff\" text-anchor=\"middle\">" +
         escaped +
         "</text>\n"
         "</svg>\n";
}

}  // namespace tizavel::seed
