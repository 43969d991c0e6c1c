// One line per answered request on standard error: time, client address,
// method, path, status and body size. The query string, headers
// and bodies are never written, since they may carry tokens, passwords or
// passphrases (an e-mailed link carries its one-time token in the query).
#pragma once

#include <httplib.h>

#include <string>

namespace rezevo::http {

std::string access_log_line(const httplib::Request& req, const httplib::Response& res);

void log_access(const httplib::Request& req, const httplib::Response& res);

}  // namespace rezevo::http
