// Compressed answers. Every body the server sends goes out through here, so the HTTP
// library's own automatic compression (brotli at its slowest setting, about 200 times the
// CPU of a light setting for a few percent smaller pages) never runs:
// - answers made per request are compressed at a light setting whose cost is small beside
//   making them, and tiny ones not at all;
// - static client files are compressed once, at the best setting (see hosting::StaticFiles).
#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace rezevo::http {

enum class Coding { identity, gzip, brotli };

// Bodies smaller than this gain too little from compression to be worth it.
inline constexpr std::size_t kMinCompressedSize = 1024;

// The settings for answers made per request, and for files compressed once.
inline constexpr int kAnswerBrotliQuality = 4;
inline constexpr int kAnswerGzipLevel = 4;
inline constexpr int kBestBrotliQuality = 11;
inline constexpr int kBestGzipLevel = 9;

// The coding the request accepts, brotli before gzip; one refused with q=0 is not used.
Coding accepted_coding(const httplib::Request& req);

// Whether a body of this media type is text worth compressing.
bool compressible(const std::string& content_type);

// The text compressed with `coding` at `level` (brotli quality or gzip level).
std::string compress(std::string_view text, Coding coding, int level);

// The value of Content-Encoding for the coding; empty for identity.
const char* coding_name(Coding coding);

// Sets `bytes` (already in `coding`) as the body.
void set_body(httplib::Response& res, const std::string& bytes, const std::string& content_type,
              Coding coding);

// Finishes every answer: the body a handler wrote is compressed at the light setting when the
// request accepts it and the body is compressible text of at least kMinCompressedSize bytes;
// and the library is kept from compressing any body again.
void finish_answer(const httplib::Request& req, httplib::Response& res);

}  // namespace rezevo::http
