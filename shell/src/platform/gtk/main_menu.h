// The standard application menu of the main window: File, Edit, View, Window and Help.
#pragma once

#include <webkit2/webkit2.h>

namespace rezevo::platform::gtk {

GtkWidget* build_main_menu(GtkWindow* window, WebKitWebView* view);

}  // namespace rezevo::platform::gtk
