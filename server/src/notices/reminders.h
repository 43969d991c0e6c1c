// Visit reminders: the day before, one message to each customer with a job due on `day`: on a
// worksheet (the "worksheet" trigger) or anywhere (the "due" trigger). The reminder is withdrawn
// when its worksheet row or worksheet (or, for "due", the job) is deleted before it leaves.
#pragma once

#include <string>

#include "notices/sender.h"
#include "store/sync_records.h"

namespace rezevo::notices {

void queue_reminders(Sender& sender, store::RecordTx& tx, const std::string& day);

}  // namespace rezevo::notices
