// The one exception a store raises: the database could not do what was
// asked (unreachable, locked past its time-out, corrupt, full). Request
// handlers turn it into 503 "database unavailable"; domain outcomes such as
// "that name is taken" are return values, never exceptions.
#pragma once

#include <stdexcept>
#include <string>

namespace rezevo::store {

class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace rezevo::store
