#include "admin/commands.h"

#include <iostream>

namespace rezevo::admin {

int run_command(const config::Config& config) {
  const auto& name = config.command.front();
  std::cerr << "rezevo-server: unknown command \"" << name << "\" (see --help)\n";
  return 2;
}

}  // namespace rezevo::admin
