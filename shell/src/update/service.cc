/*
 * Serves the page's update requests and keeps what they learn in a shared State. check and install
 * copy the settings and fetcher into background work that fills a shared result. Their done
 * callbacks run on the window thread, read that result, update State and reply. install needs an
 * offer from an earlier check naming the same version and sets installing until it finishes. It
 * records where the old tree went, which restart passes on.
 */
#include "update/service.h"

#include <nlohmann/json.hpp>

#include "update/package.h"

namespace rezevo::update {

UpdateService::UpdateService(UpdateSettings settings, std::optional<std::filesystem::path> tree,
                             Fetch fetch, RunInBackground run, Restart restart)
    : settings_(std::move(settings)),
      tree_(std::move(tree)),
      fetch_(std::move(fetch)),
      run_(std::move(run)),
      restart_(std::move(restart)) {}

void UpdateService::check(bridge::Reply reply) {
  // Shared so the background work and the done callback see the same result.
  auto result = std::make_shared<Check>();
  run_([result, settings = settings_,
        fetch = fetch_] { *result = check_for_update(settings, fetch); },
       [result, state = state_, reply = std::move(reply)] {
         if (!result->error.empty()) return reply(bridge::Result::error(result->error));
         if (!result->offer) return reply(bridge::Result::null());
         const auto& offer = *result->offer;
         // While an install runs, a newer offer does not replace the stored one.
         if (!state->installing) state->offer = offer;
         reply(bridge::Result::json(nlohmann::json{
             {"version", offer.version}, {"notes", offer.notes}, {"pub_date", offer.pub_date}}
                                        .dump()));
       });
}

void UpdateService::install(const std::string& version, bridge::Reply reply) {
  if (state_->installing) return reply(bridge::Result::error("An update is already installing."));
  if (!state_->offer || state_->offer->version != version) {
    return reply(bridge::Result::error("No update to " + version + " was offered."));
  }
  state_->installing = true;
  auto result = std::make_shared<Install>();
  run_([result, settings = settings_, offer = *state_->offer, tree = tree_,
        fetch = fetch_] { *result = download_and_install(settings, offer, tree, fetch); },
       [result, state = state_, reply = std::move(reply)] {
         // Cleared before the error check, so a failed install can be tried again.
         state->installing = false;
         if (!result->error.empty()) return reply(bridge::Result::error(result->error));
         state->previous = result->previous;
         reply(bridge::Result::undefined());
       });
}

void UpdateService::restart(bridge::Reply reply) {
  if (state_->installing) return reply(bridge::Result::error("An update is still installing."));
  // Not answered: the page ends with the program.
  restart_(*tree_ / kPackageProgram, state_->previous);
}

}  // namespace rezevo::update
