// Start-up of the desktop program on GTK/WebKitGTK: the web context with the asset scheme, the
// main window with its web view, the bridge, the menu and the window state; then the event loop
// until the last window has closed.
#pragma once

#include <functional>

typedef struct _WebKitWebView WebKitWebView;

namespace rezevo::platform::gtk {

struct StartOptions {
  // Called once the main web view exists (used by the desktop test's driver).
  std::function<void(WebKitWebView*)> on_main_view;
};

// Returns the process exit code; throws std::runtime_error when the program cannot start.
int run_application(const StartOptions& options = {});

}  // namespace rezevo::platform::gtk
