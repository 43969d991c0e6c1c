// The version, update key and service origin of one program, from the build's definitions.
#include "app/identity.h"

namespace rezevo::app {

std::string_view version() {
  return REZEVO_VERSION;
}
std::string_view update_public_key() {
  return REZEVO_UPDATE_PUBLIC_KEY;
}
std::string_view service_origin() {
  return REZEVO_SERVICE_ORIGIN;
}

}  // namespace rezevo::app
