// The columns a synced record is read by from sync_records, and the readers of a row of them,
// shared by the queries of the record store and those of its write buffer.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "store/postgres/connection.h"
#include "store/sync_records.h"

namespace rezevo::store::postgres {

inline constexpr std::string_view kColumns =
    "entity, uuid, version, seq, data, deleted, updated_by, updated_at";

// The columns of kColumns but the fields (column 4), which each kind of record keeps its way.
template <typename Record>
Record read_envelope(const Statement& q) {
  Record r;
  r.entity = q.text(0);
  r.uuid = q.text(1);
  r.version = q.integer(2);
  r.seq = q.integer(3);
  r.deleted = q.flag(5);
  r.updated_by = q.text(6);
  r.updated_at = q.text(7);
  return r;
}

inline SyncRecord read_record(const Statement& q) {
  auto r = read_envelope<SyncRecord>(q);
  r.data = q.is_null(4) ? nlohmann::json() : nlohmann::json::parse(q.text(4));
  return r;
}

inline PulledRecord read_pulled(const Statement& q) {
  auto r = read_envelope<PulledRecord>(q);
  r.data_json = q.is_null(4) ? "null" : q.text(4);
  return r;
}

}  // namespace rezevo::store::postgres
