// Judging a request's body by its headers alone, before any of it is read:
// a Content-Length over the route's limit is refused (413), as is a body
// without one (411: chunked bodies could grow without bound) and a length
// that cannot be read (400). Nothing is read or held for a refused body.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>

#include "http/router.h"

namespace rezevo::http {

struct BodyRefusal {
  int status;
  const char* sentence;
};

std::optional<BodyRefusal> judge_body(const httplib::Request& req, const Router& router);

// The announced body length, 0 when none or unreadable.
std::uint64_t announced_length(const httplib::Request& req);

}  // namespace rezevo::http
