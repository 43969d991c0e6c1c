/*
 * Builds the main window's menu bar. Items are connected with g_signal_connect_swapped, so each
 * activate handler receives the window or the web view as its first argument. That lets GTK
 * functions such as gtk_window_close serve directly as actions. Keyboard shortcuts all go into one
 * accelerator group attached to the window.
 */
#include "platform/gtk/main_menu.h"

#include <string>

#include "app/identity.h"

namespace rezevo::platform::gtk {
namespace {

GtkWidget* add_menu(GtkWidget* bar, const char* label) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
  return menu;
}

// A shortcut is added only when both a group and a key are given. mods defaults to Control, so
// GDK_KEY_w becomes Ctrl+W.
GtkWidget* add_item(GtkWidget* menu, const char* label, GCallback action, gpointer data,
                    GtkAccelGroup* accels = nullptr, guint key = 0,
                    GdkModifierType mods = GDK_CONTROL_MASK) {
  GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
  g_signal_connect_swapped(item, "activate", action, data);
  if (accels != nullptr && key != 0) {
    gtk_widget_add_accelerator(item, "activate", accels, key, mods, GTK_ACCEL_VISIBLE);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  return item;
}

// Edit commands act on the page's focused field or selection.
template <const char* Command>
void edit(WebKitWebView* view) {
  webkit_web_view_execute_editing_command(view, Command);
}
// Named arrays are needed because a string literal cannot be a template argument. Each edit<...>
// instantiation is then a plain function that takes only the view.
constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

void toggle_fullscreen(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // Before the window is realised there is no GdkWindow, and the toggle then asks for full screen.
  if (gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN) != 0) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

void show_about(GtkWindow* window) {
  // Copied into std::string because the property list takes NUL-terminated strings. The
  // application id doubles as the logo's icon name.
  const std::string name(app::kProductName);
  const std::string version(app::version());
  const std::string icon(app::kAppId);
  gtk_show_about_dialog(window, "program-name", name.c_str(), "version", version.c_str(),
                        "comments", "Job scheduling and worksheets for service businesses",
                        "logo-icon-name", icon.c_str(), nullptr);
}

}  // namespace

GtkWidget* build_main_menu(GtkWindow* window, WebKitWebView* view) {
  GtkAccelGroup* accels = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accels);
  g_object_unref(accels);  // the window holds it
  gpointer w = window;
  gpointer v = view;

  GtkWidget* bar = gtk_menu_bar_new();
  GtkWidget* file = add_menu(bar, "_File");
  add_item(file, "_Close Window", G_CALLBACK(gtk_window_close), w, accels, GDK_KEY_w);
  // Quit, like Close Window, only asks this window to close.
  add_item(file, "_Quit", G_CALLBACK(gtk_window_close), w, accels, GDK_KEY_q);

  GtkWidget* edit_menu = add_menu(bar, "_Edit");
  add_item(edit_menu, "_Undo", G_CALLBACK(edit<kUndo>), v);
  add_item(edit_menu, "_Redo", G_CALLBACK(edit<kRedo>), v);
  gtk_menu_shell_append(GTK_MENU_SHELL(edit_menu), gtk_separator_menu_item_new());
  add_item(edit_menu, "Cu_t", G_CALLBACK(edit<kCut>), v);
  add_item(edit_menu, "_Copy", G_CALLBACK(edit<kCopy>), v);
  add_item(edit_menu, "_Paste", G_CALLBACK(edit<kPaste>), v);
  add_item(edit_menu, "Select _All", G_CALLBACK(edit<kSelectAll>), v);

  GtkWidget* view_menu = add_menu(bar, "_View");
  // F11 takes no modifier, hence the empty GdkModifierType.
  add_item(view_menu, "_Full Screen", G_CALLBACK(toggle_fullscreen), w, accels, GDK_KEY_F11,
           GdkModifierType{});

  GtkWidget* window_menu = add_menu(bar, "_Window");
  add_item(window_menu, "_Minimise", G_CALLBACK(gtk_window_iconify), w, accels, GDK_KEY_m);
  // Zoom has no shortcut and only maximises; it does not restore.
  add_item(window_menu, "_Zoom", G_CALLBACK(gtk_window_maximize), w);

  GtkWidget* help = add_menu(bar, "_Help");
  add_item(help, "_About Orvella Rezevo", G_CALLBACK(show_about), w);
  return bar;
}

}  // namespace rezevo::platform::gtk
