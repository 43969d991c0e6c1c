// What request handlers are given: the configuration, the store and the
// mail queue's wake-up. Every area's register_routes takes this.
#pragma once

#include <functional>

#include "config/config.h"
#include "store/store.h"

namespace rezevo::app {

struct Services {
  const config::Config& config;
  store::Store& store;
  // Tells the mail dispatcher that new mail was queued; does nothing when
  // e-mail is not set up.
  std::function<void()> mail_queued;
};

}  // namespace rezevo::app
