// Who is asking: the signed-in person as their session gives them.
#pragma once

#include <string>

namespace rezevo::sync {

struct Actor {
  std::string company_id;
  std::string user_id;
  std::string role;  // "admin" or "worker"

  bool is_admin() const { return role == "admin"; }
};

}  // namespace rezevo::sync
