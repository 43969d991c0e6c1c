// The program's top-level windows: it ends when the last one has closed.
#pragma once

#include <gtk/gtk.h>

namespace rezevo::platform::gtk {

// Counts `window` as open until it is destroyed; the event loop stops after the last one.
void track_window(GtkWidget* window);

}  // namespace rezevo::platform::gtk
