// PeopleStore on PostgreSQL. Changes that must leave the company an active admin check and write
// in one SERIALIZABLE transaction, so two processes can never remove the last two admins at once.
#pragma once

#include "store/people.h"
#include "store/postgres/connection.h"

namespace rezevo::store::postgres {

class PgPeople final : public PeopleStore {
 public:
  explicit PgPeople(ConnectionPool& pool) : pool_(pool) {}

  std::vector<Person> list(const std::string& company_id) override;
  AddPersonOutcome add(const std::string& company_id, const NewUser& user,
                       const std::string& role) override;
  ChangePersonOutcome set_role(const std::string& company_id, const std::string& user_id,
                               const std::string& role) override;
  ChangePersonOutcome set_active(const std::string& company_id, const std::string& user_id,
                                 bool active, std::int64_t now) override;
  std::optional<Person> get(const std::string& company_id, const std::string& user_id) override;

 private:
  ConnectionPool& pool_;
};

}  // namespace rezevo::store::postgres
