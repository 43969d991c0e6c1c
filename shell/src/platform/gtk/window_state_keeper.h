// Keeps the main window's state: restores it from the window-state file when the window is
// created (a first start is centred at the default size) and saves it when the window closes.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>

#include "state/window_state.h"

namespace rezevo::platform::gtk {

class WindowStateKeeper {
 public:
  WindowStateKeeper(GtkWindow* window, std::filesystem::path file);
  WindowStateKeeper(const WindowStateKeeper&) = delete;
  WindowStateKeeper& operator=(const WindowStateKeeper&) = delete;

  void save();

 private:
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  void restore();
  void remember_normal_geometry();

  GtkWindow* window_;
  std::filesystem::path file_;
  state::WindowState state_;
};

}  // namespace rezevo::platform::gtk
