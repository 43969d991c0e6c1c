#include "http/ranges.h"

namespace rezevo::http {

bool wants_one_range(const httplib::Request& req) {
  return req.ranges.size() == 1;
}

void limit_ranges(const httplib::Request& req, const httplib::Response& res) {
  if (res.status == 206 && wants_one_range(req)) return;
  // The library reads the ranges from the request, its own modifiable object handed to
  // handlers as const.
  const_cast<httplib::Request&>(req).ranges.clear();
}

}  // namespace rezevo::http
