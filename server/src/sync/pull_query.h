// Reading the query of GET /sync/pull: schema_version, since, epoch, limit, entities and the
// walk (walk_since, walk_seq), each checked before anything is looked up.
#pragma once

#include <httplib.h>

#include "sync/pull.h"

namespace rezevo::sync {

// Throws http::HttpError 426 for a schema older than kSchemaVersion (or none), 422 for a
// number that cannot be read.
PullRequest read_pull_query(const httplib::Params& params);

}  // namespace rezevo::sync
