// The records a company starts with: the usual payment methods, named in the company's
// language, so a payment can be recorded with a method from the first day. They are ordinary
// records, renamed and removed like any other.
#pragma once

#include <string_view>

#include "store/sync_records.h"
#include "sync/actor.h"

namespace rezevo::sync {

// `language` is a client language id ("de", "pt-BR", ...); any other gives English names.
void add_starting_records(store::SyncRecordStore& records, const Actor& admin,
                          std::string_view language);

}  // namespace rezevo::sync
