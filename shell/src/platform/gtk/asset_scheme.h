// The internal scheme "rezevo": serves the asset table to the web view at rezevo://localhost,
// registered as secure and CORS-enabled so the page may call the service with plain fetch.
#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace rezevo::platform::gtk {

void register_asset_scheme(WebKitWebContext* context);

}  // namespace rezevo::platform::gtk
