/*
 * Wraps libpq so the stores can run parameterised SQL on pooled connections. A Statement collects
 * text parameters and, once run, holds its result and a row cursor. Connection prepares each
 * distinct SQL text once and sends batches in pipeline mode, with any BEGIN that a Transaction
 * left pending placed in front. Because begin_ is consumed by the next exec or run_together on
 * that connection, a Transaction must be created before the statements it should cover. The pool
 * keeps idle connections under a mutex and takes back only the reusable ones.
 */
#include "store/postgres/connection.h"

#include <utility>

namespace rezevo::store::postgres {

namespace {
// Statement texts are fixed in the code, so this only guards against a caller that builds
// them from data; past it, statements are sent unprepared.
constexpr std::size_t kMaxPrepared = 256;

// A null handle means PQconnectdb could not even allocate one, so there is nothing to ask for a
// message. Trailing newlines and spaces are trimmed so the text reads cleanly after "connect: ".
std::string message_of(PGconn* conn) {
  std::string m = conn ? PQerrorMessage(conn) : "out of memory";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  return m;
}

// Throws unless the result is one of the good statuses.
void check(PGconn* conn, PGresult* result, std::string_view what) {
  // A missing result counts as a fatal error, and its message then comes from the connection.
  const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = result ? PQresultErrorMessage(result) : "";
  if (message.empty()) message = message_of(conn);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  // The SQLSTATE travels with the error so that callers such as ConnectionPool::serializable can
  // tell a retryable conflict from any other failure; it is empty when the server sent none.
  throw PgError(std::string(what) + ": " + message, state ? state : "");
}
}  // namespace

Statement& Statement::bind(int index, std::string_view value) {
  // Indexes are 1-based, matching $1, $2 and so on. Growing the vector leaves any skipped slots
  // empty, and an empty slot is sent as SQL NULL; binding index 3 on a fresh statement gives
  // [NULL, NULL, value].
  if (params_.size() < static_cast<std::size_t>(index)) params_.resize(index);
  params_[index - 1] = std::string(value);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  return bind(index, std::to_string(value));
}

Statement& Statement::bind(int index, bool value) {
  // Booleans travel as text literals that the server parses.
  return bind(index, std::string_view(value ? "true" : "false"));
}

Statement& Statement::bind(int index, std::nullopt_t) {
  if (params_.size() < static_cast<std::size_t>(index)) params_.resize(index);
  params_[index - 1] = std::nullopt;
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& value) {
  return value ? bind(index, *value) : bind(index, std::nullopt);
}

// The pointers point into params_, so they are only valid while the Statement's parameters stay
// unchanged; nullptr is how libpq receives a NULL.
std::vector<const char*> Statement::values() const {
  std::vector<const char*> values;
  values.reserve(params_.size());
  for (const auto& p : params_) values.push_back(p ? p->c_str() : nullptr);
  return values;
}

// Resetting the cursor to -1 makes the next step() land on row 0.
void Statement::take(PGresult* result) {
  result_.reset(result);
  row_ = -1;
}

void Statement::execute() {
  connection_.run_together({this});
}

// The first call runs the statement. With two rows, row_ goes from -1 to 0 and then to 1, both
// returning true; the third call sees 2 >= 2 and returns false.
bool Statement::step() {
  if (!result_) execute();
  if (row_ + 1 >= PQntuples(result_.get())) return false;
  ++row_;
  return true;
}

// This sends the statement again each time it is called. PQcmdTuples gives an empty string for
// commands that report no row count, and that case returns 0.
std::int64_t Statement::run() {
  execute();
  const char* changed = PQcmdTuples(result_.get());
  return changed && *changed ? std::stoll(changed) : 0;
}

std::string Statement::text(int column) const {
  // Only valid after step() returned true. The length is taken from libpq rather than from the
  // terminating byte, and a NULL reads as an empty string.
  const char* v = PQgetvalue(result_.get(), row_, column);
  return std::string(v, static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
}

std::int64_t Statement::integer(int column) const {
  // A NULL reads as 0, for example a count over no rows or a missing number.
  if (is_null(column)) return 0;
  return std::stoll(PQgetvalue(result_.get(), row_, column));
}

bool Statement::flag(int column) const {
  // libpq's text form of a boolean is "t" or "f".
  return PQgetvalue(result_.get(), row_, column)[0] == 't';
}

bool Statement::is_null(int column) const {
  return PQgetisnull(result_.get(), row_, column) != 0;
}

Connection::Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
  // The URL is never part of a message: it may carry a password.
  if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK)
    throw PgError("connect: " + message_of(conn_.get()), "08000");
  // Notices (an index that already exists, ...) are not the operator's business.
  PQsetNoticeProcessor(
      conn_.get(), [](void*, const char*) {}, nullptr);
  // begin_ is still empty here, so this runs on its own, outside any transaction.
  exec("SET client_encoding = 'UTF8'; SET TIME ZONE 'UTC'");
}

void Connection::exec(const std::string& sql) {
  // A pending BEGIN is sent in the same PQexec string, which accepts several statements.
  // std::exchange clears begin_ so the BEGIN goes out only once.
  const std::string text = begin_.empty() ? sql : std::exchange(begin_, {}) + "; " + sql;
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn_.get(), text.c_str()), PQclear);
  check(conn_.get(), result.get(), "exec");
}

void Connection::run_together(const std::vector<Statement*>& given) {
  PGconn* conn = conn_.get();
  // The pending BEGIN, if there is one, becomes an extra parameterless statement ahead of the
  // given ones.
  Statement begin(*this, std::exchange(begin_, {}));
  std::vector<Statement*> statements;
  if (!begin.sql_.empty()) statements.push_back(&begin);
  statements.insert(statements.end(), given.begin(), given.end());
  std::vector<const std::string*> names;
  // Names are resolved before pipeline mode is entered, since prepared() makes its own blocking
  // round trip.
  for (Statement* s : statements) names.push_back(&prepared(s->sql_));
  if (PQenterPipelineMode(conn) != 1) throw PgError("pipeline: " + message_of(conn), "08000");
  bool sent = true;
  for (std::size_t i = 0; i < statements.size() && sent; ++i) {
    const auto values = statements[i]->values();
    const int n = static_cast<int>(values.size());
    // An empty name means the cache is full, so the text is sent unprepared.
    sent = names[i]->empty() ? PQsendQueryParams(conn, statements[i]->sql_.c_str(), n, nullptr,
                                                 values.data(), nullptr, nullptr, 0) == 1
                             : PQsendQueryPrepared(conn, names[i]->c_str(), n, values.data(),
                                                   nullptr, nullptr, 0) == 1;
  }
  if (!sent || PQpipelineSync(conn) != 1) {
    // Left in pipeline mode, the connection is not lent again.
    throw PgError("pipeline: " + message_of(conn), "08000");
  }
  // Each statement's answer ends with a null; the sync's own answer ends the round trip.
  for (Statement* s : statements) {
    // After a failure, libpq reports each later statement as aborted, so each one still gets a
    // result to take.
    s->take(PQgetResult(conn));
    while (PGresult* extra = PQgetResult(conn)) PQclear(extra);
  }
  // The answers are drained up to the sync marker; only then can pipeline mode be left.
  while (PGresult* r = PQgetResult(conn)) {
    const bool synced = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (synced) break;
  }
  PQexitPipelineMode(conn);
  // Results are checked after leaving pipeline mode, so a throw leaves the connection in normal
  // mode. The first statement in order that did not succeed is the one reported.
  for (Statement* s : statements) check(conn, s->result_.get(), "query");
}

bool Connection::reusable() const {
  // A connection still inside a transaction, or inside a failed one, is not idle and so fails this
  // test.
  return PQstatus(conn_.get()) == CONNECTION_OK && PQtransactionStatus(conn_.get()) == PQTRANS_IDLE;
}

// Names run s1, s2 and so on from the map's size. Entries are never removed, so every name is
// unique on its connection. If PQprepare fails, check throws and nothing is cached.
const std::string& Connection::prepared(const std::string& sql) {
  static const std::string kUnprepared;
  if (auto it = prepared_.find(sql); it != prepared_.end()) return it->second;
  if (prepared_.size() >= kMaxPrepared) return kUnprepared;
  std::string name = "s" + std::to_string(prepared_.size() + 1);
  std::unique_ptr<PGresult, decltype(&PQclear)> result(
      PQprepare(conn_.get(), name.c_str(), sql.c_str(), 0, nullptr), PQclear);
  check(conn_.get(), result.get(), "prepare");
  return prepared_.emplace(sql, std::move(name)).first->second;
}

// Only the BEGIN text is stored here; nothing reaches the server until the connection's next exec
// or run_together.
Transaction::Transaction(Connection& connection, Isolation isolation) : connection_(connection) {
  switch (isolation) {
    case Isolation::read_committed:
      connection_.begin_ = "BEGIN";
      break;
    case Isolation::repeatable_read_only:
      connection_.begin_ = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
      break;
    case Isolation::serializable:
      connection_.begin_ = "BEGIN ISOLATION LEVEL SERIALIZABLE";
      break;
  }
}

Transaction::~Transaction() {
  if (done_) return;
  // Nothing was sent: there is nothing to roll back.
  if (!connection_.begin_.empty()) {
    connection_.begin_.clear();
    return;
  }
  try {
    // Errors are swallowed because this runs in a destructor.
    connection_.exec("ROLLBACK");
  } catch (const StoreError&) {
    // The connection is gone; the pool drops it.
  }
}

void Transaction::commit(const std::vector<Statement*>& last) {
  // Nothing was sent and nothing is left to run, so the transaction ends without any round trip.
  if (last.empty() && !connection_.begin_.empty()) {
    connection_.begin_.clear();
    done_ = true;
    return;
  }
  // COMMIT rides in the same round trip as `last` and any pending BEGIN. If an earlier statement
  // fails, COMMIT is not run, run_together throws, and done_ stays false, so the destructor sends
  // ROLLBACK.
  Statement commit(connection_, "COMMIT");
  auto all = last;
  all.push_back(&commit);
  connection_.run_together(all);
  done_ = true;
}

ConnectionPool::ConnectionPool(std::string url) : url_(std::move(url)) {}

// The mutex covers only the idle list; a new connection is opened outside it, so a slow connect
// does not hold up other threads. The most recently returned connection is reused first.
ConnectionPool::Lease ConnectionPool::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  return Lease(*this, std::make_unique<Connection>(url_));
}

void ConnectionPool::give_back(std::unique_ptr<Connection> connection) {
  // A broken connection, or one left inside a transaction, is closed rather than lent again;
  // the next caller opens a fresh one (so a restarted database is picked up again).
  if (!connection || !connection->reusable()) return;
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

}  // namespace rezevo::store::postgres
