// The latest changes of each company as this process committed them, so that a pull from a
// recent cursor (the usual pull: a device catching up on what others pushed since its last
// one) is answered without reading the rows back from the database.
//
// A company's window covers the seqs (from, to] of commits this process made one after the
// other. A pull is answered from it only when the window holds every change between its cursor
// and its snapshot's latest seq, under the same epoch; any other pull (a cursor older than the
// window, a change another process committed after the window, a new epoch) goes to the
// database. A record changed again keeps its earlier entry, marked with the seq that replaced
// it, so that a snapshot taken before the newer change is still answered as it saw the record.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/sync_records.h"

namespace rezevo::store::postgres {

struct RecentChange {
  PulledRecord record;
  std::int64_t first_seq = 0;  // the seq at which the record was first stored
};

class RecentChanges {
 public:
  explicit RecentChanges(std::size_t changes_per_company = 8192, std::size_t companies = 64)
      : changes_per_company_(changes_per_company), companies_(companies) {}

  // The rows one commit wrote, in seq order, numbered (from, to]. Called while the commit still
  // holds the company's lock, before it reaches the database: a snapshot cannot include those
  // seqs yet, so nothing reads them early. A commit that does not follow the window's end (or
  // comes under another epoch) starts the window anew.
  void add(const std::string& company, std::int64_t epoch, std::int64_t from, std::int64_t to,
           std::vector<RecentChange> rows);
  // Drops the company's window: a commit failed, or wrote records some other way.
  void forget(const std::string& company);

  // The page a snapshot at `last_seq` under `epoch` gives for the window and entities, or none
  // when this process does not hold every change it needs.
  std::optional<PullPage> page(const std::string& company, std::int64_t epoch,
                               std::int64_t last_seq, const PullWindow& window,
                               const std::vector<std::string>& entities);

 private:
  struct Entry {
    RecentChange change;
    std::int64_t replaced_at = 0;  // the seq of the record's next change; 0 while current
  };
  struct Window {
    std::int64_t epoch = 0;
    std::int64_t from = 0;  // every change with a seq in (from, to] is held
    std::int64_t to = 0;
    std::deque<Entry> entries;                                            // by seq
    std::map<std::pair<std::string, std::string>, std::int64_t> current;  // key -> latest seq
    std::uint64_t used = 0;                                               // for eviction
  };

  Entry* entry_at(Window& w, std::int64_t seq);
  void trim(Window& w);
  void evict_one();

  const std::size_t changes_per_company_;
  const std::size_t companies_;
  std::shared_mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
  std::uint64_t ticks_ = 0;
};

}  // namespace rezevo::store::postgres
