// The command bridge's dispatcher: routes each call of the page's `RezevoShell` to the shell's
// own work or to the platform, and answers it exactly once.
//
// Commands match by exact name ("print_pdf", "print_page"); any other name fails here. Files
// (text or bytes) may be written only to paths the person chose in the save dialog during this
// run. The
// update operations answer only when the program offers self-update.
#pragma once

#include <filesystem>
#include <set>

#include "bridge/message.h"
#include "bridge/reply.h"
#include "platform/desktop.h"
#include "update/service.h"

namespace rezevo::bridge {

class Dispatcher {
 public:
  // `updates` is null, or enabled and outliving the dispatcher.
  Dispatcher(platform::Desktop& desktop, std::filesystem::path temp_folder,
             update::UpdateService* updates = nullptr)
      : desktop_(desktop), temp_folder_(std::move(temp_folder)), updates_(updates) {}

  void handle(const Value& message, Reply reply);

 private:
  void invoke(const InvokeRequest& request, Reply reply);
  void print_pdf(const Value& payload, Reply reply);
  void save_dialog(const SaveDialogRequest& request, Reply reply);
  void write_file(const WriteFileRequest& request, Reply reply);

  template <class F>
  void with_updates(std::string_view op, Reply& reply, F&& f);

  platform::Desktop& desktop_;
  std::filesystem::path temp_folder_;
  update::UpdateService* updates_;
  std::set<std::filesystem::path> chosen_paths_;
};

}  // namespace rezevo::bridge
