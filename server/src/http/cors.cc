/*
 * Grants cross-origin access by matching the lowered Origin exactly against the configured list.
 * grant adds Allow-Origin to ordinary answers. preflight answers OPTIONS with 204 and the allowed
 * methods and headers, or with a 403 refusal.
 */
#include "http/cors.h"

#include <algorithm>

#include "http/errors.h"
#include "util/text.h"

namespace rezevo::http {

Cors::Cors(std::vector<std::string> allowed_origins) : origins_(std::move(allowed_origins)) {}

bool Cors::allowed(const std::string& origin) const {
  // Only the incoming origin is lowered, so a configured entry holding capitals never matches.
  const auto o = util::ascii_lower(origin);
  return std::find(origins_.begin(), origins_.end(), o) != origins_.end();
}

bool Cors::is_preflight(const httplib::Request& req) {
  return req.method == "OPTIONS" && req.has_header("Access-Control-Request-Method");
}

void Cors::grant(const httplib::Request& req, httplib::Response& res) const {
  // Vary: Origin is set even when no grant follows, because the same answer differs by origin.
  res.set_header("Vary", "Origin");
  const auto origin = req.get_header_value("Origin");
  if (origin.empty() || !allowed(origin)) return;
  // The request's own Origin text is echoed back, not the list entry it matched.
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Expose-Headers", "Content-Disposition");
}

void Cors::preflight(const httplib::Request& req, httplib::Response& res) const {
  const auto origin = req.get_header_value("Origin");
  res.set_header("Vary", "Origin");
  if (origin.empty() || !allowed(origin)) {
    write_refusal(res, 403, "this origin may not use this server");
    return;
  }
  res.status = 204;
  res.set_header("Access-Control-Allow-Origin", origin);
  res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  res.set_header("Access-Control-Allow-Headers",
                 "Authorization, Content-Type, X-BL-Passphrase, X-BL-Confirm");
  // A browser may reuse this preflight result for 600 seconds.
  res.set_header("Access-Control-Max-Age", "600");
}

}  // namespace rezevo::http
