// The update's network side: a plain HTTP(S) GET with libcurl. No redirects are followed (a
// package must come from the updates folder itself), only http and https are spoken, and a
// stalled transfer gives up.
#pragma once

#include "update/updater.h"

namespace rezevo::update {

// Call once on the main thread before any fetch runs on another thread.
void init_http();

Answer http_get(const std::string& url, std::size_t limit);

}  // namespace rezevo::update
