/*
 * Keeps one transaction's record reads and writes on this side until the database needs them.
 * read() fetches the records and op answers not yet known in one round trip and remembers absent
 * ones too. write() updates known_ and appends to the writes_ log, which is what later reads see.
 * send_writes() and finish() send only the last row of each key among the unsent writes, as one
 * upsert. Checkpoints note positions in writes_, answers and seq, and become savepoints only when
 * flush_marks() must send writes inside them.
 */
#include "store/postgres/record_buffer.h"

#include <algorithm>

#include "store/postgres/record_columns.h"
#include "store/record_refs.h"
#include "util/clock.h"

namespace rezevo::store::postgres {
namespace {

using nlohmann::json;

// The order must match the ref columns: refs[0..3] are customer, job, worksheet and user in kFetch
// (columns 8 to 11) and in writes_statement().
constexpr std::array<const char*, 4> kRefFields = {"customer", "job", "worksheet", "user"};

// Lists of keys and rows travel as one JSON parameter, unpacked by the database. A record is
// read by kColumns, then its refs and first_seq.
const std::string kFetch = "SELECT " + std::string(kColumns) +
                           ", customer_ref, job_ref, worksheet_ref, user_ref, first_seq"
                           " FROM json_to_recordset($2::json) AS k(e text, u text)"
                           " JOIN sync_records ON company_id = $1 AND entity = k.e AND uuid = k.u";

// Unknown op ids give no row; read() has already marked them as having no answer.
constexpr std::string_view kAnswers =
    "SELECT op_id, answer FROM sync_ops WHERE company_id = $1"
    " AND op_id IN (SELECT json_array_elements_text($2::json))";

// The version, refs and first_seq of each row are worked out here from the stored row, which
// this transaction read under the company's lock. A record's fields travel as the text of their
// JSON, which the database would refuse to unpack if it escaped a NUL character.
constexpr std::string_view kStore =
    "INSERT INTO sync_records (company_id, entity, uuid, version, seq, data, deleted, updated_by,"
    " updated_at, customer_ref, job_ref, worksheet_ref, user_ref, first_seq)"
    " SELECT $1, r.entity, r.uuid, r.version, r.seq, r.data::json, r.deleted, r.updated_by,"
    " r.updated_at, r.customer_ref, r.job_ref, r.worksheet_ref, r.user_ref, r.first_seq"
    " FROM json_to_recordset($2::json) AS r(entity text, uuid text, version bigint, seq bigint,"
    " data text, deleted boolean, updated_by text, updated_at text, customer_ref text,"
    " job_ref text, worksheet_ref text, user_ref text, first_seq bigint)"
    " ON CONFLICT (company_id, entity, uuid) DO UPDATE SET version = excluded.version,"
    " seq = excluded.seq, data = excluded.data, deleted = excluded.deleted,"
    " updated_by = excluded.updated_by, updated_at = excluded.updated_at,"
    " customer_ref = excluded.customer_ref, job_ref = excluded.job_ref,"
    " worksheet_ref = excluded.worksheet_ref, user_ref = excluded.user_ref";

// An empty optional becomes JSON null, which json_to_recordset turns into SQL NULL.
json optional_text(const std::optional<std::string>& v) {
  return v ? json(*v) : json();
}

}  // namespace

// On a miss, reads this one key in its own round trip. read() always stores the key, as none when
// no row comes back, so the second find succeeds.
const RecordBuffer::Known& RecordBuffer::known(const Key& key) {
  auto it = known_.find(key);
  if (it == known_.end()) {
    read({}, {key}, {});
    it = known_.find(key);
  }
  return it->second;
}

// Keys and ids already known are left out, so repeating a read costs nothing. The caller's
// `before` statements run first in the same round trip.
void RecordBuffer::read(const std::vector<std::string>& op_ids, const std::vector<Key>& keys,
                        const std::vector<Statement*>& before) {
  json wanted_keys = json::array();
  for (const auto& [entity, uuid] : keys)
    if (!known_.contains({entity, uuid})) wanted_keys.push_back({{"e", entity}, {"u", uuid}});
  json wanted_ids = json::array();
  for (const auto& id : op_ids)
    if (!stored_answers_.contains(id)) wanted_ids.push_back(id);

  auto statements = before;
  Statement records(db_, kFetch);
  Statement answers(db_, kAnswers);
  if (!wanted_keys.empty()) statements.push_back(&records.bind_all(company_, wanted_keys.dump()));
  if (!wanted_ids.empty()) statements.push_back(&answers.bind_all(company_, wanted_ids.dump()));
  if (statements.empty()) return;
  db_.run_together(statements);

  // Every wanted key is first marked as absent, and found rows overwrite that. A record that does
  // not exist is then remembered and never asked for again.
  for (const auto& k : wanted_keys)
    known_[{k["e"].get<std::string>(), k["u"].get<std::string>()}] = std::nullopt;
  // The records statement is bound and run only when keys were wanted, so it is stepped only then.
  while (!wanted_keys.empty() && records.step()) {
    Row row;
    row.record = read_record(records);
    // Columns 8 to 11 are the refs after the eight of kColumns, and 12 is first_seq, as kFetch
    // lists them.
    for (int i = 0; i < 4; ++i)
      if (!records.is_null(8 + i)) row.refs[i] = records.text(8 + i);
    row.first_seq = records.integer(12);
    Key key{row.record.entity, row.record.uuid};
    known_[std::move(key)] = std::move(row);
  }
  for (const auto& id : wanted_ids) stored_answers_[id.get<std::string>()] = std::nullopt;
  while (!wanted_ids.empty() && answers.step()) stored_answers_[answers.text(0)] = answers.text(1);
}

void RecordBuffer::read_ahead(const std::vector<std::string>& op_ids,
                              const std::vector<RecordKey>& keys,
                              const std::vector<Statement*>& before) {
  std::vector<Key> wanted;
  for (const auto& k : keys) wanted.emplace_back(k.entity, k.uuid);
  read(op_ids, wanted, before);
}

// After a write, known_ holds rows the database does not have yet, so clearing it would make later
// reads miss them.
void RecordBuffer::forget() {
  known_.clear();
  stored_answers_.clear();
}

// A tombstone comes back as a record with deleted set. Only a record never stored gives none.
std::optional<SyncRecord> RecordBuffer::get(const std::string& entity, const std::string& uuid) {
  const auto& k = known({entity, uuid});
  if (!k) return std::nullopt;
  return k->record;
}

// `before` is a copy because known_[key] is overwritten below. For example, after
// start_after(100), a record stored at version 3 becomes version 4 with seq 101. A new record gets
// version 1, and its seq also becomes its first_seq. A tombstone of an unknown record has no refs.
SyncRecord RecordBuffer::write(const std::string& entity, const std::string& uuid, const json* data,
                               const std::string& by) {
  Key key{entity, uuid};
  const Known before = known(key);
  Row row;
  auto& r = row.record;
  r.entity = entity;
  r.uuid = uuid;
  r.version = before ? before->record.version + 1 : 1;
  r.seq = ++seq_;
  r.deleted = data == nullptr;
  r.data = data ? *data : json();
  r.updated_by = by;
  r.updated_at = util::iso8601_utc(util::now_seconds());
  // A tombstone keeps the references of the record it was, so that a pull can still find it.
  if (data)
    for (std::size_t i = 0; i < kRefFields.size(); ++i) row.refs[i] = ref_of(*data, kRefFields[i]);
  else if (before)
    row.refs = before->refs;
  row.first_seq = before ? before->first_seq : r.seq;
  known_[key] = row;
  writes_.push_back({std::move(key), before, row});
  return r;
}

// An answer kept in this transaction wins over the stored one. Answers are held as text and parsed
// on each call.
std::optional<json> RecordBuffer::op_answer(const std::string& op_id) {
  if (const auto it = new_answer_at_.find(op_id); it != new_answer_at_.end())
    return json::parse(new_answers_[it->second].second);
  if (!stored_answers_.contains(op_id)) read({op_id}, {}, {});
  const auto& stored = stored_answers_[op_id];
  if (!stored) return std::nullopt;
  return json::parse(*stored);
}

// Keeping an op_id twice leaves both entries in new_answers_, but the index and the object
// finish() builds both take the later one.
void RecordBuffer::keep_op_answer(const std::string& op_id, const json& answer) {
  new_answer_at_[op_id] = new_answers_.size();
  new_answers_.emplace_back(op_id, answer.dump());
}

// No savepoint yet: flush_marks() sets one only if writes must be sent while this mark is open.
void RecordBuffer::checkpoint() {
  marks_.push_back({writes_.size(), new_answers_.size(), seq_, false});
}

// Marks are undone last first, so marks_ must not be empty. Writes are walked backwards, so a key
// written several times gets back the `before` of its first write after the mark. Writes sent
// after the mark were sent after its savepoint, which the rollback removes, so sent_ can drop to
// mark.writes.
void RecordBuffer::undo() {
  const Mark mark = marks_.back();
  marks_.pop_back();
  if (mark.savepoint) db_.exec("ROLLBACK TO SAVEPOINT sync_op; RELEASE SAVEPOINT sync_op");
  for (auto i = writes_.size(); i > mark.writes; --i)
    known_[writes_[i - 1].key] = writes_[i - 1].before;
  writes_.resize(mark.writes);
  sent_ = std::min(sent_, mark.writes);
  for (auto i = mark.answers; i < new_answers_.size(); ++i)
    new_answer_at_.erase(new_answers_[i].first);
  new_answers_.resize(mark.answers);
  // The numbers of an undone change are handed out again, leaving no gap.
  seq_ = mark.seq;
}

// Releasing the savepoint keeps its changes in the enclosing transaction, and any earlier mark
// still covers them.
void RecordBuffer::keep() {
  if (marks_.back().savepoint) db_.exec("RELEASE SAVEPOINT sync_op");
  marks_.pop_back();
}

void RecordBuffer::flush() {
  flush_marks();
  send_writes(writes_.size());
}

// Marks are walked from the oldest on. Every savepoint has the same name, and ROLLBACK TO or
// RELEASE act on the newest one of that name, which matches marks_ being popped from the back. For
// example, with writes w0 and w1, checkpoint A, w2, checkpoint B and w3, flush sends w0 and w1,
// sets a savepoint, sends w2, sets a savepoint, then sends w3.
void RecordBuffer::flush_marks() {
  // A savepoint goes where its checkpoint was taken: after the writes before it, before those
  // after it.
  for (auto& mark : marks_) {
    if (mark.savepoint) continue;
    send_writes(mark.writes);
    db_.exec("SAVEPOINT sync_op");
    mark.savepoint = true;
  }
}

void RecordBuffer::send_writes(std::size_t end) {
  if (sent_ >= end) return;
  writes_statement(end).run();
}

// Later writes overwrite earlier pointers, so each key keeps its last row. The pointers stay valid
// only until writes_ changes.
std::map<RecordBuffer::Key, const RecordBuffer::Row*> RecordBuffer::last_rows(
    std::size_t begin, std::size_t end) const {
  std::map<Key, const Row*> last;
  for (auto i = begin; i < end; ++i) last[writes_[i].key] = &writes_[i].after;
  return last;
}

// Sent writes are included. The std::map orders by key, so the sort restores seq order. A record
// written at 101 and again at 103 appears once, at 103.
std::vector<RecentChange> RecordBuffer::written() const {
  std::vector<RecentChange> out;
  for (const auto& [key, row] : last_rows(0, writes_.size())) {
    const auto& r = row->record;
    out.push_back(
        {PulledRecord{r.entity, r.uuid, r.version, r.seq, r.deleted ? "null" : r.data.dump(),
                      r.deleted, r.updated_by, r.updated_at},
         row->first_seq});
  }
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.record.seq < b.record.seq; });
  return out;
}

// One INSERT ... ON CONFLICT cannot update the same row twice, hence one row per key. sent_ moves
// forward before the caller runs the statement. first_seq is not in kStore's update list, so a
// stored record keeps its own.
Statement RecordBuffer::writes_statement(std::size_t end) {
  json rows = json::array();
  for (const auto& [key, row] : last_rows(sent_, end)) {
    const auto& r = row->record;
    json out = {{"entity", r.entity},
                {"uuid", r.uuid},
                {"version", r.version},
                {"seq", r.seq},
                {"deleted", r.deleted},
                {"updated_by", r.updated_by},
                {"updated_at", r.updated_at},
                {"first_seq", row->first_seq},
                {"customer_ref", optional_text(row->refs[0])},
                {"job_ref", optional_text(row->refs[1])},
                {"worksheet_ref", optional_text(row->refs[2])},
                {"user_ref", optional_text(row->refs[3])}};
    // A tombstone sends no data, which json_to_recordset reads as NULL. Data goes as its dumped
    // text and is cast back to json in kStore.
    if (!r.deleted) out["data"] = r.data.dump();
    rows.push_back(std::move(out));
  }
  sent_ = end;
  Statement q(db_, kStore);
  q.bind_all(company_, rows.dump());
  return q;
}

// Savepoints are still executed here, before the final writes, so each stays in its place. Answers
// are cleared once returned, so a second call does not insert them again.
std::vector<Statement> RecordBuffer::finish() {
  flush_marks();
  std::vector<Statement> out;
  if (sent_ < writes_.size()) out.push_back(writes_statement(writes_.size()));
  if (!new_answers_.empty()) {
    json answers = json::object();
    for (const auto& [id, answer] : new_answers_) answers[id] = answer;
    Statement q(db_,
                "INSERT INTO sync_ops (company_id, op_id, answer, at)"
                " SELECT $1, key, value, $3 FROM json_each_text($2::json)");
    q.bind_all(company_, answers.dump(), util::now_seconds());
    out.push_back(std::move(q));
    new_answers_.clear();
    new_answer_at_.clear();
  }
  return out;
}

}  // namespace rezevo::store::postgres
