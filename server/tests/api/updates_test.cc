// The update feed as the desktop program meets it: the feed document, 204 when there is none,
// packages with their content types, and nothing outside the updates folder.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "support/server_process.h"

namespace rezevo::test {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class UpdatesFeed : public ::testing::Test {
 protected:
  UpdatesFeed() {
    write(updates / "linux-x86_64.json", R"({"version":"1.0.3"})");
    package = std::string("\x1f\x8b", 2) + std::string(300'000, 'p');  // larger than one chunk
    write(updates / "orvella-rezevo-1.0.3-linux-x86_64.tar.gz", package);
    write(updates / "orvella-rezevo-1.0.3-linux-x86_64.tar.gz.minisig", "untrusted comment: x\n");
    write(updates / ".hidden", "hidden");
    write(dirs.path() / "secret.txt", "outside");
    fs::create_symlink(dirs.path() / "secret.txt", updates / "link.json");
  }

  httplib::Result get(const std::string& path) {
    httplib::Client client("127.0.0.1", server.port());
    return client.Get(path);
  }

  TempDir dirs;
  fs::path updates = dirs.path() / "updates";
  std::string package;
  ServerProcess server{dirs, {"--updates-dir", (dirs.path() / "updates").string()}};
};

TEST_F(UpdatesFeed, ServesTheFeedAndThePackageWithTheirTypes) {
  const auto feed = get("/updates/linux-x86_64.json");
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->status, 200);
  EXPECT_EQ(feed->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(feed->body, R"({"version":"1.0.3"})");

  const struct {
    const char* path;
    const char* type;
  } files[] = {
      {"/updates/orvella-rezevo-1.0.3-linux-x86_64.tar.gz", "application/gzip"},
      {"/updates/orvella-rezevo-1.0.3-linux-x86_64.tar.gz.minisig", "text/plain; charset=utf-8"},
  };
  for (const auto& f : files) {
    const auto res = get(f.path);
    ASSERT_TRUE(res) << f.path;
    EXPECT_EQ(res->status, 200) << f.path;
    EXPECT_EQ(res->get_header_value("Content-Type"), f.type) << f.path;
  }
  EXPECT_EQ(get(files[0].path)->body, package);
}

TEST_F(UpdatesFeed, NoFeedForAPlatformIsNoContent) {
  const auto res = get("/updates/linux-aarch64.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 204);
  EXPECT_TRUE(res->body.empty());
}

TEST_F(UpdatesFeed, NothingOutsideTheFolderIsReachable) {
  for (const char* path :
       {"/updates/../secret.txt", "/updates/..%2Fsecret.txt", "/updates/%2E%2E/secret.txt",
        "/updates/.hidden", "/updates/link.json", "/updates/missing.tar.gz",
        "/updates/sub/linux-x86_64.json", "/updates/%2e%2e%2fsecret.txt"}) {
    const auto res = get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_TRUE(res->status == 404 || res->status == 400) << path << " answered " << res->status;
    EXPECT_EQ(res->body.find("outside"), std::string::npos) << path;
  }
}

TEST(UpdatesFeedWithoutFolder, EveryFeedIsNoContent) {
  TempDir dirs;
  ServerProcess server(dirs);
  httplib::Client client("127.0.0.1", server.port());
  EXPECT_EQ(client.Get("/updates/linux-x86_64.json")->status, 204);
  EXPECT_EQ(client.Get("/updates/orvella-rezevo-1.0.3-linux-x86_64.tar.gz")->status, 404);
}

}  // namespace
}  // namespace rezevo::test
