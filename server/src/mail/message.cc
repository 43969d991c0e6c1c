/*
 * Builds RFC 5322 message text from a queued mail. Every header value passes through one_line,
 * which turns CR and LF into spaces. Non-ASCII subjects and names become a single base64 encoded
 * word, and bodies go through crlf so that every line ends in CRLF. format_message writes the
 * headers, then either a single text part or, with an attachment, hands over to mixed_body with a
 * boundary built from the Message-ID.
 */
#include "mail/message.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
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
  // libsodium's encoded length counts the closing NUL, where std::string then stops; the whole
  // value goes into one encoded word whatever its length.
  std::vector<char> b64(sodium_base64_ENCODED_LEN(value.size(), sodium_base64_VARIANT_ORIGINAL));
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(value.data()),
                    value.size(), sodium_base64_VARIANT_ORIGINAL);
  return "=?UTF-8?B?" + std::string(b64.data()) + "?=";
}

std::string crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // Every CR is dropped and each LF gains one, so CRLF and a bare LF both come out as CRLF, and
    // a lone CR disappears.
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The base64 text in lines of 76 characters, as MIME asks.
std::string wrapped(const std::string& base64) {
  std::string out;
  // Each line of at most 76 characters ends in CRLF; an empty input gives an empty result.
  for (std::size_t at = 0; at < base64.size(); at += 76) out += base64.substr(at, 76) + "\r\n";
  return out;
}

// A file name fit for a quoted header parameter.
std::string file_name(const std::string& name) {
  std::string out;
  // Line breaks become spaces first, then quotes and backslashes are dropped, so the name cannot
  // close the quoted parameter.
  for (const char c : one_line(name))
    if (c != '"' && c != '\\') out += c;
  return out;
}

std::string text_part_headers() {
  return "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n";
}

// The text, then the attachment, between boundaries made from the message's unique id: no
// base64 line can hold one ("_" is not of its alphabet).
std::string mixed_body(const store::OutgoingMail& mail, const std::string& boundary) {
  const auto& file = *mail.attachment;
  std::string m = "--" + boundary + "\r\n" + text_part_headers() + "\r\n" + crlf(mail.body);
  // With an empty body, the blank line after the text headers already ends in CRLF, so nothing is
  // added.
  if (!m.ends_with("\r\n")) m += "\r\n";
  m += "--" + boundary + "\r\n";
  m += "Content-Type: " + one_line(file.type) + "; name=\"" + file_name(file.name) + "\"\r\n";
  m += "Content-Disposition: attachment; filename=\"" + file_name(file.name) + "\"\r\n";
  m += "Content-Transfer-Encoding: base64\r\n\r\n";
  m += wrapped(file.base64);
  m += "--" + boundary + "--\r\n";
  return m;
}

}  // namespace

std::string address_of(const std::string& mailbox) {
  const auto open = mailbox.rfind('<');
  const auto close = mailbox.rfind('>');
  // Uses the last '<' and the last '>'; without both, or with '>' before '<', the input comes back
  // whole, so "a>b<" is returned as it is.
  if (open == std::string::npos || close == std::string::npos || close < open) return mailbox;
  return mailbox.substr(open + 1, close - open - 1);
}

std::string mailbox(const std::string& display_name, const std::string& address) {
  std::string name = one_line(display_name);
  if (!is_ascii(name)) return encode_header(name) + " <" + one_line(address) + ">";
  std::string quoted = "\"";
  for (const char c : name) {
    // Quotes and backslashes are escaped, so a name of a"b gives "a\"b".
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
  // Line breaks are removed before encoding, so they cannot survive inside the encoded word
  // either.
  m += "Subject: " + encode_header(one_line(mail.subject)) + "\r\n";
  m += "Date: " + util::rfc5322_date(now) + "\r\n";
  m += "Message-ID: <" + one_line(message_id) + ">\r\n";
  if (mail.unsubscribe_url) {
    // One-click unsubscribe (RFC 8058): the link is a POST that needs no signing in.
    m += "List-Unsubscribe: <" + one_line(*mail.unsubscribe_url) + ">\r\n";
    m += "List-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n";
  }
  m += "MIME-Version: 1.0\r\n";
  if (mail.attachment) {
    std::string boundary = "=_part_";
    // Only the letters and digits of the id are kept, so nothing in the boundary needs escaping
    // inside its quotes.
    for (const char c : message_id)
      if (std::isalnum(static_cast<unsigned char>(c))) boundary += c;
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    return m + mixed_body(mail, boundary);
  }
  m += text_part_headers();
  m += "\r\n";
  m += crlf(mail.body);
  // As in mixed_body, an empty body adds no extra line, because the header block already ends in
  // CRLF.
  if (!m.ends_with("\r\n")) m += "\r\n";
  return m;
}

}  // namespace rezevo::mail
