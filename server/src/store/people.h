// The people of one company in the store. Every method takes the company id
// from the caller's session, so one company can never read or change
// another's people whatever ids a request carries. Each method is atomic.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/accounts.h"

namespace rezevo::store {

struct Person {
  std::string id;
  std::string name;
  std::string email;
  std::string role;
  bool active = true;
};

enum class AddPersonOutcome { added, email_taken };
enum class ChangePersonOutcome { changed, no_such_user, last_admin };

class PeopleStore {
 public:
  virtual ~PeopleStore() = default;

  virtual std::vector<Person> list(const std::string& company_id) = 0;
  virtual AddPersonOutcome add(const std::string& company_id, const NewUser& user,
                               const std::string& role) = 0;
  // Both refuse to leave the company without an active admin. Removing a
  // person (active false) ends their sessions in this company at once.
  virtual ChangePersonOutcome set_role(const std::string& company_id, const std::string& user_id,
                                       const std::string& role) = 0;
  virtual ChangePersonOutcome set_active(const std::string& company_id, const std::string& user_id,
                                         bool active, std::int64_t now) = 0;
  virtual std::optional<Person> get(const std::string& company_id, const std::string& user_id) = 0;
};

}  // namespace rezevo::store
