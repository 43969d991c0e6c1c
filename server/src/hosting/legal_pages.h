// GET /terms and GET /privacy, the pages the sign-up screen links to. The
// operator publishes their own texts as terms.html and privacy.html in the
// data folder (read at each request, so an update needs no restart); until
// then a plain page says that they have not been published yet.
#pragma once

#include <filesystem>

#include "http/router.h"

namespace rezevo::hosting {

void register_legal_pages(http::Router& router, const std::filesystem::path& data_dir);

}  // namespace rezevo::hosting
