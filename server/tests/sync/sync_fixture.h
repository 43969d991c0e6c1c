// Test support for the sync protocol: one real server per test suite, a fresh company per
// test (its admin signed in, staff added on request), and push and pull as a device sends them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {

struct Person {
  std::string id;
  std::string token;
};

// A change as a device sends it, with a fresh op_id.
nlohmann::json upsert(const std::string& entity, const std::string& uuid,
                      const nlohmann::json& patch);
nlohmann::json remove(const std::string& entity, const std::string& uuid);

class SyncTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  Api& api() { return *api_; }

  // Signs in as a new staff member (or admin) of the test's company.
  Person add_person(const std::string& role = "worker");

  // POST /sync/push; the results, or fails the test.
  nlohmann::json push(const Person& who, const nlohmann::json& ops);
  // The single result of one op.
  nlohmann::json push1(const Person& who, const nlohmann::json& op) {
    return push(who, nlohmann::json::array({op}))[0];
  }
  // GET /sync/pull; `walk` adds its walk_since and walk_seq parameters ("&walk_since=...").
  Reply pull(const Person& who, std::int64_t since, std::int64_t epoch, int limit = 2000,
             const std::string& walk = "");
  // Every record the person may see now, as a fresh device pulls it: "entity|uuid" to data.
  nlohmann::json copy(const Person& who);

  Person admin_;
  static inline std::unique_ptr<TempDir> dirs_;
  static inline std::unique_ptr<ServerProcess> server_;
  static inline std::unique_ptr<Api> api_;
  static inline int companies_ = 0;
};

}  // namespace rezevo::test
