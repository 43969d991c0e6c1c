// The platform interface: what the bridge needs from the windowing system. The GTK/WebKitGTK
// implementation lives in platform/gtk/; a macOS one would sit beside it.
#pragma once

#include <optional>
#include <string>

#include "bridge/message.h"
#include "bridge/reply.h"
#include "print/pdf_job.h"

namespace rezevo::platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Opens the print window for the written PDF. Replies at once: nothing, or the window
  // shell's error text (the platform then deletes the file).
  virtual void open_pdf_print_window(print::PdfJob job, bridge::Reply reply) = 0;
  // Opens the print dialog on the calling window's page.
  virtual void print_page(bridge::Reply reply) = 0;
  // Replies with the chosen path (text) or null when cancelled.
  virtual void save_dialog(const bridge::SaveDialogRequest& request, bridge::Reply reply) = 0;
  // The session-token store: get replies text or null; set and remove reply nothing.
  virtual void secret_get(const std::string& key, bridge::Reply reply) = 0;
  virtual void secret_set(const std::string& key, const std::string& value,
                          bridge::Reply reply) = 0;
  virtual void secret_remove(const std::string& key, bridge::Reply reply) = 0;
};

}  // namespace rezevo::platform
