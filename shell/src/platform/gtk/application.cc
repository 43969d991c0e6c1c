/*
 * Starts the GTK desktop program: initializes GTK, sets the window icon from the embedded client,
 * removes the previous update's leftovers in the background, builds one MainWindow and runs the
 * GTK main loop. MainWindow owns the web view and the bridge's objects, created in the order
 * DesktopServices, UpdateService, Dispatcher, BridgeChannel, since each later one refers to
 * earlier ones. An update's restart request is stored in a RestartTarget owned by run_application.
 * After the loop ends and the window and web context are destroyed, run_application execs the new
 * program, or otherwise returns 0.
 */
#include "platform/gtk/application.h"

#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/identity.h"
#include "assets/asset_table.h"
#include "bridge/dispatcher.h"
#include "platform/gtk/asset_scheme.h"
#include "platform/gtk/background.h"
#include "platform/gtk/bridge_channel.h"
#include "platform/gtk/desktop_services.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/main_menu.h"
#include "platform/gtk/window_state_keeper.h"
#include "platform/gtk/windows.h"
#include "update/http_fetch.h"
#include "update/install.h"
#include "update/restart.h"
#include "update/service.h"

namespace rezevo::platform::gtk {
namespace {

std::filesystem::path user_folder(const char* base) {
  return std::filesystem::path(base) / std::string(app::kAppId);
}

// The page's storage lives in the program's own per-user folders.
GObjectPtr<WebKitWebContext> make_web_context() {
  const auto data = user_folder(g_get_user_data_dir()) / "webview";
  const auto cache = user_folder(g_get_user_cache_dir()) / "webview";
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(manager.get()));
  // The asset scheme is registered on this context, which every view built with it shares.
  register_asset_scheme(context.get());
  return context;
}

// Every window shows the program's icon, taken from the embedded client.
void set_default_icon() {
  const auto* entry = assets::find("/icon-192.png");
  // A table without the icon leaves the default icon unset, and so does an undecodable PNG, since
  // the pixbuf is used only when write and close both succeed; a damaged entry throws from
  // decompress.
  if (entry == nullptr) return;
  const std::string png = assets::decompress(*entry);
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  const auto* data = reinterpret_cast<const guchar*>(png.data());
  const bool written = gdk_pixbuf_loader_write(loader.get(), data, png.size(), nullptr) != FALSE;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr) != FALSE;
  if (written && closed) {
    gtk_window_set_default_icon(gdk_pixbuf_loader_get_pixbuf(loader.get()));
  }
}

bool is_own_page(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with("rezevo://localhost/");
}

// The main frame stays on the embedded client; web links open in the person's browser.
gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer) {
  // Response decisions are left to WebKit's default by returning FALSE, so only navigation and
  // new-window actions reach the code below.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // Navigations within the embedded client or to about:blank proceed; every new-window request is
  // ignored, even one for an own page.
  if (!new_window && (is_own_page(uri) || g_strcmp0(uri, "about:blank") == 0)) return FALSE;
  webkit_policy_decision_ignore(decision);
  // After ignoring, only http(s) links followed through a user gesture open in the default
  // browser; other schemes and script-driven navigations are dropped without notice.
  if (uri != nullptr && (g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "http://")) &&
      webkit_navigation_action_is_user_gesture(action)) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_show_uri_on_window(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, uri, GDK_CURRENT_TIME,
                           nullptr);
  }
  return TRUE;
}

// The page asks for nothing beyond what the program offers (no camera, location, ...).
gboolean deny_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  // Returning TRUE marks the request as decided, so no other handler sees it.
  webkit_permission_request_deny(request);
  return TRUE;
}

// Where a restart after an update goes, once the window is gone.
struct RestartTarget {
  std::filesystem::path program;
  std::filesystem::path previous;
};

class MainWindow {
 public:
  MainWindow(WebKitWebContext* context, const StartOptions& options,
             const std::optional<std::filesystem::path>& tree,
             std::optional<RestartTarget>& restart_target)
      : restart_target_(restart_target) {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_set_name(GTK_WIDGET(window_), "main");
    gtk_window_set_title(window_, std::string(app::kMainWindowTitle).c_str());
    GdkGeometry hints{};
    hints.min_width = app::kMainMinWidth;
    hints.min_height = app::kMainMinHeight;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content.get(), nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(decide_policy), nullptr);
    g_signal_connect(view_, "permission-request", G_CALLBACK(deny_permission), nullptr);

    // The dispatcher holds references to desktop_ and updates_, and the bridge to the dispatcher,
    // so each is created after what it uses. The members are declared in that same order, so
    // destruction runs in reverse.
    desktop_ = std::make_unique<DesktopServices>(
        window_, view_, user_folder(g_get_user_data_dir()) / "session-secrets");
    updates_ = std::make_unique<update::UpdateService>(
        update::UpdateSettings{std::string(app::service_origin()),
                               std::string(options.update_public_key), std::string(app::version()),
                               std::string(update::this_platform())},
        tree, update::http_get, run_in_background,
        [this](const std::filesystem::path& program, const std::filesystem::path& previous) {
          restart(program, previous);
        });
    dispatcher_ = std::make_unique<bridge::Dispatcher>(
        *desktop_, g_get_tmp_dir(), updates_->enabled() ? updates_.get() : nullptr);
    bridge_ = std::make_unique<BridgeChannel>(view_, *dispatcher_, updates_->enabled());

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), build_main_menu(window_, view_), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(view_), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), box);

    state_ = std::make_unique<WindowStateKeeper>(window_,
                                                 state::window_state_file(g_get_user_config_dir()));
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    track_window(GTK_WIDGET(window_));

    // The hook runs before the first load and before the window is shown.
    if (options.on_main_view) options.on_main_view(view_);
    webkit_web_view_load_uri(view_, std::string(app::kStartUri).c_str());
    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  void save_state() {
    // Once closed_ is set the window may be gone, so a later SIGTERM or restart does nothing here.
    if (!closed_) state_->save();
  }

 private:
  // Closes the window like the person would, then leaves the event loop so that the program
  // can be started again in this process. Runs once the page's call has returned.
  void restart(const std::filesystem::path& program, const std::filesystem::path& previous) {
    // Set before the idle callback runs, so run_application finds it once gtk_main returns.
    restart_target_ = RestartTarget{program, previous};
    g_idle_add(
        [](gpointer self) -> gboolean {
          auto* main = static_cast<MainWindow*>(self);
          main->save_state();
          main->closed_ = true;
          // Same order as a close by the person: save, mark closed, destroy, then gtk_main_quit
          // ends the loop in run_application.
          gtk_widget_destroy(GTK_WIDGET(main->window_));
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* main = static_cast<MainWindow*>(self);
    main->save_state();
    main->closed_ = true;
    // FALSE lets GTK go on to destroy the window.
    return FALSE;
  }

  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool closed_ = false;
  // Refers to run_application's local optional, which outlives this window.
  std::optional<RestartTarget>& restart_target_;
  std::unique_ptr<DesktopServices> desktop_;
  std::unique_ptr<update::UpdateService> updates_;
  std::unique_ptr<bridge::Dispatcher> dispatcher_;
  std::unique_ptr<BridgeChannel> bridge_;
  std::unique_ptr<WindowStateKeeper> state_;
};

// Ended from outside (log-out, kill): keep the window's place like a normal close.
gboolean on_terminate(gpointer main) {
  static_cast<MainWindow*>(main)->save_state();
  gtk_main_quit();
  return G_SOURCE_CONTINUE;  // removed once the loop has ended
}

}  // namespace

int run_application(const StartOptions& options) {
  const std::string app_id(app::kAppId);
  g_set_prgname(app_id.c_str());
  g_set_application_name(std::string(app::kProductName).c_str());
  // gtk_init_check returns false when no display opens; main then prints the exception text and
  // exits with 1.
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");

  set_default_icon();
  update::init_http();
  // A program unpacked from a package can update itself; the last update's old tree goes now.
  std::error_code ec;
  // read_symlink reports failure through ec and gives an empty path instead of throwing; that path
  // goes to installed_tree as it is.
  const auto tree = update::installed_tree(std::filesystem::read_symlink("/proc/self/exe", ec));
  // tree is captured by value for the background task, and the completion callback does nothing.
  if (tree) run_in_background([tree] { update::remove_leftovers(*tree); }, [] {});

  std::optional<RestartTarget> restart;
  {
    // This scope destroys the window, its view and the web context before any restart's exec.
    auto context = make_web_context();
    MainWindow main(context.get(), options, tree, restart);
    // Both handlers get &main, which stays valid while gtk_main runs; the sources are removed
    // before main is destroyed.
    const guint term = g_unix_signal_add(SIGTERM, on_terminate, &main);
    const guint interrupt = g_unix_signal_add(SIGINT, on_terminate, &main);
    gtk_main();
    g_source_remove(term);
    g_source_remove(interrupt);
  }
  if (!restart) return 0;
  // If exec_program returns, the throw below names the program that could not be started.
  update::exec_program(restart->program, restart->previous);
  throw std::runtime_error("cannot start " + restart->program.string());
}

}  // namespace rezevo::platform::gtk
