/*
 * Restores the main window's size, position, decoration and maximised or full-screen state from
 * the window-state file at construction. Afterwards it follows GTK's configure and window-state
 * events to keep state_ current, and writes state_ out when save is called. state_ holds the last
 * unmaximised geometry, so a window closed while maximised keeps the size it returns to. The
 * keeper is handed to the signals as raw user data, so it must outlive the window's signals.
 */
#include "platform/gtk/window_state_keeper.h"

#include <algorithm>

#include "app/identity.h"

namespace rezevo::platform::gtk {
namespace {

// Whether any part of the rectangle is on one of the screens now attached.
bool on_some_monitor(const state::WindowState& s) {
  // gdk_rectangle_intersect is true for any overlap, so a window only partly on a screen stays
  // where it was. For example, a window at x 5000 that is 800 wide overlaps nothing on a single
  // 1920-wide monitor at 0, so the function returns false.
  GdkDisplay* display = gdk_display_get_default();
  const GdkRectangle rect{s.x, s.y, s.width, s.height};
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    if (gdk_rectangle_intersect(&rect, &area, nullptr)) return true;
  }
  return false;
}

}  // namespace

WindowStateKeeper::WindowStateKeeper(GtkWindow* window, std::filesystem::path file)
    : window_(window), file_(std::move(file)) {
  restore();
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
}

void WindowStateKeeper::restore() {
  const auto saved = state::load_window_state(file_);
  // No file, or a file that did not parse, counts as a first start: the window is centred at the
  // default size and the remaining fields take their defaults.
  if (!saved) {
    gtk_window_set_default_size(window_, app::kMainWidth, app::kMainHeight);
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
    state_ = {0, 0, app::kMainWidth, app::kMainHeight, false, true, true, false};
    return;
  }
  state_ = *saved;
  // Saved sizes are raised to the minimum, so a small saved size cannot reopen the window too
  // small.
  state_.width = std::max(state_.width, app::kMainMinWidth);
  state_.height = std::max(state_.height, app::kMainMinHeight);
  gtk_window_set_default_size(window_, state_.width, state_.height);
  // A position on a screen that has since been detached would open the window out of sight, so the
  // window is centred instead.
  if (on_some_monitor(state_)) {
    gtk_window_move(window_, state_.x, state_.y);
  } else {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }
  gtk_window_set_decorated(window_, state_.decorated);
  if (state_.maximized) gtk_window_maximize(window_);
  if (state_.fullscreen) gtk_window_fullscreen(window_);
  // A window saved while hidden is still shown: a program without a window cannot be used.
  state_.visible = true;
}

// Called on every configure event, which fires for moves and resizes alike.
void WindowStateKeeper::remember_normal_geometry() {
  if (state_.maximized || state_.fullscreen) return;  // keep the size to return to
  gtk_window_get_position(window_, &state_.x, &state_.y);
  gtk_window_get_size(window_, &state_.width, &state_.height);
}

gboolean WindowStateKeeper::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<WindowStateKeeper*>(self)->remember_normal_geometry();
  // Returning FALSE lets GTK's own handlers see the event as well.
  return FALSE;
}

gboolean WindowStateKeeper::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto& keeper = *static_cast<WindowStateKeeper*>(self);
  // Both flags are read from the new state on every change, so unmaximising or leaving full screen
  // clears them here.
  keeper.state_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  keeper.state_.fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

void WindowStateKeeper::save() {
  // Reads the geometry once more, then records visibility and decoration as they are now, before
  // writing.
  remember_normal_geometry();
  state_.visible = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
  state_.decorated = gtk_window_get_decorated(window_) != FALSE;
  state::save_window_state(file_, state_);
}

}  // namespace rezevo::platform::gtk
