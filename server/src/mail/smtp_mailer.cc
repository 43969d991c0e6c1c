#include "mail/smtp_mailer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace rezevo::mail {

namespace {

struct Upload {
  const std::string& data;
  std::size_t offset = 0;
};

std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const auto n = std::min(size * count, upload->data.size() - upload->offset);
  std::memcpy(buffer, upload->data.data() + upload->offset, n);
  upload->offset += n;
  return n;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Whether the URL names a user; one that cannot be read is taken to, so it is kept safe.
bool has_credentials(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    return true;
  char* user = nullptr;
  const bool named = curl_url_get(parsed.get(), CURLUPART_USER, &user, 0) == CURLUE_OK;
  curl_free(user);
  return named;
}

// The first reply that refused something, and the command it answered. The debug feed shows
// each command and reply line; only the command's verb is kept, so no password is held.
struct Refusal {
  std::string last_verb;
  std::string verb;
  long code = 0;
};

int watch_exchange(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* refusal = static_cast<Refusal*>(user);
  const std::string_view line(data, size);
  if (type == CURLINFO_HEADER_OUT) {
    refusal->last_verb = std::string(line.substr(0, line.find_first_of(" :\r\n")));
  } else if (type == CURLINFO_HEADER_IN && refusal->code == 0 && line.size() >= 3 &&
             (line[0] == '4' || line[0] == '5')) {
    refusal->verb = refusal->last_verb;
    refusal->code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  }
  return 0;
}

// A 5xx answer to a recipient or to the message is final; anything else (a 4xx, a lost
// connection, a refusal of our own sender or login) may pass.
bool refused_for_good(const Refusal& r) {
  return r.code >= 500 && r.code < 600 && (r.verb == "RCPT" || r.verb == "DATA" || r.verb == ".");
}

}  // namespace

SmtpMailer::SmtpMailer(std::string url)
    : url_(std::move(url)), tls_(has_credentials(url_) ? CURLUSESSL_ALL : CURLUSESSL_TRY) {}

void SmtpMailer::send(const std::string& envelope_from, const std::string& to,
                      const std::string& message) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw MailError("libcurl could not start");
  std::unique_ptr<curl_slist, ListDeleter> recipients(
      curl_slist_append(nullptr, ("<" + to + ">").c_str()));
  Upload upload{message};
  const auto from = "<" + envelope_from + ">";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(c, CURLOPT_USE_SSL, tls_);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  Refusal refusal;
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watch_exchange);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &refusal);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  const auto rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return;
  // curl_easy_strerror names the failure without the URL, so no password leaks.
  std::string what = std::string("SMTP: ") + curl_easy_strerror(rc);
  if (refusal.code != 0) what += " (" + refusal.verb + " " + std::to_string(refusal.code) + ")";
  throw MailError(what, refused_for_good(refusal));
}

}  // namespace rezevo::mail
