#include "notices/job_words.h"

#include "notices/wording.h"
#include "sync/json_fields.h"
#include "util/text.h"

namespace rezevo::notices {

// Names a job by its service's name when the job and its service both exist undeleted and the name
// passes util::mail_safe_phrase with something left; every other case gives the language's fixed
// word for a visit.
std::string job_words(store::RecordTx& tx, const std::string& job_id, const std::string& language) {
  const auto job = tx.get("job", job_id);
  const auto service_id =
      job && !job->deleted ? sync::text_field(job->data, "service") : std::nullopt;
  const auto service = service_id ? tx.get("service", *service_id) : std::nullopt;
  if (service && !service->deleted)
    if (const auto name =
            util::mail_safe_phrase(sync::text_field(service->data, "name").value_or(""));
        name && !name->empty())
      return *name;
  return std::string(fixed_words(language).visit);
}

}  // namespace rezevo::notices
