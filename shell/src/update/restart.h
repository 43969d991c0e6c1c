// Starting the installed program in place of this process.
#pragma once

#include <filesystem>

namespace rezevo::update {

// Replaces this process with `program` (…/<tree>/bin/rezevo), keeping its standard streams
// and environment. When that fails after an install that moved the old tree to `previous`,
// the old tree is put back and started instead. Returns only when nothing could be started.
void exec_program(const std::filesystem::path& program, const std::filesystem::path& previous);

}  // namespace rezevo::update
