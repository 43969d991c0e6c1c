// Handing a request's body over to a background job without copying it.
//
// A job (a restore, an import) outlives its request and may hold a file of many megabytes; moving
// the body keeps it in memory once. The request is the HTTP library's own object, handed to
// handlers as const, so the move casts that away: the handler must not read the body afterwards.
#pragma once

#include <memory>
#include <string>

#include "http/router.h"

namespace rezevo::http {

inline std::shared_ptr<const std::string> take_body(const Request& req) {
  return std::make_shared<const std::string>(std::move(const_cast<std::string&>(req.raw.body)));
}

}  // namespace rezevo::http
