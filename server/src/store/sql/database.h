// A database as the shared store code sees it: connections lent for a statement or a unit of
// work, and the claims that mark a background job as running.
//
// A unit of work runs in one transaction and commits when the work returns. Isolation::locked
// is for units whose every conflict is settled by locks (rows, lock(), unique keys);
// Isolation::serializable for units that read and then write on what they read, so that they
// behave as if they had the database to itself. SQLite gives both by taking its write lock up
// front; PostgreSQL runs the second SERIALIZABLE and runs the work again when another
// transaction got in the way, so work must not act outside the database.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "store/backup_jobs.h"
#include "store/sql/connection.h"

namespace rezevo::store::sql {

enum class Isolation { locked, serializable };

class Database {
 public:
  virtual ~Database() = default;

  // Runs `work` on a connection outside any transaction: each statement commits by itself.
  virtual void with_connection(const std::function<void(Connection&)>& work) = 0;
  virtual void unit(Isolation isolation, const std::function<void(Connection&)>& work) = 0;

  // Claims the job `id` for as long as the claim lives, and for no longer than this process;
  // none when it is claimed already.
  virtual std::unique_ptr<JobClaim> claim_job(const std::string& id) = 0;
  // Whether some process holds the job's claim.
  virtual bool job_claimed(Connection& db, const std::string& id) = 0;
};

// with_connection() and unit() for work that returns a value.
template <typename Work>
auto with_connection(Database& database, Work&& work) {
  using Result = std::invoke_result_t<Work&, Connection&>;
  std::optional<Result> result;
  database.with_connection([&](Connection& db) { result.emplace(work(db)); });
  return std::move(*result);
}

template <typename Work>
auto in_unit(Database& database, Isolation isolation, Work&& work) {
  using Result = std::invoke_result_t<Work&, Connection&>;
  if constexpr (std::is_void_v<Result>) {
    database.unit(isolation, work);
  } else {
    std::optional<Result> result;
    database.unit(isolation, [&](Connection& db) { result.emplace(work(db)); });
    return std::move(*result);
  }
}

}  // namespace rezevo::store::sql
