/*
 * Checks the compiled asset table against the client's source files. It checks that the table
 * holds exactly the expected paths and that each entry decompresses and is served byte for byte as
 * its source. It also checks that unknown or odd paths fall back to the index page while a query
 * string on a known file is stripped, and that content types follow the extension. Only the index
 * page may carry a content security policy, and damaged compressed data must throw rather than
 * yield bytes.
 */
#include "assets/asset_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace rezevo::assets {
namespace {

// Reads a client source file below the REZEVO_TEST_CLIENT_DIR build definition. A missing file
// records a failure and returns an empty string, so the comparisons that use it fail rather than
// crash.
std::string read_source(const std::string& path) {
  std::ifstream in(std::string(REZEVO_TEST_CLIENT_DIR) + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetTable, HoldsExactlyTheClientFiles) {
  const std::set<std::string> expected{"/index.html",
                                       "/config.js",
                                       "/theme.js",
                                       "/i18n-data.js",
                                       "/i18n.js",
                                       "/duerules.js",
                                       "/bldata.js",
                                       "/forms.js",
                                       "/admin.js",
                                       "/app.js",
                                       "/style.css",
                                       "/extra.css",
                                       "/sw.js",
                                       "/icon.svg",
                                       "/manifest.webmanifest",
                                       "/icon-192.png",
                                       "/icon-512.png",
                                       "/logo-mark.png",
                                       "/icon-maskable-512.png",
                                       "/apple-touch-icon.png",
                                       "/wordmark.png"};
  std::set<std::string> paths;
  for (const auto& entry : entries()) paths.insert(entry.path);
  // The count catches duplicate paths, which the set comparison alone would hide: 21 entries and
  // 21 distinct paths mean none repeat.
  EXPECT_EQ(entries().size(), 21u);
  EXPECT_EQ(paths, expected);
}

TEST(AssetTable, EveryEntryRoundTripsToItsSourceFile) {
  for (const auto& entry : entries()) {
    const std::string original = read_source(entry.path);
    // The bound allows a few bytes over the raw size, so a file that does not shrink still passes,
    // but an entry much larger than its source fails.
    EXPECT_LT(entry.compressed_size, original.size() + 16) << entry.path;
    EXPECT_EQ(decompress(entry), original) << entry.path;
    EXPECT_EQ(serve(entry.path).body, original) << entry.path;
  }
}

TEST(AssetTable, UnknownPathsAnswerWithTheIndexPage) {
  const std::string index = read_source("/index.html");
  // Covers the root, a missing file, a client-side route, a path climbing with "..", the empty
  // path and the index with a query. Each must answer with the index page's path and body.
  for (const char* path : {"/", "/nope.js", "/signup", "/../index.html", "", "/index.html?x=1"}) {
    const auto answer = serve(path);
    EXPECT_EQ(answer.path, "/index.html") << path;
    EXPECT_EQ(answer.body, index) << path;
  }
  // A query on a known file is dropped and that file is served, not the fallback.
  EXPECT_EQ(serve("/app.js?v=2").path, "/app.js");
}

TEST(AssetTable, ContentTypeByExtensionAndPolicyOnHtmlOnly) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/app.js", "text/javascript; charset=utf-8"},
      {"/style.css", "text/css; charset=utf-8"},
      {"/icon.svg", "image/svg+xml"},
      {"/wordmark.png", "image/png"},
      {"/manifest.webmanifest", "application/manifest+json"},
  };
  for (const auto& c : cases) {
    const auto answer = serve(c.path);
    EXPECT_EQ(answer.content_type, c.type) << c.path;
    // True only for the index page, so every other type must come without a policy.
    EXPECT_EQ(answer.content_security_policy.has_value(), answer.path == "/index.html") << c.path;
  }
  EXPECT_EQ(*serve("/index.html").content_security_policy,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src "
            "'self' data: blob:; font-src 'self' data:; connect-src 'self' https: "
            "http://localhost:* http://127.0.0.1:* ipc: http://ipc.localhost");
}

TEST(AssetTable, DamagedDataIsAnErrorNotGarbage) {
  // Four 0xff bytes are not a valid compressed stream. The entry claims 10 bytes of output, and
  // decompress must throw instead of returning whatever it produced.
  const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  const AssetEntry damaged{"/x.js", junk, sizeof junk, 10};
  EXPECT_THROW(decompress(damaged), std::runtime_error);
}

}  // namespace
}  // namespace rezevo::assets
