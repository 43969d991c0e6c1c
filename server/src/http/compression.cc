/*
 * Chooses and applies a body coding. accepted_coding reads Accept-Encoding, compress runs brotli
 * or gzip at a given level, and set_body marks bytes that are already encoded. finish_answer runs
 * on each answer: it compresses large compressible text at the light levels and sets Vary. It then
 * removes Accept-Encoding from the request, so the library finds no coding to apply.
 */
#include "http/compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace rezevo::http {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Once a first character is found, a last one exists too, so the length is positive: "  br "
  // gives "br".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether the Accept-Encoding list names `coding` with a weight above zero.
bool accepts(std::string_view header, std::string_view coding) {
  while (!header.empty()) {
    const auto comma = header.find(',');
    const std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const auto semi = item.find(';');
    // The header arrives already lowered, so "BR" matches "br". Only the text before ';' is
    // compared, and the first item that matches decides.
    if (trim(item.substr(0, semi)) != coding) continue;
    if (semi == std::string_view::npos) return true;
    const std::string_view param = trim(item.substr(semi + 1));
    // Only the first parameter is read; when it is not q, the coding counts as accepted.
    if (!param.starts_with("q=")) return true;
    // strtod reads the leading number. "q=0" and "q=0.0" refuse, "q=0.5" accepts, and unreadable
    // text reads as 0 and refuses.
    return std::strtod(std::string(param.substr(2)).c_str(), nullptr) > 0;
  }
  return false;
}

std::string brotli(std::string_view text, int quality) {
  // The buffer starts at brotli's worst-case size for this input. BrotliEncoderCompress writes the
  // real size back into size, and the buffer is shrunk to it.
  std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::string gzip(std::string_view text, int level) {
  z_stream z{};
  // 15 window bits plus 16: a gzip wrapper rather than zlib's own
  if (deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzip compression failed to start");
  // deflateBound gives room for the whole output, so one deflate call with Z_FINISH is expected to
  // end the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // The stream is freed before the status check, so its memory is released on failure too.
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("gzip compression failed");
  return out;
}

}  // namespace

Coding accepted_coding(const httplib::Request& req) {
  const std::string header = lower(req.get_header_value("Accept-Encoding"));
  // Brotli wins whenever both are accepted, whatever their weights: "gzip;q=1, br;q=0.1" still
  // gives brotli.
  if (accepts(header, "br")) return Coding::brotli;
  if (accepts(header, "gzip")) return Coding::gzip;
  return Coding::identity;
}

bool compressible(const std::string& content_type) {
  // Parameters after ';' are dropped and the type is lowered: "Text/HTML; charset=utf-8" becomes
  // "text/html".
  const std::string type = lower(content_type.substr(0, content_type.find(';')));
  return type.starts_with("text/") || type == "application/json" ||
         type == "application/manifest+json" || type == "application/javascript" ||
         type == "image/svg+xml";
}

std::string compress(std::string_view text, Coding coding, int level) {
  switch (coding) {
    case Coding::brotli:
      return brotli(text, level);
    case Coding::gzip:
      return gzip(text, level);
    case Coding::identity:
      break;
  }
  return std::string(text);
}

const char* coding_name(Coding coding) {
  switch (coding) {
    case Coding::brotli:
      return "br";
    case Coding::gzip:
      return "gzip";
    case Coding::identity:
      break;
  }
  // The empty name for identity is never set as a header by set_body or finish_answer, since both
  // check for identity first.
  return "";
}

void set_body(httplib::Response& res, const std::string& bytes, const std::string& content_type,
              Coding coding) {
  // Content-Encoding is set only for bytes that are already encoded. Identity bytes go out without
  // one.
  if (coding != Coding::identity) res.set_header("Content-Encoding", coding_name(coding));
  res.set_content(bytes, content_type);
}

void finish_answer(const httplib::Request& req, httplib::Response& res) {
  if (!res.body.empty() && compressible(res.get_header_value("Content-Type"))) {
    // Vary is set even when the body stays uncompressed, because the answer to the same URL can
    // still differ by Accept-Encoding.
    res.set_header("Vary", "Accept-Encoding");
    // A body that already carries a coding (such as a static file from set_body) is left as it is.
    // So is text under 1024 bytes: 900 bytes of JSON go out uncompressed, but still with Vary.
    const Coding coding = res.has_header("Content-Encoding") || res.body.size() < kMinCompressedSize
                              ? Coding::identity
                              : accepted_coding(req);
    if (coding != Coding::identity) {
      const int level = coding == Coding::brotli ? kAnswerBrotliQuality : kAnswerGzipLevel;
      res.body = compress(res.body, coding, level);
      res.set_header("Content-Encoding", coding_name(coding));
    }
  }
  // The library compresses any text body for a request naming br or gzip, at brotli's slowest
  // setting, and has no switch for it; the one thing it reads is this header. The request is
  // the library's own modifiable object, handed to handlers as const.
  const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
}

}  // namespace rezevo::http
