#include "platform/gtk/background.h"

#include <glib.h>

#include <memory>
#include <system_error>
#include <thread>

namespace rezevo::platform::gtk {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer task) {
  (*static_cast<Task*>(task))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer task) {
  std::unique_ptr<Task>(static_cast<Task*>(task));
}

}  // namespace

void run_in_background(Task work, Task done) {
  auto both = [work = std::move(work), done = std::move(done)]() mutable {
    work();
    // The main loop owns the task from here and frees it after running it.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, std::make_unique<Task>(std::move(done)).release(),
                    free_task);
  };
  try {
    std::thread(both).detach();
  } catch (const std::system_error&) {
    both();
  }
}

}  // namespace rezevo::platform::gtk
