/*
 * Builds API error values, reads JSON request bodies with Spanish 400 messages, and serialises
 * replies, either through the json library or by appending escaped string literals directly.
 */
#include "http/json.hpp"

#include "util/text.hpp"

namespace tizavel::http {

// body_ is declared after message_, so it is built from the moved-in message; also_as copies it
// again, so bad_request("x").also_as("error") has the body {"detail":"x","error":"x"}.
ApiError::ApiError(int status, std::string message)
    : status_(status), message_(std::move(message)), body_({{"detail", message_}}) {}

ApiError& ApiError::also_as(const char* member) {
  body_[member] = message_;
  return *this;
}

ApiError& ApiError::with_header(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
  return *this;
}

ApiError bad_request(std::string message) { return ApiError(400, std::move(message)); }
ApiError not_found(std::string message) { return ApiError(404, std::move(message)); }
ApiError forbidden(std::string message) { return ApiError(403, std::move(message)); }
ApiError too_large(std::string message) { return ApiError(413, std::move(message)); }

json parse_object(const std::string& body) {
  if (text::trim(body).empty()) throw bad_request("La petición no trae un cuerpo JSON.");
  // Parsing without exceptions yields a discarded value on bad input, which becomes a 400; a blank
  // body gets its own message first.
  auto j = json::parse(body, nullptr, false);
  if (j.is_discarded()) throw bad_request("El cuerpo de la petición no es JSON válido.");
  if (!j.is_object()) throw bad_request("El cuerpo de la petición debe ser un objeto JSON.");
  return j;
}

std::string required_text(const json& body, const char* field, std::size_t max_chars) {
  auto it = body.find(field);
  std::string name = field;
  // A null member counts as missing. The length limit counts UTF-8 characters, so "año" uses 3 of
  // max_chars though it is 4 bytes, and the value is returned untrimmed.
  if (it == body.end() || it->is_null()) {
    throw bad_request("Falta el campo «" + name + "».");
  }
  if (!it->is_string()) throw bad_request("El campo «" + name + "» debe ser texto.");
  auto value = it->get<std::string>();
  if (text::trim(value).empty()) throw bad_request("El campo «" + name + "» no puede estar vacío.");
  if (text::utf8_length(value) > max_chars) {
    throw bad_request("El campo «" + name + "» es demasiado largo (máximo " +
                      std::to_string(max_chars) + " caracteres).");
  }
  return value;
}

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace tizavel::http
