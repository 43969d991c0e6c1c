// A thin RAII layer over libpq: connections from a `postgresql://` URL, statements with bound
// parameters only (each connection prepares a statement text once and reuses it), transactions
// that roll back unless committed, statements sent together in one round trip (libpq's pipeline
// mode), and a pool that lends each worker thread a connection of its
// own. Every failure is a PgError, which is a StoreError carrying the server's SQLSTATE.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "store/store_error.h"

namespace rezevo::store::postgres {

class PgError : public StoreError {
 public:
  PgError(const std::string& what, std::string sqlstate)
      : StoreError(what), sqlstate_(std::move(sqlstate)) {}
  const std::string& sqlstate() const { return sqlstate_; }
  // Another transaction got in the way; running the whole transaction again may succeed.
  bool retryable() const { return sqlstate_ == "40001" || sqlstate_ == "40P01"; }

 private:
  std::string sqlstate_;
};

class Connection;

// One statement's parameters and, once run, its rows; step() runs it on first use.
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql) : connection_(connection), sql_(sql) {}

  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, bool value);
  Statement& bind(int index, std::nullopt_t);
  Statement& bind(int index, const std::optional<std::string>& value);

  // Binds the arguments to parameters $1, $2, ... in order.
  template <typename... Args>
  Statement& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // Advances to the next row; false when there is none.
  bool step();
  // Runs a statement that returns no rows; the number of rows it changed.
  std::int64_t run();

  std::string text(int column) const;
  std::int64_t integer(int column) const;
  bool flag(int column) const;  // a boolean column
  bool is_null(int column) const;

 private:
  friend class Connection;
  struct Clear {
    void operator()(PGresult* r) const { PQclear(r); }
  };
  void execute();
  std::vector<const char*> values() const;
  void take(PGresult* result);

  Connection& connection_;
  std::string sql_;
  std::vector<std::optional<std::string>> params_;
  std::unique_ptr<PGresult, Clear> result_;
  int row_ = -1;
};

class Connection {
 public:
  explicit Connection(const std::string& url);

  Statement prepare(std::string_view sql) { return Statement(*this, sql); }
  // Runs one or more statements without parameters (schema, transaction control).
  void exec(const std::string& sql);
  // Sends the statements at once and waits for all their answers: one round trip. The database
  // runs them in order, each seeing what the ones before it did, and each Statement then holds
  // its rows. The first failure is thrown once every answer is in; the statements after it
  // were not run.
  void run_together(const std::vector<Statement*>& statements);
  // Whether the connection is still usable and outside any transaction.
  bool reusable() const;

 private:
  friend class Statement;
  friend class Transaction;
  struct Finish {
    void operator()(PGconn* c) const { PQfinish(c); }
  };
  // Prepares the text once per connection; returns the prepared statement's name.
  const std::string& prepared(const std::string& sql);

  std::unique_ptr<PGconn, Finish> conn_;
  std::unordered_map<std::string, std::string> prepared_;
  // A transaction's BEGIN, not yet sent: it goes out with the transaction's first statements,
  // saving a round trip.
  std::string begin_;
};

enum class Isolation { read_committed, repeatable_read_only, serializable };

// Begins at the given isolation with its first statements (in their round trip); rolls back
// unless commit() ran.
class Transaction {
 public:
  Transaction(Connection& connection, Isolation isolation);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Runs `last` (in the same round trip), then commits.
  void commit(const std::vector<Statement*>& last = {});

 private:
  Connection& connection_;
  bool done_ = false;
};

class ConnectionPool {
 public:
  explicit ConnectionPool(std::string url);

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    ~Lease() { pool_.give_back(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Connection> connection_;
  };

  Lease acquire();

  // Runs `work` in a SERIALIZABLE transaction and commits, running it again when another
  // transaction got in the way: a unit of several reads and writes then behaves as if it had the
  // database to itself, as it does on SQLite.
  template <typename Work>
  auto serializable(Work&& work) {
    for (int attempt = 1;; ++attempt) {
      try {
        auto db = acquire();
        Transaction tx(*db, Isolation::serializable);
        if constexpr (std::is_void_v<decltype(work(*db))>) {
          work(*db);
          tx.commit();
          return;
        } else {
          auto result = work(*db);
          tx.commit();
          return result;
        }
      } catch (const PgError& e) {
        if (!e.retryable() || attempt == kAttempts) throw;
      }
    }
  }

 private:
  static constexpr int kAttempts = 20;
  void give_back(std::unique_ptr<Connection> connection);

  std::string url_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace rezevo::store::postgres
