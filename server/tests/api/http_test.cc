// The HTTP layer as a client meets it: health, routing refusals, CORS,
// the hosted web client, connections kept open and a clean stop that
// answers the requests in flight.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

// Runs the server as a separate process for each test and talks to it over HTTP, and once over a
// raw socket. It checks the behaviour a browser or the app sees: health and config answers,
// keep-alive, JSON refusals for unknown routes and wrong methods, and which origins CORS grants.
// It also covers how the hosted client directory is served and kept closed, how Range headers are
// handled, and how the process stops. Each test starts from its own TempDir; only
// RefusesAPortAnotherServerHolds points a second process at another's port, on purpose.
TEST(Http, HealthAndConfigAnswer) {
  TempDir dirs;
  ServerProcess server(dirs, {"--signup", "closed"});
  Api api(server.port());

  const auto health = api.get("/healthz");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.json["status"], "ok");

  const auto config = api.get("/config");
  ASSERT_EQ(config.status, 200);
  // signup_open reflects the "--signup closed" flag given at start.
  EXPECT_EQ(config.json["signup_open"], false);
  EXPECT_EQ(config.json["login_needs_company"], false);
  EXPECT_EQ(config.json["mail"], true);
}

// A sync sends many requests in a row; the connection must stay open for all of them.
TEST(Http, KeepsAConnectionOpenForManyRequests) {
  TempDir dirs;
  ServerProcess server(dirs);
  httplib::Client client("127.0.0.1", server.port());
  // Keep-alive makes the client reuse one connection for all twenty requests, so a server that
  // meant to close it would say "close" in the Connection header.
  client.set_keep_alive(true);
  for (int i = 0; i < 20; ++i) {
    const auto res = client.Get("/healthz");
    ASSERT_TRUE(res) << "request " << i;
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->get_header_value("Connection"), "close") << "request " << i;
  }
}

TEST(Http, UnknownRouteAndWrongMethodAreRefusedAsJson) {
  TempDir dirs;
  ServerProcess server(dirs);
  Api api(server.port());

  const auto unknown = api.get("/no/such/thing");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.detail(), "not found");

  // DELETE on a GET-only route gets 405, and the Allow header names the methods that route does
  // accept.
  const auto wrong = api.send("DELETE", "/healthz", "");
  EXPECT_EQ(wrong.status, 405);
  EXPECT_EQ(wrong.detail(), "method not allowed");
  EXPECT_EQ(wrong.header("Allow"), "GET");
}

TEST(Http, CorsGrantsOnlyAllowedOrigins) {
  TempDir dirs;
  ServerProcess server(dirs, {"--allow-origin", "https://office.example"});
  Api api(server.port());
  const httplib::Headers preflight_of_other = {{"Origin", "https://evil.example"},
                                               {"Access-Control-Request-Method", "POST"}};

  // The first origin is granted without being passed on the command line, alongside the one given
  // with --allow-origin; each gets its own origin echoed back rather than a wildcard.
  for (const std::string origin : {"rezevo://localhost", "https://office.example"}) {
    SCOPED_TRACE(origin);
    const auto pre = api.send("OPTIONS", "/auth/login", "",
                              {{"Origin", origin},
                               {"Access-Control-Request-Method", "POST"},
                               {"Access-Control-Request-Headers", "authorization,content-type"}});
    EXPECT_EQ(pre.status, 204);
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), origin);
    // The allowed headers must name both the passphrase header and Authorization, since a browser
    // drops a request whose headers the preflight did not allow.
    EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("X-BL-Passphrase"),
              std::string::npos);
    EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    const auto actual = api.send("GET", "/config", "", {{"Origin", origin}});
    EXPECT_EQ(actual.header("Access-Control-Allow-Origin"), origin);
  }

  // An origin that is not granted gets no Allow-Origin and no 204; its plain GET is still served,
  // since CORS only makes the browser withhold the answer.
  const auto pre = api.send("OPTIONS", "/auth/login", "", preflight_of_other);
  EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), "");
  EXPECT_NE(pre.status, 204);
  const auto actual = api.send("GET", "/config", "", {{"Origin", "https://evil.example"}});
  EXPECT_EQ(actual.status, 200);
  EXPECT_EQ(actual.header("Access-Control-Allow-Origin"), "");
}

TEST(Http, HostsTheWebClientWithItsSecurityPolicy) {
  TempDir dirs;
  const auto client_dir = dirs.path() / "client";
  std::filesystem::create_directories(client_dir);
  std::ofstream(client_dir / "index.html") << "<!doctype html><title>Rezevo</title>";
  std::ofstream(client_dir / "app.js") << "console.log(1)";
  std::ofstream(dirs.path() / "secret.txt") << "outside";
  // Three links are set up: one to a file outside the client directory, one to the whole temporary
  // directory above it, and one to a file inside; only the last may be followed.
  std::filesystem::create_symlink(dirs.path() / "secret.txt", client_dir / "leak.txt");
  std::filesystem::create_directory_symlink(dirs.path(), client_dir / "up");
  std::filesystem::create_symlink(client_dir / "app.js", client_dir / "same.js");
  ServerProcess server(dirs, {"--client-dir", client_dir.string()});
  Api api(server.port());

  struct Case {
    std::string path;
    int status;
    std::string body_part;
  };
  // Paths that name no file inside the directory get index.html with 200 so client routes load;
  // this covers ".." escapes, their encoded form and links leading out. API paths such as
  // /config/nope keep a JSON 404 instead.
  const Case cases[] = {
      {"/", 200, "<title>Rezevo</title>"},
      {"/?verify=abc", 200, "<title>Rezevo</title>"},
      {"/app.js", 200, "console.log"},
      {"/some/client/page", 200, "<title>Rezevo</title>"},  // not the API: index.html
      {"/../secret.txt", 200, "<title>Rezevo</title>"},     // never leaves the directory
      {"/%2e%2e/secret.txt", 200, "<title>Rezevo</title>"},
      {"/leak.txt", 200, "<title>Rezevo</title>"},  // links leading out are not followed
      {"/up/secret.txt", 200, "<title>Rezevo</title>"},
      {"/same.js", 200, "console.log"},  // a link that stays inside is

      {"/healthz", 200, "ok"},
      {"/config/nope", 404, "not found"},  // API paths never fall back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto reply = api.get(c.path);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_NE(reply.body.find(c.body_part), std::string::npos) << reply.body;
    // Whatever the status, no case may carry the outside file's text.
    EXPECT_EQ(reply.body.find("outside"), std::string::npos);
  }
  const auto page = api.get("/");
  const auto policy = page.header("Content-Security-Policy");
  // The page's policy must confine scripts and connections to the same origin and forbid base
  // changes, framing and plugins; no https: source may widen it.
  for (const char* part : {"script-src 'self';", "connect-src 'self';", "base-uri 'none'",
                           "frame-ancestors 'none'", "object-src 'none'"})
    EXPECT_NE(policy.find(part), std::string::npos) << part << " in " << policy;
  EXPECT_EQ(policy.find("https:"), std::string::npos) << policy;
  EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
  // The policy is sent only with the HTML page, not with scripts.
  EXPECT_EQ(api.get("/app.js").header("Content-Security-Policy"), "");
}

// Many ranges in one request once made one copy of the file per range; only a single range
// of a client file is sent as a part, and JSON answers ignore ranges altogether.
TEST(Http, OnlyOneRangeOfAClientFileIsEverHonoured) {
  TempDir dirs;
  const auto client_dir = dirs.path() / "client";
  std::filesystem::create_directories(client_dir);
  std::ofstream(client_dir / "index.html") << "<!doctype html><title>Rezevo</title>";
  const std::string script(20000, 'x');
  std::ofstream(client_dir / "app.js") << script;
  ServerProcess server(dirs, {"--client-dir", client_dir.string()});
  Api api(server.port());
  const auto health = api.get("/healthz").body;

  std::string many = "bytes=0-";
  // many holds 2701 ranges, all starting at 0.
  for (int i = 0; i < 2700; ++i) many += ",0-";
  struct Case {
    std::string path;
    std::string range;
    int status;
    std::size_t body_size;
    std::string content_range;
  };
  // Worked numbers: "bytes=0-3" gives 4 bytes; "bytes=-10" gives the last 10 of 20000, reported as
  // 19990-19999/20000. Two or more ranges get the whole file with 200 and no Content-Range, and
  // /healthz ignores ranges altogether.
  const Case cases[] = {
      {"/app.js", "bytes=0-3", 206, 4, "bytes 0-3/20000"},
      {"/app.js", "bytes=-10", 206, 10, "bytes 19990-19999/20000"},
      {"/app.js", "bytes=0-3,10-20", 200, script.size(), ""},
      {"/app.js", many, 200, script.size(), ""},
      {"/healthz", "bytes=0-3", 200, health.size(), ""},
      {"/healthz", many, 200, health.size(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.range.substr(0, 20));
    const auto reply =
        api.send("GET", c.path, "", {{"Range", c.range}, {"Accept-Encoding", "identity"}});
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body.size(), c.body_size);
    EXPECT_EQ(reply.header("Content-Range"), c.content_range);
  }
}

TEST(Http, StopsCleanlyOnSigterm) {
  TempDir dirs;
  ServerProcess server(dirs);
  EXPECT_EQ(Api(server.port()).get("/healthz").status, 200);
  EXPECT_EQ(server.terminate(), 0);
  EXPECT_NE(server.log().find("stopped"), std::string::npos);
}

// A request whose body is still arriving when the stop signal comes is answered in full.
TEST(Http, FinishesARequestInFlightWhenStopped) {
  TempDir dirs;
  ServerProcess server(dirs);
  // A raw socket lets the body go out in two parts with pauses between them, which the HTTP client
  // does not allow.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  const auto send_text = [fd](const std::string& text) {
    ASSERT_EQ(send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  };
  const std::string body = R"({"email":"nobody@example.com","password":"not the password"})";
  // Headers and only the first 10 bytes of the body go first; Content-Length tells the server that
  // more is coming.
  send_text(
      "POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // The stop signal arrives while the server is still waiting for the rest of the body, and the
  // remaining bytes follow 300 ms later.
  server.send_stop_signal();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  send_text(body.substr(10));

  std::string answer;
  char chunk[4096];
  // Reads until recv returns 0 or less, so the loop ends once the server has closed the
  // connection.
  for (ssize_t n; (n = recv(fd, chunk, sizeof(chunk), 0)) > 0;)
    answer.append(chunk, static_cast<std::size_t>(n));
  close(fd);
  // A 401 carrying the login message shows the request was handled with its whole body rather than
  // cut off.
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 401")) << answer;
  EXPECT_NE(answer.find("wrong email or password"), std::string::npos) << answer;
  EXPECT_EQ(server.terminate(), 0);
  // After terminate, nothing answers on the port, which Api reports as status 0.
  EXPECT_EQ(Api(server.port()).get("/healthz").status, 0);
}

TEST(Http, RefusesAPortAnotherServerHolds) {
  TempDir dirs;
  ServerProcess first(dirs);
  TempDir other;
  // The second process gets its own TempDir so only the port clashes; it must exit with 1 and
  // leave the first server answering.
  const auto second =
      run_server_command(other, {"--listen", "127.0.0.1:" + std::to_string(first.port())});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_NE(second.err.find("cannot listen on"), std::string::npos) << second.err;
  EXPECT_EQ(Api(first.port()).get("/healthz").status, 200);
}

TEST(Http, AdministrativeCommandsRefuseUnknownNames) {
  TempDir dirs;
  const auto result = run_server_command(dirs, {"seed-everything"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("unknown command"), std::string::npos);
  // --help exits 0, while an unknown command or an invalid --signup value exits 2, like the usage
  // errors of the other commands.
  EXPECT_EQ(run_server_command(dirs, {"--help"}).exit_code, 0);
  EXPECT_EQ(run_server_command(dirs, {"--signup", "maybe"}).exit_code, 2);
}

}  // namespace
}  // namespace rezevo::test
