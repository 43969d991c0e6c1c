/*
 * Wraps SQLite's C API, turning every failed call into a StoreError. A Statement either owns its
 * compiled statement or borrows one from its Connection's cache, which is keyed by SQL text; the
 * in_use flag lets only one Statement hold a cached entry at a time. Transaction holds an
 * IMMEDIATE transaction that rolls back in its destructor unless committed. ConnectionPool hands
 * out connections and takes them back when a Lease ends. Connections are opened with NOMUTEX, so
 * each one must be used by one thread at a time.
 */
#include "store/sqlite/connection.h"

#include "store/store_error.h"

namespace rezevo::store::sqlite {

namespace {
// Statement texts are fixed in the code, so this only guards against a caller that builds
// them from data; past it, statements are compiled for one use.
constexpr std::size_t kMaxCompiled = 256;

// A null handle means no handle could be allocated, so there is no error message to read.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

sqlite3_stmt* compile(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
    fail(db, "prepare");
  return raw;
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql)
    : db_(db), stmt_(compile(db, sql), Release{}) {}

Statement::Statement(sqlite3* db, sqlite3_stmt* lent, bool* in_use)
    : db_(db), stmt_(lent, Release{in_use}) {
  *in_use = true;
}

void Statement::Release::operator()(sqlite3_stmt* s) const {
  // An owned statement is finalized. A lent one is reset and unbound so the next borrower starts
  // clean, and clearing the flag frees its cache entry.
  if (!in_use) {
    sqlite3_finalize(s);
    return;
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  *in_use = false;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the viewed string may end before the statement
  // runs.
  if (sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(stmt_.get(), index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
  return value ? bind(index, *value) : bind(index, std::nullopt);
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other result code throws, including SQLITE_BUSY once the busy timeout runs out; fail never
  // returns.
  fail(db_, "step");
}

void Statement::run() {
  while (step()) {
  }
}

std::string Statement::text(int column) const {
  const auto* p = sqlite3_column_text(stmt_.get(), column);
  const auto n = sqlite3_column_bytes(stmt_.get(), column);
  // A NULL column gives a null pointer and comes back as an empty string, so callers use is_null
  // to tell NULL from ''.
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
           : std::string();
}

std::int64_t Statement::integer(int column) const {
  // A NULL column reads as 0.
  return sqlite3_column_int64(stmt_.get(), column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

Connection::Connection(const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // The handle is stored before the check so that it is closed even when opening fails, since
  // SQLite may return a handle together with an error.
  db_.reset(raw);
  if (rc != SQLITE_OK) fail(raw, "open " + path);
  // Waits up to 10 seconds for another connection's lock before a call fails as busy.
  sqlite3_busy_timeout(raw, 10000);
  // FULL makes every confirmed commit survive a crash of the machine, not
  // only of the process.
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  // A big company's indexes outgrow the 2 MiB default, and every miss is a read call.
  exec("PRAGMA cache_size=-16384");
}

Statement Connection::prepare(std::string_view sql) {
  const std::string key(sql);
  auto it = compiled_.find(key);
  if (it == compiled_.end()) {
    // Once 256 texts are cached, any new text gets a statement of its own that is finalized after
    // its one use.
    if (compiled_.size() >= kMaxCompiled) return Statement(db_.get(), sql);
    auto entry = std::make_unique<Compiled>();
    entry->stmt.reset(compile(db_.get(), sql));
    it = compiled_.emplace(key, std::move(entry)).first;
  }
  Compiled& c = *it->second;
  // When the same text is still held by another Statement, for example a query run inside
  // another's row loop, a separate copy is compiled instead.
  if (c.in_use) return Statement(db_.get(), sql);  // a caller still steps through it
  return Statement(db_.get(), c.stmt.get(), &c.in_use);
}

void Connection::exec(const std::string& sql) {
  char* message = nullptr;
  // sqlite3_exec runs every statement in the text, and its error message is allocated by SQLite,
  // so it is freed before the throw.
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw StoreError("exec: " + text);
  }
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  // done_ is set only after COMMIT succeeds, so a failed commit is still rolled back here.
  if (done_) return;
  try {
    connection_.exec("ROLLBACK");
  } catch (const StoreError&) {
    // The transaction is already gone (SQLite rolls back on some errors).
  }
}

void Transaction::commit() {
  connection_.exec("COMMIT");
  done_ = true;
}

ConnectionPool::ConnectionPool(std::string path) : path_(std::move(path)) {}

ConnectionPool::Lease ConnectionPool::acquire() {
  {
    // The lock covers only the idle list; a new connection is opened outside it.
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  // With no idle connection a new one is opened, so the pool grows to the most leases held at once
  // and never closes a connection.
  return Lease(*this, std::make_unique<Connection>(path_));
}

void ConnectionPool::give_back(std::unique_ptr<Connection> connection) {
  // A Lease whose connection was moved out gives back null, which is ignored.
  if (!connection) return;
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

}  // namespace rezevo::store::sqlite
