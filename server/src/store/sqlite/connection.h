// A thin RAII layer over SQLite's C API: connections opened in WAL mode,
// prepared statements with bound parameters only (each connection keeps the
// ones it has compiled for reuse), IMMEDIATE transactions that roll back
// unless committed, and a pool that gives each worker thread a connection of
// its own. Every failure is a StoreError.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rezevo::store::sqlite {

class Statement {
 public:
  // A statement of its own, finalized when it goes.
  Statement(sqlite3* db, std::string_view sql);
  // A connection's compiled statement, lent until this goes; then reset for its next use.
  Statement(sqlite3* db, sqlite3_stmt* lent, bool* in_use);

  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, std::nullopt_t);
  Statement& bind(int index, const std::optional<std::string>& value);

  // Binds the arguments to parameters 1, 2, ... in order.
  template <typename... Args>
  Statement& bind_all(const Args&... args) {
    int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // Advances to the next row; false when there is none.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  std::string text(int column) const;
  std::int64_t integer(int column) const;
  bool is_null(int column) const;

 private:
  struct Release {
    bool* in_use = nullptr;  // set when the statement is lent from a connection's cache
    void operator()(sqlite3_stmt* s) const;
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Release> stmt_;
};

class Connection {
 public:
  explicit Connection(const std::string& path);

  // The compiled statement for this text, reused while no other caller holds it.
  Statement prepare(std::string_view sql);
  // Runs one or more statements without parameters (schema, pragmas).
  void exec(const std::string& sql);
  // Rows changed by the last statement.
  std::int64_t changes() const { return sqlite3_changes64(db_.get()); }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  struct Compiled {
    struct Finalize {
      void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3_stmt, Finalize> stmt;
    bool in_use = false;
  };
  // Declared after db_ so that the statements are finalized before the connection closes.
  std::unique_ptr<sqlite3, Close> db_;
  std::unordered_map<std::string, std::unique_ptr<Compiled>> compiled_;
};

// BEGIN IMMEDIATE takes the write lock up front, so two writers never
// deadlock upgrading read locks; rolls back unless commit() ran.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

class ConnectionPool {
 public:
  explicit ConnectionPool(std::string path);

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

 private:
  void give_back(std::unique_ptr<Connection> connection);

  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace rezevo::store::sqlite
