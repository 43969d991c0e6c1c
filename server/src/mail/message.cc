#include "mail/message.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

#include "util/clock.h"

namespace rezevo::mail {

namespace {

std::string one_line(std::string value) {
  std::replace_if(
      value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return value;
}

bool is_ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// RFC 2047 encoded word for a subject that is not plain ASCII.
std::string encode_header(const std::string& value) {
  if (is_ascii(value)) return value;
  std::vector<char> b64(sodium_base64_ENCODED_LEN(value.size(), sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(value.data()),
                    value.size(), sodium_base64_VARIANT_ORIGINAL);
  return "=?UTF-8?B?" + std::string(b64.data()) + "?=";
}

std::string crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::string address_of(const std::string& mailbox) {
  const auto open = mailbox.rfind('<');
  const auto close = mailbox.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return mailbox;
  return mailbox.substr(open + 1, close - open - 1);
}

std::string mailbox(const std::string& display_name, const std::string& address) {
  std::string name = one_line(display_name);
  if (!is_ascii(name)) return encode_header(name) + " <" + one_line(address) + ">";
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" <" + one_line(address) + ">";
}

std::string format_message(const std::string& from, const store::OutgoingMail& mail,
                           std::int64_t now, const std::string& message_id) {
  std::string m;
  m += "From: " + one_line(from) + "\r\n";
  m += "To: " + one_line(mail.to) + "\r\n";
  if (mail.reply_to) m += "Reply-To: " + one_line(*mail.reply_to) + "\r\n";
  m += "Subject: " + encode_header(one_line(mail.subject)) + "\r\n";
  m += "Date: " + util::rfc5322_date(now) + "\r\n";
  m += "Message-ID: <" + one_line(message_id) + ">\r\n";
  if (mail.unsubscribe_url) {
    // One-click unsubscribe (RFC 8058): the link is a POST that needs no signing in.
    m += "List-Unsubscribe: <" + one_line(*mail.unsubscribe_url) + ">\r\n";
    m += "List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n";
  }
  m += "MIME-Version: 1.0\r\n";
  m += "Content-Type: text/plain; charset=utf-8\r\n";
  m += "Content-Transfer-Encoding: 8bit\r\n";
  m += "\r\n";
  m += crlf(mail.body);
  if (!m.ends_with("\r\n")) m += "\r\n";
  return m;
}

}  // namespace rezevo::mail
