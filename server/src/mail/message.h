// Turning a queued e-mail into RFC 5322 text: plain UTF-8 body, CRLF line
// ends, a Date and Message-ID; with an attachment, a MIME multipart/mixed of
// the text and the file. Header values are cleaned of line breaks so
// no address or subject can add headers of its own.
#pragma once

#include <cstdint>
#include <string>

#include "store/mail_queue.h"

namespace rezevo::mail {

std::string format_message(const std::string& from, const store::OutgoingMail& mail,
                           std::int64_t now, const std::string& message_id);

// A display name and an address as one header value: the name quoted, or as an encoded word
// when it is not plain ASCII, so no character of it can end the name early.
std::string mailbox(const std::string& display_name, const std::string& address);

// "Name <a@b.c>" -> "a@b.c"; a bare address is returned as it is.
std::string address_of(const std::string& mailbox);

}  // namespace rezevo::mail
