// Work off the window thread: the self-update's network and disk steps.
#pragma once

#include <functional>

namespace rezevo::platform::gtk {

// Runs `work` on a new thread, then `done` on the window thread. If no thread can be started,
// both run here and now.
void run_in_background(std::function<void()> work, std::function<void()> done);

}  // namespace rezevo::platform::gtk
