/*
 * Runs the open export's two jobs. run_export streams write_export's bytes into a .part file
 * beside the target, made with mode 0600 through PrivateFile. It syncs that file, renames it over
 * COMPANY.zip, and deletes it on any failure. run_import reads the archive twice with one
 * ExportReader: first with the visitor's default sinks, to check everything and count, then inside
 * a write transaction whose visitor feeds a BatchedCopy, committed once at the end.
 */
#include "export/export_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "backup/batched_copy.h"
#include "backup/sealed_file.h"
#include "export/export_reader.h"
#include "export/export_writer.h"
#include "export/messages.h"
#include "import/import_job.h"

namespace rezevo::open_export {
namespace {

// A file only this process's user can read, closed when it goes.
class PrivateFile {
 public:
  // With mode 0600 only the owner can read the file, and O_TRUNC empties any existing file of that
  // name first.
  explicit PrivateFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
    if (fd_ < 0) throw std::runtime_error("cannot make the export file " + path.string());
  }
  ~PrivateFile() { ::close(fd_); }
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  void write(std::string_view bytes) {
    // write may take fewer bytes than asked, so the loop goes on until every byte is written.
    while (!bytes.empty()) {
      const auto wrote = ::write(fd_, bytes.data(), bytes.size());
      if (wrote < 0) throw std::runtime_error("cannot write the export file");
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
  }
  // The file is synced before the rename so its contents reach the disk first.
  void sync() {
    if (::fsync(fd_) != 0) throw std::runtime_error("cannot write the export file");
  }

 private:
  int fd_;
};

}  // namespace

std::filesystem::path export_file(const std::filesystem::path& data_dir,
                                  const std::string& company_id) {
  return data_dir / "exports" / (company_id + ".zip");
}

std::int64_t run_export(store::Store& store, const std::string& company_id,
                        const std::filesystem::path& data_dir, const backup::StageReport& stage) {
  stage("write");
  const auto path = export_file(data_dir, company_id);
  std::filesystem::create_directories(path.parent_path());
  // owner_all replaces the folder's permissions with read, write and search for the owner only.
  std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all);
  auto part = path;
  part += ".part";
  std::int64_t rows = 0;
  try {
    PrivateFile file(part);
    rows = write_export(store, company_id, [&](std::string_view bytes) { file.write(bytes); });
    file.sync();
  } catch (...) {
    // Any failure, including one thrown inside write_export, removes the part file and rethrows,
    // so the earlier export stays in place.
    std::filesystem::remove(part);
    throw;
  }
  // A download of the earlier file still open keeps reading it whole.
  std::filesystem::rename(part, path);
  return rows;
}

std::int64_t run_import(store::Store& store, const std::string& company_id, const std::string& zip,
                        const backup::StageReport& stage) {
  stage("check");
  const ExportReader file(zip);
  // person_known consults this set of the company's person ids, so records naming anyone else are
  // left out.
  std::set<std::string> people;
  for (const auto& p : store.people().list(company_id)) people.insert(p.id);
  ExportVisitor visitor;
  visitor.person_known = [&](const std::string& id) { return people.contains(id); };
  // This pass uses the visitor's default record and ledger sinks, which do nothing, so a refusal
  // here happens before any transaction is opened.
  const auto counts = file.read(visitor);

  stage("replace");
  const auto tx = store.sync_records().write(company_id);
  // A company that is not empty is refused before anything is cleared.
  if (!import::import_available(*tx)) throw backup::BackupError(msg::kNotEmpty);
  auto& copy = tx->company_copy();
  // What the company started with (its services, payment methods, settings) gives way to the
  // export's.
  copy.clear();
  backup::BatchedCopy batch(*tx);
  visitor.record = [&](store::CopiedRecord&& r) { batch.record(std::move(r)); };
  visitor.ledger = [&](store::LedgerEntry&& e) { batch.ledger(std::move(e)); };
  // Read again rather than held: memory stays the size of one page, however large the file.
  file.read(visitor);
  batch.finish();
  tx->commit();
  // counts.records comes from the first pass and counts every data row read, including records
  // left out for naming an unknown person.
  return counts.records;
}

}  // namespace rezevo::open_export
