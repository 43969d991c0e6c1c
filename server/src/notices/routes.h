// The customer-notice requests: the company's notice settings (admins), a customer's notice
// history (admins), and the unsubscribe link's page, which needs no signing in.
#pragma once

#include <functional>

#include "app/services.h"
#include "http/router.h"

namespace rezevo::notices {

// `settings_changed`: tells the reminder run to look again at once.
void register_routes(http::Router& router, app::Services& services,
                     std::function<void()> settings_changed);

}  // namespace rezevo::notices
