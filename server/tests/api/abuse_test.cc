// The server under abuse, over real loopback connections: bodies judged by their announced
// length before any of it is read, JSON only as application/json, slow clients that cannot
// hold the server, API paths that never answer with the web client's page, and the terms and
// privacy pages. Other clients are played from other loopback addresses (127.0.0.x).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "support/accounts.h"
#include "support/raw_http.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

TEST(Abuse, JsonIsReadOnlyWhenSentAsJson) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  const std::string body = R"({"email": "ann@example.com", "password": "wrong password"})";
  struct Case {
    std::string type;
    int status;
  };
  // A page of any site can post the "simple" types without asking first; JSON it cannot.
  const Case cases[] = {{"text/plain", 415},
                        {"application/x-www-form-urlencoded", 415},
                        // the HTTP library refuses a body that is not the multipart it names
                        {"multipart/form-data; boundary=x", 400},
                        {"application/jsonx", 415},
                        {"application/json", 401},
                        {"Application/JSON; charset=utf-8", 401}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto r = api.send("POST", "/auth/login", body, {{"Content-Type", c.type}});
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_TRUE(r.json.contains("detail"));
  }
}

TEST(Abuse, BodiesAreJudgedByTheirLengthBeforeTheyAreRead) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  struct Case {
    const char* what;
    std::string headers;
    int status;
  };
  const Case cases[] = {
      {"60 MB to sign in", "Content-Length: 62914560\r\n", 413},
      {"just over a route's 1 MB", "Content-Length: 1048577\r\n", 413},
      {"5 MB to a push (4 MB allowed)", "Content-Length: 5242880\r\n", 413},
      {"a chunked body of no announced length", "Transfer-Encoding: chunked\r\n", 411},
      {"a length that is not a number", "Content-Length: 12abc\r\n", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path =
        std::string(c.what).find("push") != std::string::npos ? "/sync/push" : "/auth/login";
    RawConnection conn(server.port());
    // Only the headers go out: the answer must come without the body.
    ASSERT_TRUE(conn.send("POST " + path +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                          c.headers + "\r\n"));
    const auto answer = conn.read_all(10s);
    EXPECT_EQ(status_of(answer), c.status) << answer;
    EXPECT_NE(answer.find("\"detail\""), std::string::npos) << answer;
  }
  Api api(server.port());
  EXPECT_EQ(api.get("/healthz").status, 200);
}

TEST(Abuse, SlowClientsCannotHoldTheServer) {
  TempDir dirs;
  // A small pool and short times, so a handful of connections for a few seconds shows it.
  ServerProcess server(
      dirs, {"--threads", "4", "--connections-per-client", "2", "--request-seconds", "3"},
      /*with_mail=*/false);
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
  std::vector<std::unique_ptr<RawConnection>> slow;
  const auto open_slow = [&](const char* client) {
    slow.push_back(std::make_unique<RawConnection>(server.port(), client));
    return slow.back()->send(request.substr(0, 5));
  };
  // A client holding its share is turned away at once.
  ASSERT_TRUE(open_slow("127.0.0.3"));
  ASSERT_TRUE(open_slow("127.0.0.3"));
  std::this_thread::sleep_for(1s);  // both taken up by idle workers
  RawConnection third(server.port(), "127.0.0.3");
  EXPECT_EQ(status_of(third.read_all(5s)), 429);
  // Two more clients the same: now more slow connections than the pool has threads.
  for (const char* client : {"127.0.0.4", "127.0.0.4", "127.0.0.5", "127.0.0.5"})
    ASSERT_TRUE(open_slow(client));

  // Meanwhile, another client is answered.
  RawConnection healthy(server.port(), "127.0.0.2");
  ASSERT_TRUE(
      healthy.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(status_of(healthy.read_all(10s)), 200);

  // Trickling a byte a second does not keep a connection: the whole request must arrive in
  // its time, whatever each read waits.
  int closed = 0;
  for (int second = 0; second < 8 && closed < static_cast<int>(slow.size()); ++second) {
    closed = 0;
    for (auto& conn : slow)
      if (!conn->send("a") || conn->closed_within(1ms)) ++closed;
    std::this_thread::sleep_for(1s);
  }
  EXPECT_EQ(closed, static_cast<int>(slow.size()));
}

// Six clients each holding connections that trickle their requests cannot keep a seventh from
// being answered: each client may have only a few requests arriving at once, well under the
// pool's threads, and the rest of its connections are turned away at once.
TEST(Abuse, SixSlowClientsLeaveTheSeventhAnswered) {
  TempDir dirs;
  // Long enough for a request's headers that none is closed for its time while all connect.
  ServerProcess server(dirs, {"--request-seconds", "60"}, /*with_mail=*/false);
  std::vector<std::pair<int, std::unique_ptr<RawConnection>>> slow;
  // A byte now and then on every connection, as often as a read's time-out needs.
  auto last_trickle = std::chrono::steady_clock::now();
  const auto trickle = [&] {
    if (std::chrono::steady_clock::now() - last_trickle < 1s) return;
    for (auto& held : slow) held.second->send("x");
    last_trickle = std::chrono::steady_clock::now();
  };
  for (int client = 2; client <= 7; ++client)
    for (int i = 0; i < 22; ++i) {
      const auto address = "127.0.0." + std::to_string(client);
      slow.emplace_back(client, std::make_unique<RawConnection>(server.port(), address));
      ASSERT_TRUE(slow.back().second->send("POST /sync/push?"));
      trickle();
    }
  for (int i = 0; i < 4; ++i) {  // every slow connection taken up by a worker
    std::this_thread::sleep_for(300ms);
    trickle();
  }

  RawConnection seventh(server.port(), "127.0.0.8");
  ASSERT_TRUE(
      seventh.send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(status_of(seventh.read_all(1s)), 200);

  // Meanwhile each of the six still holds the requests it was let send.
  std::map<int, int> held;
  for (auto& [client, conn] : slow)
    if (conn->read_all(50ms).empty() && !conn->closed_within(1ms)) ++held[client];
  for (int client = 2; client <= 7; ++client) EXPECT_EQ(held[client], 8) << "127.0.0." << client;
}

// A body is waited for only when its headers show it is wanted, and then it must keep coming.
TEST(Abuse, BodiesAreWaitedForOnlyWhenWantedAndOnlyWhileTheyKeepComing) {
  TempDir dirs;
  ServerProcess server(dirs, {"--request-seconds", "2"}, /*with_mail=*/false);
  Api api(server.port());
  const auto admin = sign_up(api, "Acme Windows", "ann@example.com");
  const auto headers = [](const std::string& path, const std::string& extra) {
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: 100000\r\n" +
           extra + "\r\n";
  };
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string detail;
  };
  const Case cases[] = {
      {"no session", headers("/sync/push", ""), 401, "missing bearer token"},
      {"an ended session", headers("/sync/push", "Authorization: Bearer made-up\r\n"), 401,
       "session expired or revoked"},
      {"no such route", headers("/no/such/route", ""), 404, "not found"},
      {"a known path, another method", headers("/healthz", ""), 405, "method not allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection conn(server.port());
    ASSERT_TRUE(conn.send(c.request));
    const auto answer = conn.read_all(1s);
    EXPECT_EQ(status_of(answer), c.status) << answer;
    EXPECT_NE(answer.find(c.detail), std::string::npos) << answer;
  }

  // With a session the body is waited for, but a byte every half second is far below the rate
  // a body must keep once its grace (the request time) is over.
  RawConnection trickle(server.port());
  ASSERT_TRUE(trickle.send(headers("/sync/push", "Authorization: Bearer " + admin.token + "\r\n")));
  bool closed = false;
  for (int i = 0; i < 10 && !closed; ++i)
    closed = !trickle.send("{") || trickle.closed_within(500ms);
  EXPECT_TRUE(closed);
  EXPECT_EQ(api.get("/healthz").status, 200);
}

TEST(Abuse, ApiPathsNeverAnswerWithTheClientPage) {
  TempDir dirs;
  const auto client_dir = dirs.path() / "client";
  std::filesystem::create_directories(client_dir);
  std::ofstream(client_dir / "index.html") << "<!doctype html><title>Rezevo</title>";
  ServerProcess server(dirs, {"--client-dir", client_dir.string()}, /*with_mail=*/false);
  Api api(server.port());
  for (const char* path : {"/company/backup/nothing-here", "/company/elsewhere/job-1",
                           "/updates/nested/linux-x86_64.json", "/auth/nothing-here",
                           "/sync/nowhere", "/print/other", "/users/u1/extra"}) {
    SCOPED_TRACE(path);
    const auto r = api.get(path);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
  }
  // Page navigations still open the client.
  for (const char* path : {"/", "/?verify=abc", "/debts", "/index.html"}) {
    SCOPED_TRACE(path);
    const auto r = api.get(path);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("<title>Rezevo</title>"), std::string::npos);
  }
}

TEST(Abuse, TermsAndPrivacyPagesExistUntilAndAfterTheOperatorPublishesThem) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  for (const char* path : {"/terms", "/privacy"}) {
    SCOPED_TRACE(path);
    const auto r = api.get(path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(r.body.find("has not published"), std::string::npos) << r.body;
  }
  std::ofstream(server.data_dir() / "terms.html") << "<h1>Our terms</h1>";
  EXPECT_EQ(api.get("/terms").body, "<h1>Our terms</h1>");
  EXPECT_NE(api.get("/privacy").body.find("has not published"), std::string::npos);
}

}  // namespace
}  // namespace rezevo::test
