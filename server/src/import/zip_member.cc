/*
 * Opens an archive, insists on exactly one member and unpacks it, turning each ZipError into a
 * BackupError with the matching message.
 */
#include "import/zip_member.h"

#include "backup/messages.h"
#include "backup/sealed_file.h"

namespace rezevo::import {

void unzip_single_member(std::string_view zip, std::size_t max_unpacked,
                         const std::function<void(std::string_view)>& out) {
  try {
    const ZipArchive archive(zip);
    // Zero or several members are refused as not a backup; this BackupError passes the ZipError
    // handler below untouched.
    if (archive.members().size() != 1) throw backup::BackupError(backup::msg::kNotBackupOrDamaged);
    archive.unpack(archive.members().front(), max_unpacked, out);
  } catch (const ZipError& e) {
    throw backup::BackupError(e.reason() == ZipError::Reason::kTooLarge
                                  ? backup::msg::kTooLarge
                                  : backup::msg::kNotBackupOrDamaged);
  }
}

}  // namespace rezevo::import
