// Start-up of the desktop program on GTK/WebKitGTK: the web context with the asset scheme, the
// main window with its web view, the bridge, the menu and the window state; then the event loop
// until the last window has closed.
#pragma once

#include <functional>
#include <string_view>

#include "app/identity.h"

typedef struct _WebKitWebView WebKitWebView;

namespace rezevo::platform::gtk {

struct StartOptions {
  // Called once the main web view exists (used by the desktop test's driver).
  std::function<void(WebKitWebView*)> on_main_view;
  // The update-signing key (the desktop test brings a key pair it made itself).
  std::string_view update_public_key = app::update_public_key();
};

// Returns the process exit code; throws std::runtime_error when the program cannot start. After
// an update's restart it does not return: the installed program replaces this process.
int run_application(const StartOptions& options = {});

}  // namespace rezevo::platform::gtk
