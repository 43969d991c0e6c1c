// The self-update's plain C++ steps: versions, minisign signatures, the feed document, which
// package addresses are acceptable, unpacking and installing a package.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "update/feed.h"
#include "update/install.h"
#include "update/package.h"
#include "update/semver.h"
#include "update/signature.h"
#include "update/updater.h"
#include "update_fixtures.h"

namespace rezevo::update {
namespace {

namespace fs = std::filesystem;

// Parses a version the test expects to be valid. On failure it records the error and returns a
// default Version, so the comparisons can go on.
Version v(const char* text) {
  auto parsed = parse_version(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Version{});
}

TEST(Semver, ReadsOnlySemanticVersions) {
  for (const char* good : {"1.0.2", "0.0.0", "10.20.30", "1.0.0-alpha.1", "1.0.0+build.7",
                           "1.0.0-rc.1+exp.sha.5114f85"}) {
    EXPECT_TRUE(parse_version(good)) << good;
  }
  // Refused: too few or too many parts, a prefix, a leading zero in a number or a numeric
  // pre-release part, and an empty pre-release or build. Also refused: an empty part, a letter
  // part, leading or inner space, and a number too large to hold.
  for (const char* bad :
       {"", "1", "1.0", "v1.0.2", "1.0.2.3", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0+", "1..0",
        "1.0.x", " 1.0.0", "1.0.0-a b", "99999999999999999999.0.0"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

TEST(Semver, OrdersByPrecedence) {
  // Each is lower than the next (the order of semver.org's own example, and more).
  const char* ascending[] = {"0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                             "1.0.0",      "1.0.2",        "1.0.10",        "1.2.0",
                             "2.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(v(ascending[i]), v(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
  }
  // Build metadata is ignored in comparison, so two builds of 1.0.2 are equal.
  EXPECT_EQ(v("1.0.2+build.1"), v("1.0.2+build.2"));
}

TEST(Signature, ReadsTheCompiledInKeyForm) {
  // The test pins the compiled-in key text at 152 characters.
  EXPECT_EQ(std::string_view(kKeyA).size(), 152u);
  EXPECT_TRUE(read_public_key(kKeyA));
  EXPECT_FALSE(read_public_key(""));
  EXPECT_FALSE(read_public_key("not base64!"));
  EXPECT_FALSE(read_public_key("dW50cnVzdGVkIGNvbW1lbnQ6IHgK"));  // one comment line only
}

TEST(Signature, AcceptsOnlyTheKeysHashedSignatureOfTheseBytes) {
  const auto key = *read_public_key(kKeyA);
  // The trusted comment comes back without its "trusted comment: " prefix and without the line
  // end.
  const auto good = verify_signature(key, kGoodSignature, kSignedBytes);
  ASSERT_TRUE(good.ok) << good.refusal;
  EXPECT_EQ(good.trusted_comment, "version:1.0.3\tplatform:linux-x86_64\tfile:data");

  std::string flipped = kSignedBytes;
  // Flipping the low bit of the fifth byte changes the data while the signature stays the same, so
  // verification must fail.
  flipped[4] ^= 0x01;
  std::string changed_comment = kGoodSignature;
  // Changing the version inside the trusted comment must be reported apart from a data mismatch,
  // since minisign signs the comment separately.
  changed_comment.replace(changed_comment.find("1.0.3"), 5, "9.9.9");
  const struct {
    const char* what;
    std::string signature;
    std::string bytes;
    const char* refusal;
  } refused[] = {
      {"one flipped byte", kGoodSignature, flipped, "The package does not match its signature."},
      {"another key", kOtherKeySignature, kSignedBytes, "The package was signed with another key."},
      {"legacy form", kLegacySignature, kSignedBytes, "The signature is not of the hashed kind."},
      {"changed trusted comment", changed_comment, kSignedBytes,
       "The signature's trusted comment was changed."},
      {"no signature", "", kSignedBytes, "The signature is not a minisign signature."},
      {"garbage", "a\nb\nc\nd\n", kSignedBytes, "The signature is not a minisign signature."},
  };
  // Each refusal names its own cause: data mismatch, another key, the legacy unhashed form, an
  // altered comment, or text that is not a minisign signature.
  for (const auto& r : refused) {
    const auto result = verify_signature(key, r.signature, r.bytes);
    EXPECT_FALSE(result.ok) << r.what;
    EXPECT_EQ(result.refusal, r.refusal) << r.what;
  }
  // Key B's own signature holds for key B, not for key A.
  EXPECT_TRUE(verify_signature(*read_public_key(kKeyB), kOtherKeySignature, kSignedBytes).ok);
}

TEST(Feed, OffersOnlyANewerVersionWithAPackageForThisPlatform) {
  const auto running = v("1.0.2");
  const auto top = R"({"version":"1.0.3","notes":"n","pub_date":"2026-12-15T10:00:00Z",
                       "url":"U","signature":"S"})";
  // The offer carries version, notes, url and signature from the top-level fields.
  const auto offer = read_feed(top, "linux-x86_64", running).offer;
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->version, "1.0.3");
  EXPECT_EQ(offer->notes, "n");
  EXPECT_EQ(offer->url, "U");
  EXPECT_EQ(offer->signature, "S");

  // The platform's own entry wins over the top-level fields.
  const auto both = R"({"version":"1.0.3","url":"U","signature":"S",
      "platforms":{"linux-x86_64":{"url":"P","signature":"Q"},"darwin-aarch64":{"url":"D"}}})";
  // The platform entry's url replaces the top-level one.
  EXPECT_EQ(read_feed(both, "linux-x86_64", running).offer->url, "P");

  // Versions not above the running one give neither offer nor error. A malformed version, a
  // missing url or signature, platforms lacking this one, non-object JSON and broken JSON give no
  // offer and an error.
  const struct {
    const char* feed;
    bool error;
  } none[] = {
      {R"({"version":"1.0.2","url":"U","signature":"S"})", false},  // the running version
      {R"({"version":"1.0.1","url":"U","signature":"S"})", false},
      {R"({"version":"1.0.2-rc.1","url":"U","signature":"S"})", false},  // before 1.0.2
      {R"({"version":"v1.0.3","url":"U","signature":"S"})", true},
      {R"({"version":"1.0.3"})", true},
      {R"({"version":"1.0.3","platforms":{"darwin-aarch64":{"url":"D","signature":"S"}}})", true},
      {"[1,2]", true},
      {"{not json", true},
  };
  for (const auto& n : none) {
    const auto reading = read_feed(n.feed, "linux-x86_64", running);
    EXPECT_FALSE(reading.offer) << n.feed;
    EXPECT_EQ(reading.error.empty(), !n.error) << n.feed;
  }
}

TEST(Feed, AcceptsPackagesOnlyFromTheUpdatesFolderOfTheOrigin) {
  const std::string origin = "https://rezevo.example.com";
  EXPECT_TRUE(
      package_url_allowed(origin + "/updates/orvella-rezevo-1.0.3-linux-x86_64.tar.gz", origin));
  // Refused: another host, a host that merely begins with the origin's, a file outside /updates/,
  // "..", plain or percent-encoded, and a subfolder. Also refused: a hidden name, a query, an
  // empty name, and plain http.
  for (const char* bad :
       {"https://evil.example.com/updates/p.tar.gz",
        "https://rezevo.example.com.evil.net/updates/p.tar.gz",
        "https://rezevo.example.com/p.tar.gz", "https://rezevo.example.com/updates/../p.tar.gz",
        "https://rezevo.example.com/updates/..%2Fp.tar.gz",
        "https://rezevo.example.com/updates/sub/p.tar.gz",
        "https://rezevo.example.com/updates/.hidden",
        "https://rezevo.example.com/updates/p.tar.gz?x=1", "https://rezevo.example.com/updates/",
        "http://rezevo.example.com/updates/p"}) {
    EXPECT_FALSE(package_url_allowed(bad, origin)) << bad;
  }
  // The feed address is the origin, /updates/, the platform and .json.
  EXPECT_EQ(feed_url(origin, "linux-x86_64"), origin + "/updates/linux-x86_64.json");
}

// A scratch folder holding a tree to pack and the installed tree.
class Packages : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's to make a unique folder; the installed tree starts as version 1.0.2
  // with "old program".
  Packages() {
    char name[] = "/tmp/rezevo-update-test-XXXXXX";
    root_ = ::mkdtemp(name);
    tree_ = root_ / "opt" / "orvella-rezevo";
    make_tree(tree_, "1.0.2", "old program");
  }
  ~Packages() override { fs::remove_all(root_); }

  static void write(const fs::path& file, const std::string& text, fs::perms perms) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::permissions(file, perms);
  }

  // A tree holds the program, a desktop entry and the rezevo-package marker with version and
  // platform lines; installed_tree looks for that marker.
  static void make_tree(const fs::path& tree, const std::string& version,
                        const std::string& program) {
    write(tree / "bin" / "rezevo", program, fs::perms(0755));
    write(tree / "share" / "applications" / "com.orvella.rezevo.desktop", "[Desktop Entry]\n",
          fs::perms(0644));
    write(tree / "rezevo-package", "version=" + version + "\nplatform=linux-x86_64\n",
          fs::perms(0644));
  }

  // Packs `folder` under the name the archive gives it, with extra tar arguments.
  std::string pack(const std::string& folder, const std::string& tar_args = "") {
    // The system tar packs from root_/src in ustar format, so `folder` becomes the archive's top
    // entry. The paths are wrapped in single quotes for the shell.
    const auto archive = root_ / "p.tar.gz";
    const std::string command = "tar --format=ustar -C '" + (root_ / "src").string() + "' -czf '" +
                                archive.string() + "' " + tar_args + " " + folder;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(archive, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Sorted names in the installed tree's parent folder, showing what an install left beside the
  // tree.
  std::vector<std::string> beside_tree() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tree_.parent_path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  fs::path tree_;
};

TEST_F(Packages, KnowsAProgramInstalledFromAPackage) {
  // With the marker, the tree is the canonical folder above bin; without it, or for a path that
  // does not exist, there is none.
  EXPECT_EQ(installed_tree(tree_ / "bin" / "rezevo"), fs::canonical(tree_));
  fs::remove(tree_ / "rezevo-package");
  EXPECT_FALSE(installed_tree(tree_ / "bin" / "rezevo"));  // e.g. build/bin/rezevo
  EXPECT_FALSE(installed_tree(root_ / "nowhere" / "bin" / "rezevo"));
}

TEST_F(Packages, InstallsANewTreeInOneExchangeKeepingTheOldBeside) {
  make_tree(root_ / "src" / "orvella-rezevo", "1.0.3", "new program");
  // The old tree is moved to installed.previous rather than deleted.
  const auto installed = install_package(tree_, pack("orvella-rezevo"), "1.0.3", "linux-x86_64");
  ASSERT_EQ(installed.error, "");
  EXPECT_EQ(read(tree_ / "bin" / "rezevo"), "new program");
  EXPECT_EQ(fs::status(tree_ / "bin" / "rezevo").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  EXPECT_EQ(read_marker(tree_)->version, "1.0.3");
  // The old tree stays until the new program starts and clears it away.
  EXPECT_EQ(read(installed.previous / "bin" / "rezevo"), "old program");

  // Put back when the new program cannot start.
  ASSERT_TRUE(put_back(tree_, installed.previous));
  EXPECT_EQ(read(tree_ / "bin" / "rezevo"), "old program");
  // A second put_back swaps again, so the new program is back in place for the cleanup below.
  ASSERT_TRUE(put_back(tree_, installed.previous));

  // After cleanup only the tree and a lock file remain beside it.
  remove_leftovers(tree_);
  EXPECT_EQ(beside_tree(), (std::vector<std::string>{".orvella-rezevo.lock", "orvella-rezevo"}));
  EXPECT_EQ(read(tree_ / "bin" / "rezevo"), "new program");
}

TEST_F(Packages, AFaultyPackageLeavesTheTreeAsItWas) {
  make_tree(root_ / "src" / "orvella-rezevo", "1.0.3", "new program");
  make_tree(root_ / "src" / "other-name", "1.0.3", "new program");
  write(root_ / "src" / "outside", "x", fs::perms(0644));
  fs::create_symlink("/etc/passwd", root_ / "src" / "orvella-rezevo" / "link");
  const std::string link_only = "orvella-rezevo/link";
  // The transform routes the bin entries through "..", and -P keeps tar from stripping that part.
  const std::string dotdot = "--transform='s|^orvella-rezevo/bin|orvella-rezevo/../bin|' -P";

  // Each faulty archive must leave the old program in place, with only the tree and lock file
  // beside it.
  const struct {
    const char* what;
    std::string archive;
    std::string version;
    const char* error;
  } faulty[] = {
      {"not gzip", "plain bytes", "1.0.3", "The package is not a gzip-compressed archive."},
      {"another top folder", pack("other-name"), "1.0.3",
       "The package holds a path outside its folder."},
      {"a symbolic link", pack(link_only), "1.0.3",
       "The package holds something other than files and folders."},
      {"a path with ..", pack("orvella-rezevo/bin", dotdot), "1.0.3",
       "The package holds a path outside its folder."},
      {"another version inside", pack("orvella-rezevo", "--exclude=link"), "1.0.4",
       "The package holds 1.0.3 for linux-x86_64, not 1.0.4 for linux-x86_64."},
  };
  for (const auto& f : faulty) {
    const auto installed = install_package(tree_, f.archive, f.version, "linux-x86_64");
    EXPECT_EQ(installed.error, f.error) << f.what;
    EXPECT_EQ(read(tree_ / "bin" / "rezevo"), "old program") << f.what;
    EXPECT_EQ(beside_tree(), (std::vector<std::string>{".orvella-rezevo.lock", "orvella-rezevo"}))
        << f.what;
  }
}

TEST_F(Packages, DownloadsOnlyWhatTheKeySignedForThisVersion) {
  const UpdateSettings settings{"https://rezevo.example.com", kKeyA, "1.0.2", "linux-x86_64"};
  std::vector<std::string> fetched;
  // Every fetch answers 200 with the signed bytes, so only the checks in download_and_install
  // decide each outcome.
  const Fetch fetch = [&](const std::string& url, std::size_t) {
    fetched.push_back(url);
    return Answer{200, kSignedBytes, {}};
  };
  const Offer offer{"1.0.3", "", "", "https://rezevo.example.com/updates/p.tar.gz", kGoodSignature};

  auto outside = offer;
  outside.url = "https://rezevo.example.com/elsewhere/p.tar.gz";
  // An address outside the updates folder is refused before anything is fetched.
  EXPECT_EQ(download_and_install(settings, outside, tree_, fetch).error,
            "The package is not in the service's updates folder.");
  EXPECT_TRUE(fetched.empty());

  auto other_key = offer;
  other_key.signature = kOtherKeySignature;
  // Signed with key B, so it fails against the configured key A.
  EXPECT_EQ(download_and_install(settings, other_key, tree_, fetch).error,
            "The package was signed with another key.");

  // A package signed for 1.0.3 offered as 1.0.4 is an old package posing as a new one.
  auto posing = offer;
  posing.version = "1.0.4";
  EXPECT_EQ(download_and_install(settings, posing, tree_, fetch).error,
            "The package was signed for another version or platform.");

  // Signed as it should be, it reaches the unpacking (these bytes are no archive).
  EXPECT_EQ(download_and_install(settings, offer, tree_, fetch).error,
            "The package is not a gzip-compressed archive.");
  // Without a tree the install is refused with its own message.
  EXPECT_EQ(download_and_install(settings, offer, std::nullopt, fetch).error,
            "This copy of the program was not installed from a package.");
  // None of the attempts touched the installed program.
  EXPECT_EQ(read(tree_ / "bin" / "rezevo"), "old program");
}

TEST(Check, AsksTheFeedOfThisPlatformAndReadsItsAnswer) {
  const UpdateSettings settings{"https://rezevo.example.com", kKeyA, "1.0.2", "linux-x86_64"};
  std::string asked;
  Answer answer;
  const Fetch fetch = [&](const std::string& url, std::size_t) {
    asked = url;
    return answer;
  };
  // A 204 answer means no update: neither offer nor error.
  answer = {204, "", ""};
  auto check = check_for_update(settings, fetch);
  EXPECT_EQ(asked, "https://rezevo.example.com/updates/linux-x86_64.json");
  EXPECT_FALSE(check.offer);
  EXPECT_EQ(check.error, "");

  answer = {200, R"({"version":"1.0.3","url":"U","signature":"S"})", ""};
  EXPECT_EQ(check_for_update(settings, fetch).offer->version, "1.0.3");

  // A transport failure passes the fetch's error text through; any other failing status becomes a
  // message naming the number.
  answer = {0, "", "Could not connect to server"};
  EXPECT_EQ(check_for_update(settings, fetch).error, "Could not connect to server");
  answer = {404, "", ""};
  EXPECT_EQ(check_for_update(settings, fetch).error, "The update feed answered 404.");
}

}  // namespace
}  // namespace rezevo::update
