// Reading an open export back: the manifest first (is this an export, of a format we know),
// then each record file in an order where references point back, then the carried-over
// ledger. Every cell is checked against the rules a device's change meets, every reference
// must name a row read before it, and a refusal names the file, row and column. The archive is
// hostile input: see import/zip_archive.h and the limits below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "import/zip_archive.h"
#include "store/company_copy.h"

namespace rezevo::open_export {

// The most an archive may unpack to, and the most rows it may hold.
inline constexpr std::size_t kMaxUnpacked = 512u << 20;
inline constexpr std::int64_t kMaxRows = 3'000'000;

struct ExportCounts {
  std::int64_t customers = 0;
  std::int64_t jobs = 0;
  std::int64_t rounds = 0;
  std::int64_t records = 0;  // records and ledger rows taken
};

struct ExportVisitor {
  std::function<void(store::CopiedRecord&&)> record = [](store::CopiedRecord&&) {};
  std::function<void(store::LedgerEntry&&)> ledger = [](store::LedgerEntry&&) {};
  // Whether the person is one of the importing company's; records that give a right to anyone
  // else (worksheet holders, staff permissions) are left out.
  std::function<bool(const std::string&)> person_known = [](const std::string&) { return true; };
};

class ExportReader {
 public:
  // Opens the archive and checks its manifest; throws backup::BackupError.
  explicit ExportReader(std::string_view zip);

  // Reads and checks every file, handing each record and ledger row to the visitor; throws
  // backup::BackupError.
  ExportCounts read(const ExportVisitor& visitor) const;

 private:
  import::ZipArchive archive_;
};

}  // namespace rezevo::open_export
