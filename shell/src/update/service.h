// The bridge's update operations: check the feed, download and install what it offered, and
// restart into the installed program. The network and disk work runs in the background; the
// page is answered on the window thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/reply.h"
#include "update/updater.h"

namespace rezevo::update {

// Runs `work` away from the window thread, then `done` on it.
using RunInBackground = std::function<void(std::function<void()> work, std::function<void()> done)>;
// Ends the program and starts `program` in its place; `previous` is the old tree to put back
// if that cannot start (empty when nothing was installed).
using Restart = std::function<void(const std::filesystem::path& program,
                                   const std::filesystem::path& previous)>;

class UpdateService {
 public:
  UpdateService(UpdateSettings settings, std::optional<std::filesystem::path> tree, Fetch fetch,
                RunInBackground run, Restart restart);

  // Whether the program carries an update key and was installed from a package; otherwise the
  // page is offered no updates.
  bool enabled() const { return !settings_.public_key.empty() && tree_.has_value(); }

  // Replies null, or the offer as JSON ({version, notes, pub_date}).
  void check(bridge::Reply reply);
  // Installs the offer of the last check, which must be `version`. Replies nothing or the
  // failure text.
  void install(const std::string& version, bridge::Reply reply);
  void restart(bridge::Reply reply);

 private:
  struct State {
    std::optional<Offer> offer;  // from the last check that found one
    bool installing = false;
    std::filesystem::path previous;  // the old tree after an install
  };

  UpdateSettings settings_;
  std::optional<std::filesystem::path> tree_;
  Fetch fetch_;
  RunInBackground run_;
  Restart restart_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace rezevo::update
