// The import's own sentence; the others are the backup's (backup/messages.h).
#pragma once

namespace rezevo::import::msg {

// Not in the list the client translates: the client offers the import only while it is
// available, so only a company that changed meanwhile meets this.
inline constexpr const char* kNotEmpty =
    "This company already has areas or customers, so a standalone backup can no longer be "
    "imported.";

}  // namespace rezevo::import::msg
