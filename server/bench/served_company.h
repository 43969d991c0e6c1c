// A generated company behind the real server, signed in as its admin: what the whole-company
// benchmarks use to measure the server process itself (its peak memory over a job).
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "support/accounts.h"
#include "support/api_client.h"
#include "support/server_process.h"
#include "sync/demo.h"

namespace rezevo::bench {

inline constexpr const char* kServedCompanyName = "Memory Rounds";

// The server's peak memory after a whole-company job, and the size of the file it made or read.
struct Peak {
  long kib;
  std::size_t file_bytes;
};

// Reports how the peak grew from a company of `size` records to one of `4 * size`, and misses a
// target when it grew by more than `allowed_kib`.
void check_memory_flat(std::int64_t size, const Peak& small, const Peak& large, long allowed_kib);

class ServedCompany {
 public:
  // A company of exactly `size` records and ledger rows on SQLite, one customer per 100 rows.
  explicit ServedCompany(std::int64_t size);

  // The server's peak resident memory so far, in KiB.
  long peak_kib() const;
  const std::string& token() const { return session_.token; }
  test::Api& api() { return api_; }

  // Follows a background job to its end; no answer or a busy one is asked again, as the client
  // does. Answers the job's last state.
  nlohmann::json wait_for_job(const std::string& job);

 private:
  test::TempDir dirs_;
  sync::DemoCompany made_;
  test::ServerProcess server_;
  test::Api api_;
  test::Session session_;
};

}  // namespace rezevo::bench
