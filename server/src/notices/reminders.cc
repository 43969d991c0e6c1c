/*
 * Queues the visit reminders for a day. Due jobs are checked one by one and grouped by customer,
 * and each customer with a recipient gets one notice listing the jobs, with the records each
 * reminder stands on as its subjects. The notice id is built from the customer and the day, so a
 * second run for the same day gives the same id.
 */
#include "notices/reminders.h"

#include <map>

#include "notices/formats.h"
#include "notices/job_words.h"
#include "sync/json_fields.h"

namespace rezevo::notices {
namespace {

using sync::text_field;

struct DueJob {
  std::string job_id;
  std::vector<store::NoticeSubject> subjects;
};

// The records a job's reminder stands on, or none when the job gets no reminder.
std::optional<std::vector<store::NoticeSubject>> reminder_subjects(store::RecordTx& tx,
                                                                   const std::string& job_id,
                                                                   bool on_worksheet_only) {
  // With the due trigger, the job itself is the subject.
  if (!on_worksheet_only) return std::vector<store::NoticeSubject>{{"job", job_id}};
  // The first row of the job that sits on an undeleted worksheet decides; rows on deleted
  // worksheets are passed over.
  for (const auto& item : tx.find("worksheet_item", store::RefField::job, job_id)) {
    const auto sheet_id = text_field(item.data, "worksheet").value_or("");
    const auto sheet = tx.get("worksheet", sheet_id);
    if (sheet && !sheet->deleted)
      return std::vector<store::NoticeSubject>{{"worksheet_item", item.uuid},
                                               {"worksheet", sheet_id}};
  }
  return std::nullopt;
}

}  // namespace

void queue_reminders(Sender& sender, store::RecordTx& tx, const std::string& day) {
  if (!sender.settings().reminders) return;
  const bool on_worksheet_only = sender.settings().trigger == "worksheet";
  std::map<std::string, std::vector<DueJob>> by_customer;
  for (const auto& job_id : tx.notices().jobs_due(day)) {
    const auto job = tx.get("job", job_id);
    if (!job || job->deleted) continue;
    // A job with no status counts as Active.
    if (text_field(job->data, "status").value_or("Active") != "Active") continue;
    const auto customer = text_field(job->data, "customer");
    if (!customer) continue;
    if (auto subjects = reminder_subjects(tx, job_id, on_worksheet_only))
      by_customer[*customer].push_back({job_id, std::move(*subjects)});
  }
  for (const auto& [customer_id, jobs] : by_customer) {
    const auto to = recipient_of(tx, customer_id, sender.settings().language);
    if (!to) continue;
    store::Notice notice{"reminder:" + customer_id + ":" + day, customer_id, "reminder", {}};
    std::string lines;
    for (const auto& job : jobs) {
      if (!lines.empty()) lines += '\n';
      lines += "- " + job_words(tx, job.job_id, to->language);
      notice.subjects.insert(notice.subjects.end(), job.subjects.begin(), job.subjects.end());
    }
    // The date goes in the first slot and the job lines in the second, while receipts fill the
    // last three slots.
    sender.send(notice, *to, {date_text(day, to->language), lines, "", ""});
  }
}

}  // namespace rezevo::notices
