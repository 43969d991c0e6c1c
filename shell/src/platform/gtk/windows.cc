#include "platform/gtk/windows.h"

namespace rezevo::platform::gtk {
namespace {

int open_windows = 0;  // touched only on the window thread

void window_gone(GtkWidget*, gpointer) {
  if (--open_windows == 0) gtk_main_quit();
}

}  // namespace

void track_window(GtkWidget* window) {
  ++open_windows;
  g_signal_connect(window, "destroy", G_CALLBACK(window_gone), nullptr);
}

}  // namespace rezevo::platform::gtk
