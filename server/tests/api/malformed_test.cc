// Requests no client should send: each is refused cleanly and the process
// keeps serving.
#include <gtest/gtest.h>

#include <vector>

#include "support/accounts.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

// Sends requests that are each broken in one way (body, encoding, size, route, method or
// authorization). Each must get the exact status, a JSON object with a detail field, and a live
// /healthz afterwards. The second test fills ids and query values with percent-encoded NUL or
// invalid UTF-8 on routes that look records up. It expects 404 for path ids and 400 for query
// values, then searches the server log for database error text. Each test signs up its own company
// first, so authorized routes reach their handlers.
TEST(Malformed, RequestsAreRefusedCleanlyAndTheServerKeepsServing) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  const auto admin = sign_up(api, "Acme Windows", "ann@example.com");
  const httplib::Headers json_type = {{"Content-Type", "application/json"}};
  const httplib::Headers authed = {{"Content-Type", "application/json"},
                                   {"Authorization", "Bearer " + admin.token}};

  struct Case {
    std::string what;
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
    int status;
  };
  // Status classes: 400 for a body that is not a JSON object, 422 for an object with missing or
  // wrongly typed fields (an empty body counts here), and 413 for 2 << 20, which is 2,097,152
  // spaces. Routing failures get 404 and 405, just as for valid requests.
  const Case cases[] = {
      {"cut-off JSON", "POST", "/auth/login", R"({"email": "a@b.c", "pass)", json_type, 400},
      {"not JSON at all", "POST", "/auth/login", "email=a@b.c&password=x", json_type, 400},
      {"a list, not an object", "POST", "/auth/login", R"(["a@b.c"])", json_type, 400},
      {"a bare string", "POST", "/auth/register-company", R"("hello")", json_type, 400},
      {"wrong types", "POST", "/auth/login", R"({"email": ["a"], "password": {}})", json_type, 422},
      {"missing fields", "POST", "/auth/login", "{}", json_type, 422},
      {"no body", "POST", "/auth/verify-email", "", json_type, 422},
      {"invalid UTF-8", "POST", "/users", "{\"name\": \"\xff\xfe\", \"email\": 1}", authed, 400},
      {"deeply nested", "POST", "/auth/login", std::string(100000, '['), json_type, 400},
      {"oversized body", "POST", "/auth/login", std::string(2 << 20, ' '), json_type, 413},
      {"unknown route", "GET", "/auth/nothing-here", "", {}, 404},
      {"wrong method", "GET", "/auth/login", "", {}, 405},
      {"wrong method on a parameter route", "POST", "/users/123", "{}", authed, 405},
      {"bad authorization scheme", "GET", "/me", "", {{"Authorization", "Basic YTpi"}}, 401},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = api.send(c.method, c.path, c.body, c.headers);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    // ASSERT ends the loop at the first reply that is not an object, since the next check reads a
    // field from it.
    ASSERT_TRUE(reply.json.is_object()) << reply.body;
    EXPECT_TRUE(reply.json.contains("detail"));
    // Health is checked after every case, so a crash is tied to the case that caused it.
    EXPECT_EQ(api.get("/healthz").status, 200);
  }
  // Nothing above created anything.
  EXPECT_EQ(api.get("/users", admin.token).json.size(), 1u);
}

// No record's id holds a NUL or broken UTF-8; PostgreSQL could not even compare one, and its
// error must reach neither the answer nor the log.
TEST(Malformed, IdsNoRecordCanHaveAreNotFound) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  const auto admin = sign_up(api, "Acme Windows", "ann@example.com");
  const httplib::Headers authed = {{"Authorization", "Bearer " + admin.token}};
  struct Case {
    std::string method;
    std::string path;
    int status;
  };
  std::vector<Case> cases;
  // Each id, once percent-decoded, holds a NUL or bytes that are not valid UTF-8.
  for (const std::string id : {"a%00b", "%00", "%ff", "ok%c3%28", "%ed%a0%80"}) {
    cases.push_back({"PATCH", "/users/" + id, 404});
    cases.push_back({"POST", "/worksheets/" + id + "/sign-off", 404});
    cases.push_back({"PUT", "/worksheets/" + id + "/users", 404});
    cases.push_back({"GET", "/worksheets/" + id + "/people", 404});
    cases.push_back({"GET", "/worksheets/" + id + "/owed", 404});
    cases.push_back({"GET", "/payment-methods/" + id + "/usage", 404});
    cases.push_back({"GET", "/customers/" + id + "/ledger", 404});
    // A bad value in a query string gets 400 rather than the 404 given for a bad path id.
    cases.push_back({"GET", "/customers/c1/ledger?job=" + id, 400});
    cases.push_back({"GET", "/worksheets/w1/owed?date=" + id, 400});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    // Non-GET requests carry an empty JSON object, so the body itself is well-formed and only the
    // id is at fault.
    const auto reply = api.send(c.method, c.path, c.method == "GET" ? "" : "{}", authed);
    EXPECT_EQ(reply.status, c.status) << reply.body;
  }
  EXPECT_EQ(api.get("/healthz").status, 200);
  const auto log = server.log();
  // None of these database error texts may appear in the log.
  for (const char* leak : {"store error", "invalid byte sequence", "ERROR:"})
    EXPECT_EQ(log.find(leak), std::string::npos) << log;
}

}  // namespace
}  // namespace rezevo::test
