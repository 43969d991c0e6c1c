// Administrative subcommands for whoever runs the service, working on the
// store directly (safe next to a running server): creating a company and
// resetting a password without e-mail.
#pragma once

#include "config/config.h"

namespace rezevo::admin {

// Runs config.command; returns the process exit status. An unknown command
// is an error (status 2).
int run_command(const config::Config& config);

}  // namespace rezevo::admin
