// The GTK implementation of the platform interface for the main window: print windows, the
// page's print dialog, the save dialog and the session-token store.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/desktop.h"
#include "platform/gtk/secret_service.h"

namespace rezevo::platform::gtk {

class DesktopServices final : public Desktop {
 public:
  DesktopServices(GtkWindow* window, WebKitWebView* view, std::filesystem::path secret_file)
      : window_(window), view_(view), secrets_(std::move(secret_file)) {}

  void open_pdf_print_window(print::PdfJob job, bridge::Reply reply) override;
  void print_page(bridge::Reply reply) override;
  void save_dialog(const bridge::SaveDialogRequest& request, bridge::Reply reply) override;
  void secret_get(const std::string& key, bridge::Reply reply) override;
  void secret_set(const std::string& key, const std::string& value, bridge::Reply reply) override;
  void secret_remove(const std::string& key, bridge::Reply reply) override;

 private:
  GtkWindow* window_;
  WebKitWebView* view_;
  SecretService secrets_;
};

}  // namespace rezevo::platform::gtk
