// AccountStore over the shared seam (database.h), on either database. Units that read before
// they write (a free name, the token count of the last hour) run serializable; sign-in attempts
// of one key are counted and recorded under that key's lock.
#pragma once

#include "store/accounts.h"
#include "store/sql/database.h"

namespace rezevo::store::sql {

// Holds only a reference to the Database, which must outlive it; each call borrows a connection or
// a unit of work for that call alone, and nothing carries between calls.
class SqlAccounts final : public AccountStore {
 public:
  explicit SqlAccounts(Database& database) : database_(database) {}

  // Writes nothing unless both the name key and the admin's email are free; the token and the mail
  // are written only when given.
  CreateCompanyOutcome create_company(const NewCompany& company, const NewUser& admin,
                                      const std::optional<NewAccountToken>& token,
                                      const std::optional<OutgoingMail>& mail) override;
  CreateCompanyOutcome company_free(const std::string& name_key, const std::string& email) override;
  std::optional<Login> find_login(const std::string& email) override;
  std::vector<Membership> memberships(const std::string& user_id) override;
  std::optional<std::string> company_name(const std::string& company_id) override;
  void create_session(const NewSession& session) override;
  std::optional<SessionIdentity> resolve_session(const std::string& token_hash, std::int64_t now,
                                                 std::int64_t idle_limit) override;
  void revoke_session(const std::string& token_hash, std::int64_t now) override;
  // Returns false, writing nothing, when the login already has max_per_hour tokens of this purpose
  // from the hour before the token's created_at.
  bool issue_token(const NewAccountToken& token, const OutgoingMail& mail,
                   int max_per_hour) override;
  RedeemOutcome redeem_verify_token(const std::string& token_hash, std::int64_t now) override;
  // Reports the reset token's state without using it up.
  RedeemOutcome check_reset_token(const std::string& token_hash, std::int64_t now) override;
  RedeemOutcome redeem_reset_token(const std::string& token_hash, const std::string& password_hash,
                                   std::int64_t now) override;
  bool set_password(const std::string& email, const std::string& password_hash,
                    std::int64_t now) override;
  int count_failures(const std::string& key, std::int64_t since) override;
  void record_failure(const std::string& key, std::int64_t at, std::int64_t forget_before) override;
  // Returns whether the key was under limit; only an attempt that was under it is recorded.
  bool take_attempt(const std::string& key, std::int64_t at, std::int64_t since, int limit,
                    std::int64_t forget_before) override;
  void clear_failures(const std::string& key) override;

 private:
  Database& database_;
};

}  // namespace rezevo::store::sql
