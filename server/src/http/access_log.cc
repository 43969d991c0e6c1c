/*
 * Builds one line per answered request and writes it to standard error. The line is formatted
 * before the lock is taken and written while holding it, so lines from concurrent requests never
 * interleave.
 */
#include "http/access_log.h"

#include <iostream>
#include <mutex>
#include <sstream>

#include "util/clock.h"

namespace rezevo::http {

std::string access_log_line(const httplib::Request& req, const httplib::Response& res) {
  std::ostringstream line;
  line << util::iso8601_utc(util::now_seconds()) << ' ' << req.remote_addr << ' ' << req.method
       << ' ';
  // Control characters are escaped so a crafted path cannot forge log lines.
  for (const char c : req.path) {
    const auto u = static_cast<unsigned char>(c);
    // Control bytes become % and their hex value with no padding: a newline (0x0a) is written as
    // %a and DEL as %7f.
    if (u < 0x20 || u == 0x7f)
      line << "%" << std::hex << static_cast<int>(u) << std::dec;
    else
      line << c;
  }
  line << ' ' << res.status << ' ' << res.body.size();
  return line.str();
}

void log_access(const httplib::Request& req, const httplib::Response& res) {
  // A single mutex for the whole process serialises every writer.
  static std::mutex mutex;
  const auto line = access_log_line(req, res);
  std::lock_guard lock(mutex);
  std::cerr << line << '\n';
}

}  // namespace rezevo::http
