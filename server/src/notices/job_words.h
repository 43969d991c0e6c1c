// A job as a notice names it: its service's name, or the plain word for a visit when the name
// could be read as a link.
#pragma once

#include <string>

#include "store/sync_records.h"

namespace rezevo::notices {

std::string job_words(store::RecordTx& tx, const std::string& job_id, const std::string& language);

}  // namespace rezevo::notices
