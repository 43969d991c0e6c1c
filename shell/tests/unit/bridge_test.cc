/*
 * Drives the bridge dispatcher with messages shaped as the page's script sends them: an object
 * with "op" and "args". A recording desktop stands in for dialogs, printing and secrets, and
 * replies at once. The tests check the exact error texts for malformed calls, that print jobs
 * reach the desktop only with a valid PDF, and that files are written only to a path a save dialog
 * returned. Other tests cover strict base64 decoding and the any-case file pattern. The update
 * operations run through an UpdateService whose feed, background work and restart are all stubbed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "bridge/dispatcher.h"
#include "bridge/file_pattern.h"
#include "update_fixtures.h"

namespace rezevo::bridge {
namespace {

using V = Value;

// Builds {"op": op, "args": [...]}, the shape every test message takes.
V call(std::string op, V::Array args) {
  return V{V::Object{{"op", V{std::move(op)}}, {"args", V{std::move(args)}}}};
}
V text(const char* s) {
  return V{std::string(s)};
}
// Invoke payloads as the page's script sends them.
V raw(const char* base64) {
  // A raw-byte payload is {"bytes": base64}; structured below wraps any value as {"value": ...}
  // instead, which print and file writes refuse.
  return V{V::Object{{"bytes", text(base64)}}};
}
V structured(V value) {
  return V{V::Object{{"value", std::move(value)}}};
}
const char* const kPdfSignature = "JVBERi0=";  // "%PDF-"
const char* const kPdfTooShort = "JVBERg==";   // "%PDF"

// Stands in for the windowing system; records what reached it and answers as told.
class RecordingDesktop : public platform::Desktop {
 public:
  // Each override records its input and replies synchronously, so a test's send sees the answer
  // before handle returns.
  void open_pdf_print_window(print::PdfJob job, Reply reply) override {
    jobs.push_back(std::move(job));
    reply(Result::undefined());
  }
  void print_page(Reply reply) override {
    ++page_prints;
    reply(Result::undefined());
  }
  void save_dialog(const SaveDialogRequest& request, Reply reply) override {
    dialogs.push_back(request);
    // An empty chosen stands for a cancelled dialog and answers null; otherwise the dialog answers
    // the chosen path.
    reply(chosen.empty() ? Result::null() : Result::value(chosen));
  }
  void secret_get(const std::string& key, Reply reply) override {
    // Prefixing the key lets a test see that the key reached the desktop unchanged.
    reply(Result::value("got " + key));
  }
  void secret_set(const std::string& key, const std::string& value, Reply reply) override {
    secrets.emplace_back(key, value);
    reply(Result::undefined());
  }
  void secret_remove(const std::string&, Reply reply) override { reply(Result::undefined()); }

  std::vector<print::PdfJob> jobs;
  std::vector<SaveDialogRequest> dialogs;
  std::vector<std::pair<std::string, std::string>> secrets;
  int page_prints = 0;
  std::string chosen;
};

class BridgeTest : public ::testing::Test {
 protected:
  // Each test gets its own folder named after the test, emptied first in case an earlier run left
  // it behind.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("rezevo-bridge-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Requires exactly one reply, delivered before handle returns, since answer is read right after.
  // Without a reply the result is an error with the text "none", besides the failed expectation.
  Result send(const V& message) {
    std::optional<Result> answer;
    dispatcher.handle(message, [&](Result r) {
      EXPECT_FALSE(answer.has_value()) << "answered twice";
      answer = std::move(r);
    });
    EXPECT_TRUE(answer.has_value()) << "not answered";
    return answer.value_or(Result::error("none"));
  }

  std::filesystem::path dir;
  RecordingDesktop desktop;
  // No update service is passed, so this dispatcher answers restart and the update operations as
  // not offered.
  Dispatcher dispatcher{desktop, std::filesystem::temp_directory_path()};
};

// Covers a missing message, a bare string, a call without args, an unknown op, a non-text command
// name, misspelled and wrongly cased command names, and base64 lacking padding. It also covers a
// text payload where an object is needed, file writes lacking a text or bytes, a filter without
// extensions, an ill-formed secret key and a secret without a value.
TEST_F(BridgeTest, MalformedCallsAndUnknownNamesFail) {
  const struct {
    V message;
    std::string error;
  } cases[] = {
      {V{}, "Malformed call to the shell."},
      {text("invoke"), "Malformed call to the shell."},
      {V{V::Object{{"op", text("version")}}}, "Malformed call to the shell."},
      {call("restart", {}), "The shell does not offer restart."},
      {call("invoke", {}), "The command name must be text."},
      {call("invoke", {text("print_pdfx"), raw(kPdfSignature)}), "Command print_pdfx not found"},
      {call("invoke", {text("print_pdf"), raw("JVBERi0")}), "The payload's bytes are damaged."},
      {call("invoke", {text("print_pdf"), text("%PDF-")}), "Malformed call to the shell."},
      {call("invoke", {text("Print_Page")}), "Command Print_Page not found"},
      {call("writeTextFile", {text("/tmp/x")}), "writeTextFile needs a path and a text."},
      {call("writeFile", {text("/tmp/x"), text("UEsDBA==")}), "writeFile needs a path and bytes."},
      {call("writeFile", {text("/tmp/x"), structured(text("PK"))}),
       "writeFile needs a path and bytes."},
      {call("writeFile", {text("/tmp/x"), raw("UEsDB")}), "The file's bytes are damaged."},
      {call("saveDialog", {text("a.txt"), V{V::Object{{"name", text("Text")}}}}),
       "The file filter needs a name and a list of extensions."},
      {call("secret.get", {text("bad key!")}), "The secret's key must be a short name."},
      {call("secret.set", {text("token")}), "The secret's value must be text."},
  };
  for (const auto& c : cases) {
    const Result r = send(c.message);
    EXPECT_EQ(r.kind, Result::Kind::Error) << c.error;
    EXPECT_EQ(r.text, c.error);
  }
  // None of the failing calls may have reached the desktop.
  EXPECT_TRUE(desktop.jobs.empty());
  EXPECT_EQ(desktop.page_prints, 0);
}

TEST_F(BridgeTest, PrintCommandsReachTheDesktopOnlyWithAValidPdf) {
  // Text inside a structured payload and an object with neither "bytes" nor "value" both count as
  // not sent as raw bytes.
  for (const V& payload : {structured(text("%PDF-1.7")), V{V::Object{}}}) {
    EXPECT_EQ(send(call("invoke", {text("print_pdf"), payload})).text,
              "The PDF was not sent as raw bytes.");
  }
  EXPECT_EQ(send(call("invoke", {text("print_pdf"), raw(kPdfTooShort)})).text,
            "That is not a PDF.");
  EXPECT_TRUE(desktop.jobs.empty());

  EXPECT_EQ(send(call("invoke", {text("print_pdf"), raw(kPdfSignature)})).kind,
            Result::Kind::Undefined);
  ASSERT_EQ(desktop.jobs.size(), 1u);
  // The job's file already exists when the desktop receives the job. The test removes it itself
  // because it lies outside the test's folder.
  EXPECT_TRUE(std::filesystem::exists(desktop.jobs[0].file));
  std::filesystem::remove(desktop.jobs[0].file);

  EXPECT_EQ(send(call("invoke", {text("print_page")})).kind, Result::Kind::Undefined);
  EXPECT_EQ(desktop.page_prints, 1);
}

TEST(SaveFilter, MatchesTheExtensionInAnyLetterCase) {
  // Each letter becomes a bracket pair of its lower and upper case, while digits and dots stay as
  // they are. So "sqlite3" ends in a bare 3 and "tar.gz" keeps its dot.
  for (const auto& [extension, glob] : std::vector<std::pair<std::string, std::string>>{
           {"rwBackup", "*.[rR][wW][bB][aA][cC][kK][uU][pP]"},
           {"rwbackup", "*.[rR][wW][bB][aA][cC][kK][uU][pP]"},
           {"sqlite3", "*.[sS][qQ][lL][iI][tT][eE]3"},
           {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
       }) {
    EXPECT_EQ(rezevo::bridge::any_case_glob(extension), glob) << extension;
  }
}

TEST(Base64, DecodesStrictlyOrNotAtAll) {
  const auto bytes = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  EXPECT_EQ(decode_base64(""), bytes(""));
  EXPECT_EQ(decode_base64("JVBERi0="), bytes("%PDF-"));
  EXPECT_EQ(decode_base64("JVBERg=="), bytes("%PDF"));
  EXPECT_EQ(decode_base64("AP8A/+7d"), (Bytes{0x00, 0xff, 0x00, 0xff, 0xee, 0xdd}));
  // Refused: missing padding, padding inside the text, a character outside the alphabet, a group
  // with three padding characters, data after padding, and padding followed by data in a short
  // group.
  for (const char* bad : {"JVBERi0", "JVB=Ri0=", "JV*ERi0=", "J===", "JVBERi0=JVBE", "JV=R"}) {
    EXPECT_FALSE(decode_base64(bad).has_value()) << bad;
  }
}

TEST_F(BridgeTest, VersionAndSecretsAnswer) {
  const Result version = send(call("version", {}));
  EXPECT_EQ(version.kind, Result::Kind::Text);
  // Compared literally, so this must change along with the shell's version.
  EXPECT_EQ(version.text, "1.0.2");
  EXPECT_EQ(send(call("secret.get", {text("blsync.token")})).text, "got blsync.token");
  EXPECT_EQ(send(call("secret.set", {text("blsync.token"), text("abc")})).kind,
            Result::Kind::Undefined);
  EXPECT_EQ(desktop.secrets.at(0), std::make_pair(std::string("blsync.token"), std::string("abc")));
}

TEST_F(BridgeTest, TextFilesAreWrittenOnlyWhereTheSaveDialogChose) {
  const auto target = (dir / "OrvellaOnline 2026-12-15.rwBackup").string();
  const V write = call("writeTextFile", {V{target}, text("backup text")});
  // Before any dialog the write is refused and the target is not created.
  EXPECT_EQ(send(write).text, "Only a file chosen in the save dialog can be written.");
  EXPECT_FALSE(std::filesystem::exists(target));

  // Cancelled dialog: null, and still nothing may be written.
  const V dialog =
      call("saveDialog",
           {text("OrvellaOnline.rwBackup"),
            V{V::Object{{"name", text("Backup")}, {"extensions", V{V::Array{text("rwBackup")}}}}}});
  EXPECT_EQ(send(dialog).kind, Result::Kind::Null);
  EXPECT_EQ(send(write).kind, Result::Kind::Error);

  // Once the dialog returns this path, a write to it is allowed.
  desktop.chosen = target;
  const Result chosen = send(dialog);
  EXPECT_EQ(chosen.text, target);
  // Two requests reached the desktop, the cancelled one and this one. The second carries the
  // suggested name, filter name and extensions as sent.
  ASSERT_EQ(desktop.dialogs.size(), 2u);
  EXPECT_EQ(desktop.dialogs[1].suggested_name, "OrvellaOnline.rwBackup");
  EXPECT_EQ(desktop.dialogs[1].filter_name, "Backup");
  EXPECT_EQ(desktop.dialogs[1].extensions, std::vector<std::string>{"rwBackup"});

  EXPECT_EQ(send(write).kind, Result::Kind::Undefined);
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "backup text");

  // Saving over a longer file replaces it whole, keeps its permissions and leaves nothing beside.
  ::chmod(target.c_str(), 0600);
  EXPECT_EQ(send(call("writeTextFile", {V{target}, text("new")})).kind, Result::Kind::Undefined);
  std::ifstream again(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new");
  // The 0600 mode set before the rewrite survives it.
  EXPECT_EQ(std::filesystem::status(target).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // One entry in the folder: no temporary file is left beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  // A save that cannot take the name (a folder holds it) fails and leaves both as they were.
  desktop.chosen = (dir / "folder.rwBackup").string();
  // A folder with content holds the chosen name, so the write cannot replace it. The count of two
  // below is the earlier file plus this folder, untouched.
  std::filesystem::create_directories(dir / "folder.rwBackup" / "inside");
  send(dialog);
  EXPECT_EQ(send(call("writeTextFile", {V{desktop.chosen}, text("x")})).kind, Result::Kind::Error);
  EXPECT_TRUE(std::filesystem::exists(dir / "folder.rwBackup" / "inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);

  // A chosen path that cannot be written fails with the system's reason.
  desktop.chosen = (dir / "no-folder" / "x.txt").string();
  // Each new path is first returned by the dialog, since only a chosen path may be written.
  send(dialog);
  const Result failed = send(call("writeTextFile", {V{desktop.chosen}, text("x")}));
  // The error text joins the system's message and the path.
  EXPECT_EQ(failed.text, "No such file or directory: " + desktop.chosen);
}

TEST_F(BridgeTest, BinaryFilesAreWrittenByteForByteWithinTheSizeLimit) {
  const auto target = (dir / "orvella-rezevo-export.zip").string();
  // "PK\3\4", a NUL, 0xff and a line end that must not become CR LF.
  const V zip = call("writeFile", {V{target}, raw("UEsDBAD/DQo=")});
  EXPECT_EQ(send(zip).text, "Only a file chosen in the save dialog can be written.");
  EXPECT_FALSE(std::filesystem::exists(target));

  desktop.chosen = target;
  // A dialog without a filter argument is accepted.
  send(call("saveDialog", {text("orvella-rezevo-export.zip")}));
  EXPECT_EQ(send(zip).kind, Result::Kind::Undefined);
  std::ifstream in(target, std::ios::binary);
  // The length 8 is given explicitly because the expected bytes hold a NUL.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string("PK\x03\x04\x00\xff\r\n", 8));

  // One byte over the limit is refused before it is decoded; the file stays as it was.
  std::string over((kMaxWrittenFile + 1 + 2) / 3 * 4, 'A');
  over.back() = '=';  // 64 MiB and one byte leave two bytes in the last group
  V::Object payload;
  payload.emplace_back("bytes", V{std::move(over)});
  V::Array args;
  args.push_back(V{target});
  args.push_back(V{std::move(payload)});
  // The file keeps its 8 bytes, so the refusal comes from the encoded length alone.
  const Result refused = send(call("writeFile", std::move(args)));
  EXPECT_EQ(refused.text, "The file is too large to save (at most 64 MiB).");
  EXPECT_EQ(std::filesystem::file_size(target), 8u);
}

// The update operations of a program that can update itself, with the feed answered here and
// the background work run at once.
TEST(BridgeUpdates, OnlyTheOfferedVersionInstallsAndRestartGoesToTheTreesProgram) {
  RecordingDesktop desktop;
  std::string feed = R"({"version":"1.0.3","notes":"Faster","url":"https://o/updates/p.tar.gz",
                         "signature":"S"})";
  std::vector<std::string> fetched;
  std::vector<std::filesystem::path> restarted;
  // The service's fetch answers 200 for any .json address and 404 otherwise, always with the feed
  // as body. Its runner does the background work and its completion at once. The restart hook
  // records the program path.
  update::UpdateService updates(
      {"https://o", update::kKeyA, "1.0.2", "linux-x86_64"},
      std::filesystem::path("/opt/orvella-rezevo"),
      [&](const std::string& url, std::size_t) {
        fetched.push_back(url);
        return update::Answer{url.ends_with(".json") ? 200L : 404L, feed, {}};
      },
      [](std::function<void()> work, std::function<void()> done) {
        work();
        done();
      },
      [&](const std::filesystem::path& program, const std::filesystem::path&) {
        restarted.push_back(program);
      });
  // Passing the service is what enables restart and the update operations on this dispatcher.
  Dispatcher dispatcher{desktop, std::filesystem::temp_directory_path(), &updates};
  auto send = [&](const V& message) {
    Result answer = Result::error("not answered");
    // The runner finishes synchronously, so the answer is set before handle returns.
    dispatcher.handle(message, [&](Result r) { answer = std::move(r); });
    return answer;
  };

  // Installing before any check fails, since no offer is held yet.
  EXPECT_EQ(send(call("update.install", {text("1.0.3")})).text, "No update to 1.0.3 was offered.");
  const Result found = send(call("update.check", {}));
  EXPECT_EQ(found.kind, Result::Kind::Json);
  // The page receives notes, pub_date (empty when the feed has none) and version only; the package
  // url and signature are not passed on.
  EXPECT_EQ(found.text, R"({"notes":"Faster","pub_date":"","version":"1.0.3"})");
  // A version other than the offered one is refused, and the fetched list below shows it fetched
  // nothing.
  EXPECT_EQ(send(call("update.install", {text("9.9.9")})).text, "No update to 9.9.9 was offered.");
  // The package answered 404: the install fails and may be tried again.
  EXPECT_EQ(send(call("update.install", {text("1.0.3")})).text, "The package answered 404.");
  // Exactly two fetches happened: this platform's feed and the package address the feed gave.
  EXPECT_EQ(fetched, (std::vector<std::string>{"https://o/updates/linux-x86_64.json",
                                               "https://o/updates/p.tar.gz"}));

  send(call("restart", {}));
  // Restart runs the tree's own bin/rezevo.
  EXPECT_EQ(restarted, std::vector<std::filesystem::path>{"/opt/orvella-rezevo/bin/rezevo"});

  // With the feed at the running version the check answers null.
  feed = R"({"version":"1.0.2"})";
  EXPECT_EQ(send(call("update.check", {})).kind, Result::Kind::Null);
}

}  // namespace
}  // namespace rezevo::bridge
