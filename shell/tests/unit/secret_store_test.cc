/*
 * Tests the file-backed secret store. A value with tabs, line ends, non-ASCII bytes and quotes
 * must survive a write and a read by a second store on the same file. The file must be mode 0600,
 * and removing an absent key must still succeed. A file in a damaged form must read as empty
 * rather than fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "secrets/file_secret_store.h"

namespace rezevo::secrets {
namespace {

TEST(FileSecretStore, KeepsValuesInAFileOnlyTheUserCanRead) {
  const auto dir = std::filesystem::temp_directory_path() / "rezevo-secret-test";
  std::filesystem::remove_all(dir);
  // The store is made before its folders exist, so set must create them.
  FileSecretStore store(dir / "app" / "session-secrets");
  EXPECT_FALSE(store.get("token").has_value());

  const std::string odd = "tab\there\nnew line \xc3\xa9 \"quoted\"";
  ASSERT_TRUE(store.set("token", odd));
  ASSERT_TRUE(store.set("other", "x"));
  EXPECT_EQ(FileSecretStore(store.file()).get("token"), odd);  // a fresh reader sees it

  struct stat info {};
  ASSERT_EQ(::stat(store.file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  ASSERT_TRUE(store.remove("token"));
  EXPECT_FALSE(store.get("token").has_value());
  EXPECT_EQ(store.get("other"), "x");
  EXPECT_TRUE(store.remove("never-set"));

  // Replaces the file with a line whose value is not hex, which get must treat as damaged.
  std::ofstream(store.file()) << "other\tnot-hex\n";
  EXPECT_FALSE(store.get("other").has_value());  // damaged file reads as empty
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rezevo::secrets
