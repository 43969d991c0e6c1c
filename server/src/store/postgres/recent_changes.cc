/*
 * Keeps an in-memory window of recently committed changes for each company, so a pull can be
 * answered without a query. add appends a commit's rows when they continue the window's seq range
 * in the same epoch, and otherwise starts the window over. trim caps the window's length, and
 * evict_one drops the least recently added company when the limit on companies is reached. page
 * reads under a shared lock and returns nullopt whenever the window cannot answer exactly.
 */
#include "store/postgres/recent_changes.h"

#include <algorithm>
#include <mutex>

namespace rezevo::store::postgres {

// The binary search relies on entries being appended in ascending seq order. It returns null when
// that seq has already been trimmed away.
RecentChanges::Entry* RecentChanges::entry_at(Window& w, std::int64_t seq) {
  const auto it =
      std::lower_bound(w.entries.begin(), w.entries.end(), seq,
                       [](const Entry& e, std::int64_t s) { return e.change.record.seq < s; });
  return it != w.entries.end() && it->change.record.seq == seq ? &*it : nullptr;
}

void RecentChanges::add(const std::string& company, std::int64_t epoch, std::int64_t from,
                        std::int64_t to, std::vector<RecentChange> rows) {
  std::unique_lock lock(mutex_);
  auto found = windows_.find(company);
  if (found == windows_.end()) {
    // Room is made before the new company's window is inserted.
    if (windows_.size() >= companies_) evict_one();
    found = windows_.emplace(company, Window{}).first;
  }
  Window& w = found->second;
  // A new epoch, or a commit that does not begin where the window ended, would leave a gap, so the
  // window restarts empty at from. Example: a window ending at 40 and a commit from 42 reset the
  // window to from = to = 42.
  if (w.epoch != epoch || w.to != from) w = Window{epoch, from, from, {}, {}, 0};
  w.used = ++ticks_;
  for (auto& row : rows) {
    const std::int64_t seq = row.record.seq;
    // current maps each record key to the seq of its newest entry. A later row for the same key
    // marks the older entry as replaced at the new seq.
    auto [at, fresh] = w.current.try_emplace({row.record.entity, row.record.uuid}, seq);
    if (!fresh) {
      if (Entry* before = entry_at(w, at->second)) before->replaced_at = seq;
      at->second = seq;
    }
    w.entries.push_back({std::move(row), 0});
  }
  w.to = to;
  trim(w);
}

void RecentChanges::trim(Window& w) {
  while (w.entries.size() > changes_per_company_) {
    const auto& oldest = w.entries.front().change.record;
    const auto key = std::make_pair(oldest.entity, oldest.uuid);
    if (const auto it = w.current.find(key); it != w.current.end() && it->second == oldest.seq)
      w.current.erase(it);
    // from rises to the dropped seq, so a pull whose since lies below it falls back to the
    // database.
    w.from = oldest.seq;
    w.entries.pop_front();
  }
}

void RecentChanges::evict_one() {
  const auto oldest =
      std::min_element(windows_.begin(), windows_.end(),
                       [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
  if (oldest != windows_.end()) windows_.erase(oldest);
}

void RecentChanges::forget(const std::string& company) {
  std::unique_lock lock(mutex_);
  windows_.erase(company);
}

std::optional<PullPage> RecentChanges::page(const std::string& company, std::int64_t epoch,
                                            std::int64_t last_seq, const PullWindow& window,
                                            const std::vector<std::string>& entities) {
  std::shared_lock lock(mutex_);
  const auto found = windows_.find(company);
  // The window declines if the epoch differs, if since lies before the window's start, if the
  // snapshot reaches past what the window holds, or if since lies after the snapshot.
  if (found == windows_.end() || found->second.epoch != epoch ||
      window.since < found->second.from || last_seq > found->second.to || window.since > last_seq) {
    return std::nullopt;
  }
  const Window& w = found->second;
  PullPage page;
  auto it =
      std::upper_bound(w.entries.begin(), w.entries.end(), window.since,
                       [](std::int64_t s, const Entry& e) { return s < e.change.record.seq; });
  for (; it != w.entries.end() && it->change.record.seq <= last_seq; ++it) {
    const auto& r = it->change.record;
    // As the snapshot saw it: a change made after it does not yet replace this one.
    if (it->replaced_at != 0 && it->replaced_at <= last_seq) continue;
    if (std::find(entities.begin(), entities.end(), r.entity) == entities.end()) continue;
    // The same rule as the database's query for tombstones (see PullWindow).
    if (r.deleted && it->change.first_seq > window.held_at && r.seq <= window.walk_from) continue;
    // When the limit is reached and another match remains, more is set; next_since then becomes
    // the last returned seq instead of the snapshot's last_seq.
    if (static_cast<std::int64_t>(page.changes.size()) == window.limit) {
      page.more = true;
      break;
    }
    page.changes.push_back(r);
  }
  page.next_since = page.more ? page.changes.back().seq : last_seq;
  return page;
}

}  // namespace rezevo::store::postgres
