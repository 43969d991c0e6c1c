// POST /print/pdf: a signed-in admin's print model laid out as a PDF (print_model.h for what is
// refused, worksheet_pdf.h for the layout).
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::print {

void register_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::print
