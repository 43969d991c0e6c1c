/*
 * Downloads one URL with libcurl into memory, capped at a byte limit, and returns the HTTP status
 * and body, or an error text. init_http sets up libcurl's global state and must run before any
 * http_get.
 */
#include "update/http_fetch.h"

#include <curl/curl.h>

#include <memory>

#include "app/identity.h"

namespace rezevo::update {
namespace {

struct Body {
  std::string text;
  std::size_t limit;
  bool too_large = false;
};

// Returning fewer bytes than were given makes libcurl abort the transfer, so a body that passes
// the limit stops at once.
std::size_t take(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (body->text.size() + n > body->limit) {
    body->too_large = true;
    return 0;  // ends the transfer
  }
  body->text.append(data, n);
  return n;
}

struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

void init_http() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

Answer http_get(const std::string& url, std::size_t limit) {
  // CurlFree cleans up the handle on every return path.
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return {0, {}, "Cannot start a download."};
  Body body{{}, limit};
  const std::string agent = std::string(app::kProductName) + "/" + std::string(app::version());
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, so a 3xx answer is returned with its own status and body.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Stops libcurl from using signals for its timeouts, which matters when it runs off the main
  // thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // The transfer is aborted if it stays below 1 byte per second for 60 seconds.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);  // bytes per second ...
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);  // ... for this long
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(c);
  // Checked before rc because the aborted write also makes curl_easy_perform fail, and this
  // message is the more precise one.
  if (body.too_large) return {0, {}, "The download is larger than expected."};
  if (rc != CURLE_OK) return {0, {}, curl_easy_strerror(rc)};
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Any status, including 404 or 500, is returned with an empty error text; judging the status is
  // left to the caller.
  return {status, std::move(body.text), {}};
}

}  // namespace rezevo::update
