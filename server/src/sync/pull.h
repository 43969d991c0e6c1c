// A device's pull: the changes after its cursor, in change order, page by page. An admin
// receives every synced entity; a worker only what their worksheets need (see WorkerScope),
// with the price of a job marked hide_price left out. The answer says `reset` whenever the
// copy the device holds must be dropped: a new device (epoch -1), a restored or imported
// company, a worker whose visible set changed, or a cursor this company never reached. A
// device receives no tombstone of a record it never held: a walk from nothing (the pages of
// one sync round) receives live records only, and deletions of what the walk itself delivered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/sync_records.h"
#include "sync/actor.h"

namespace rezevo::sync {

inline constexpr std::int64_t kSchemaVersion = 3;
inline constexpr std::int64_t kMaxPullLimit = 2000;

struct PullRequest {
  std::int64_t since = 0;
  std::int64_t epoch = -1;
  std::int64_t limit = kMaxPullLimit;
  std::vector<std::string> entities;  // empty: every synced entity
  // Where the device's walk began and the answer's `walk_seq` of its first page; only both
  // together narrow the tombstones, which otherwise follow `since`.
  std::optional<std::int64_t> walk_since;
  std::optional<std::int64_t> walk_seq;
};

// The answer as JSON text: `reset`, `changes`, `next_since`, `epoch`, `more`, `last_seq`, the
// company's latest change position, `walk_seq` to send back with the walk's later pages, and
// `company_epoch`, the company's own data epoch: it moves only when a restore or an import
// replaces the company's data, never with what a worker may see, and a push carries it back.
std::string pull(store::SyncRecordStore& store, const Actor& actor, const PullRequest& request);

}  // namespace rezevo::sync
