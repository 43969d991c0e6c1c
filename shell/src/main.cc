// Entry point of the desktop program: no arguments, no environment of its own.
#include <cstdio>
#include <exception>

#include "app/identity.h"
#include "platform/gtk/application.h"

int main() {
  try {
    return rezevo::platform::gtk::run_application();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(rezevo::app::kRunFailure.size()),
                 rezevo::app::kRunFailure.data(), e.what());
    return 1;
  }
}
