/*
 * Fills one Router with the routes of every area, each given the shared Services. The legal pages
 * receive only the data directory, and the notices area also gets the callback for changed notice
 * settings. A single JobRunner over the store's backup jobs is created here and handed to the
 * backup, import, export and spreadsheet areas.
 */
#include "app/routes.h"

#include <memory>

#include "app/system_routes.h"
#include "auth/routes.h"
#include "backup/routes.h"
#include "export/routes.h"
#include "hosting/legal_pages.h"
#include "import/routes.h"
#include "money/report_routes.h"
#include "money/routes.h"
#include "notices/routes.h"
#include "people/routes.h"
#include "print/routes.h"
#include "spreadsheet/routes.h"
#include "sync/routes.h"
#include "updates/routes.h"

namespace rezevo::app {

void register_all_routes(http::Router& router, Services& services) {
  register_system_routes(router, services);
  auth::register_routes(router, services);
  people::register_routes(router, services);
  sync::register_routes(router, services);
  money::register_routes(router, services);
  money::register_report_routes(router, services);
  hosting::register_legal_pages(router, services.config.data_dir);
  updates::register_routes(router, services);
  print::register_routes(router, services);
  notices::register_routes(router, services, services.notice_settings_changed);
  // Shared ownership lets the four areas hold the same runner, which stays alive as long as any of
  // them keeps it.
  const auto jobs = std::make_shared<backup::JobRunner>(services.store.backup_jobs());
  backup::register_routes(router, services, jobs);
  import::register_routes(router, services, jobs);
  open_export::register_routes(router, services, jobs);
  spreadsheet::register_routes(router, services, jobs);
}

}  // namespace rezevo::app
