// PeopleStore over the shared seam (database.h), on either database. The last-admin check and
// the change it guards run in one serializable unit.
#pragma once

#include "store/people.h"
#include "store/sql/database.h"

namespace rezevo::store::sql {

class SqlPeople final : public PeopleStore {
 public:
  explicit SqlPeople(Database& database) : database_(database) {}

  std::vector<Person> list(const std::string& company_id) override;
  AddPersonOutcome add(const std::string& company_id, const NewUser& user,
                       const std::string& role) override;
  ChangePersonOutcome set_role(const std::string& company_id, const std::string& user_id,
                               const std::string& role) override;
  ChangePersonOutcome set_active(const std::string& company_id, const std::string& user_id,
                                 bool active, std::int64_t now) override;
  std::optional<Person> get(const std::string& company_id, const std::string& user_id) override;

 private:
  Database& database_;
};

}  // namespace rezevo::store::sql
