// The SQLite store checkpoints its log after commits itself (outside a writer's turn, see
// store/sqlite/connection.h): written far past the threshold, the log file stays bounded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "store/sqlite/sqlite_store.h"

namespace rezevo::store::sqlite {
namespace {

namespace fs = std::filesystem;

struct ScratchFolder {
  fs::path path = fs::temp_directory_path() / ("rezevo-log-" + std::to_string(::getpid()));
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

TEST(SqliteLog, IsCheckpointedWhileTheStoreIsWrittenAtLength) {
  constexpr std::uintmax_t kCheckpointBytes = 1000 * 4096;  // SQLite's threshold in its pages
  ScratchFolder folder;
  const auto database = (folder.path / "rezevo.db").string();
  SqliteStore store(database);
  ASSERT_EQ(store.accounts().create_company({"c1", "Long Writes", "long writes", 1},
                                            {"u1", "a@example.com", "A", "x", true, 1},
                                            std::nullopt, std::nullopt),
            CreateCompanyOutcome::created);
  const nlohmann::json fields = {{"name", "Customer"}, {"notes", std::string(2000, 'n')}};
  std::uintmax_t written = 0;
  for (int unit = 0; written < 4 * kCheckpointBytes; ++unit) {
    auto tx = store.sync_records().write("c1");
    for (int i = 0; i < 50; ++i, written += 2000)
      tx->put("customer", "u-" + std::to_string(unit) + "-" + std::to_string(i), fields, "u1");
    tx->commit();
  }
  EXPECT_LT(fs::file_size(database + "-wal"), 2 * kCheckpointBytes);
}

}  // namespace
}  // namespace rezevo::store::sqlite
