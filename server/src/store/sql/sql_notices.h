// NoticeTx and NoticeStore over the shared seam, on either database. NoticeTx works on the
// connection of the company's RecordTx that owns it, so a notice and its mail commit with the
// sign-off or reminder run that made them.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "store/notices.h"
#include "store/sql/connection.h"
#include "store/sql/database.h"

namespace rezevo::store::sql {

std::unique_ptr<NoticeTx> make_notice_tx(Connection& connection, std::string company_id);

class SqlNotices final : public NoticeStore {
 public:
  explicit SqlNotices(Database& database) : database_(database) {}

  std::vector<ScheduledCompany> scheduled_companies() override;
  std::string signing_key() override;

 private:
  Database& database_;
  std::mutex key_mutex_;
  std::string key_;  // read once, then kept
};

}  // namespace rezevo::store::sql
