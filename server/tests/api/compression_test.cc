// Compressed answers as browsers meet them: answers made per request compressed in the
// coding the request accepts (tiny ones left as they are), and the hosted client's files
// compressed once, tagged and not sent again while unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

// Starts a server over a seeded demo company and asks for the same answer under different
// Accept-Encoding headers. It checks which coding comes back, that Vary names Accept-Encoding, and
// that the decoded body never changes. kChromium is an accept list the way a current browser sends
// it, offering several codings with no q-values. demo_admin must run before any Api is made for
// that server, because it seeds the data and then starts the server inside the caller's optional.
// The second test instead serves a client directory it writes itself, then checks ETags, 304
// answers and rebuilt files.
constexpr const char* kChromium = "gzip, deflate, br, zstd";

// The admin's token of a generated company on `server`.
std::string demo_admin(const TempDir& dirs, std::optional<ServerProcess>& server) {
  // Seeding runs before the server is emplaced, so the server opens a database that already holds
  // the company.
  const auto made =
      run_server_command(dirs, {"seed-demo", "--company", "Squeeze", "--customers", "20"});
  const auto at = made.out.find("admin: ");
  EXPECT_NE(at, std::string::npos) << made.out << made.err;
  std::string email;
  std::string password;
  // The offset 7 skips the length of "admin: "; the email and password are the next two
  // whitespace-separated words.
  std::istringstream(made.out.substr(at + 7)) >> email >> password;
  server.emplace(dirs);
  Api api(server->port());
  const auto login = api.post("/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(login.status, 200) << login.body;
  // An empty string comes back when the login reply holds no token.
  return login.json.value("token", "");
}

// Returns true when any Vary header mentions Accept-Encoding; equal_range also covers a reply that
// carries Vary more than once.
bool varies_by_coding(const Reply& reply) {
  const auto [first, last] = reply.headers.equal_range("Vary");
  for (auto it = first; it != last; ++it)
    if (it->second.find("Accept-Encoding") != std::string::npos) return true;
  return false;
}

TEST(Compression, AnswersComeInTheCodingTheRequestAccepts) {
  TempDir dirs;
  std::optional<ServerProcess> server;
  const std::string token = demo_admin(dirs, server);
  Api api(server->port());
  // A full pull over twenty customers is large enough to be worth compressing, and the size check
  // below requires more than 1024 bytes in plain form.
  const std::string pull = "/sync/pull?since=0&epoch=-1&limit=2000&schema_version=3";
  const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
  auto with = [&auth](const std::string& accept) {
    auto h = auth;
    h.emplace("Accept-Encoding", accept);
    return h;
  };
  // Asking for identity gives the uncoded reference body that every coded reply is compared with.
  const auto plain = api.send("GET", pull, "", with("identity"));
  ASSERT_EQ(plain.status, 200);
  ASSERT_GT(plain.body.size(), 1024u);
  EXPECT_EQ(plain.header("Content-Encoding"), "");

  struct Case {
    std::string accept;
    std::string coding;
  };
  // Worked choices: the browser list gets br; "br;q=0, gzip" forbids br, so gzip wins; "GZIP"
  // still matches gzip; "br;q=0.5" alone still allows br; identity or deflate alone get no coding
  // at all.
  const Case cases[] = {
      {kChromium, "br"},  {"gzip", "gzip"}, {"br;q=0, gzip", "gzip"}, {"GZIP", "gzip"},
      {"br;q=0.5", "br"}, {"identity", ""}, {"deflate", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept);
    const auto reply = api.send("GET", pull, "", with(c.accept));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Encoding"), c.coding);
    EXPECT_TRUE(varies_by_coding(reply));
    EXPECT_EQ(reply.body, plain.body);  // the client library undoes the coding
  }

  // Tiny answers and refusals are not worth compressing.
  for (const char* path : {"/healthz", "/no/such/route"}) {
    SCOPED_TRACE(path);
    const auto tiny = api.send("GET", path, "", with(kChromium));
    EXPECT_EQ(tiny.header("Content-Encoding"), "");
    EXPECT_FALSE(tiny.json.is_null()) << tiny.body;
  }
}

TEST(Compression, ClientFilesAreTaggedAndNotSentAgainWhileUnchanged) {
  TempDir dirs;
  const auto client_dir = dirs.path() / "client";
  std::filesystem::create_directories(client_dir);
  std::ofstream(client_dir / "index.html") << "<!doctype html><title>Rezevo</title>";
  std::string script;
  // Eight hundred near-identical lines make app.js large and repetitive enough to compress, while
  // index.html stays small enough to be sent as it is.
  for (int i = 0; i < 800; ++i) script += "console.log('line " + std::to_string(i) + "');\n";
  std::ofstream(client_dir / "app.js") << script;
  ServerProcess server(dirs, {"--client-dir", client_dir.string()});
  Api api(server.port());

  const auto br = api.send("GET", "/app.js", "", {{"Accept-Encoding", kChromium}});
  ASSERT_EQ(br.status, 200);
  EXPECT_EQ(br.body, script);
  EXPECT_EQ(br.header("Content-Encoding"), "br");
  // no-cache lets the browser keep the file but makes it revalidate with the tag on every use.
  EXPECT_EQ(br.header("Cache-Control"), "no-cache");
  const std::string tag = br.header("ETag");
  ASSERT_FALSE(tag.empty());

  const auto gzip = api.send("GET", "/app.js", "", {{"Accept-Encoding", "gzip"}});
  EXPECT_EQ(gzip.body, script);
  EXPECT_EQ(gzip.header("Content-Encoding"), "gzip");
  EXPECT_NE(gzip.header("ETag"), tag) << "each coding is its own representation";

  // Offering back the br tag under the same accept list gets 304 with an empty body and the same
  // tag.
  const auto again =
      api.send("GET", "/app.js", "", {{"Accept-Encoding", kChromium}, {"If-None-Match", tag}});
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(again.body, "");
  EXPECT_EQ(again.header("ETag"), tag);

  // A rebuilt file is a new version: a new tag and the new content.
  script += "console.log('rebuilt');\n";
  // The file is rewritten at the same path; the server must notice the new content even though the
  // old tag is offered.
  std::ofstream(client_dir / "app.js") << script;
  const auto changed =
      api.send("GET", "/app.js", "", {{"Accept-Encoding", kChromium}, {"If-None-Match", tag}});
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, script);
  EXPECT_NE(changed.header("ETag"), tag);

  // A small page is sent as it is, still tagged.
  const auto page = api.send("GET", "/", "", {{"Accept-Encoding", kChromium}});
  EXPECT_EQ(page.header("Content-Encoding"), "");
  EXPECT_FALSE(page.header("ETag").empty());
}

}  // namespace
}  // namespace rezevo::test
