// What request handlers are given: the configuration, the store, the
// mail queue's wake-up and the reminder run's. Every area's register_routes takes this.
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
  // Tells the reminder run that a company's notice settings changed.
  std::function<void()> notice_settings_changed;
};

}  // namespace rezevo::app
