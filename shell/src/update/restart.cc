/*
 * Replaces the process with the installed program. If execv fails after an install, the old tree
 * is swapped back and started, so a return means both attempts failed.
 */
#include "update/restart.h"

#include <unistd.h>

#include <string>

#include "update/install.h"

namespace rezevo::update {
namespace {

void exec(const std::filesystem::path& program) {
  std::string name = program.string();
  char* const argv[] = {name.data(), nullptr};
  ::execv(name.c_str(), argv);
}

}  // namespace

void exec_program(const std::filesystem::path& program, const std::filesystem::path& previous) {
  exec(program);
  const auto tree = program.parent_path().parent_path();
  if (!previous.empty() && put_back(tree, previous)) exec(program);
}

}  // namespace rezevo::update
