/*
 * Stores each message as a file in `dir_`, named by the current seconds and a fresh UUID, written
 * under a dot-prefixed temporary name and then renamed into place; the sender and recipient
 * arguments are ignored.
 */
#include "mail/maildir_mailer.h"

#include <fstream>

#include "util/clock.h"
#include "util/ids.h"

namespace rezevo::mail {

MailDirMailer::MailDirMailer(std::filesystem::path dir) : dir_(std::move(dir)) {}

void MailDirMailer::send(const std::string&, const std::string&, const std::string& message) {
  std::error_code ec;
  // Errors here are ignored; a missing directory then shows up as a write failure.
  std::filesystem::create_directories(dir_, ec);
  const auto name = std::to_string(util::now_seconds()) + "-" + util::new_uuid();
  const auto temporary = dir_ / ("." + name + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary);
    out << message;
    out.flush();
    if (!out) throw MailError("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, dir_ / (name + ".eml"), ec);
  if (ec) throw MailError("cannot store mail in " + dir_.string() + ": " + ec.message());
}

}  // namespace rezevo::mail
