// Accounts in the store: companies, logins, memberships, sessions, the
// one-time tokens behind e-mailed links, and failed sign-in attempts.
//
// Each method is one atomic unit: an implementation runs it in a single
// transaction, so a request never leaves half its changes behind. Checks
// that must hold at the moment of writing (unique names, the last admin)
// are made inside that transaction and reported as outcomes.
// Times are whole seconds since the Unix epoch; tokens arrive already
// hashed, so no store ever sees a usable secret.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/mail_queue.h"

namespace rezevo::store {

struct NewCompany {
  std::string id;
  std::string name;
  std::string name_key;  // unique; see util::name_key
  std::int64_t created_at = 0;
};

struct NewUser {
  std::string id;
  std::string email;  // normalised
  std::string name;
  std::string password_hash;
  bool email_verified = false;
  std::int64_t created_at = 0;
};

struct Login {
  std::string id;
  std::string email;
  std::string name;
  std::string password_hash;
  bool email_verified = false;
};

struct Membership {
  std::string company_id;
  std::string company_name;
  std::int64_t company_created_at = 0;
  std::string role;  // "admin" or "worker"
  bool active = true;
};

// What a live session resolves to; everything a handler may touch is
// scoped by company_id.
struct SessionIdentity {
  std::string company_id;
  std::string user_id;
  std::string role;
};

struct NewSession {
  std::string token_hash;
  std::string user_id;
  std::string company_id;
  std::string device_name;
  std::int64_t created_at = 0;
};

enum class TokenPurpose { verify_email, reset_password };

struct NewAccountToken {
  std::string token_hash;
  TokenPurpose purpose = TokenPurpose::verify_email;
  std::string user_id;
  std::int64_t created_at = 0;
  std::int64_t expires_at = 0;
};

enum class CreateCompanyOutcome { created, name_taken, email_taken };
enum class RedeemOutcome { redeemed, unknown, expired, used };

class AccountStore {
 public:
  virtual ~AccountStore() = default;

  // Creates the company, its first admin and, when given, the confirmation
  // token together with the e-mail that carries it.
  virtual CreateCompanyOutcome create_company(const NewCompany& company, const NewUser& admin,
                                              const std::optional<NewAccountToken>& token,
                                              const std::optional<OutgoingMail>& mail) = 0;

  // What create_company would answer now, without writing anything, so that
  // a taken name or address is refused before a password is hashed.
  virtual CreateCompanyOutcome company_free(const std::string& name_key,
                                            const std::string& email) = 0;

  virtual std::optional<Login> find_login(const std::string& email) = 0;
  virtual std::vector<Membership> memberships(const std::string& user_id) = 0;
  virtual std::optional<std::string> company_name(const std::string& company_id) = 0;

  virtual void create_session(const NewSession& session) = 0;
  // A session that is not revoked, whose membership is active and that was
  // used within `idle_limit` seconds; marks it used at `now`.
  virtual std::optional<SessionIdentity> resolve_session(const std::string& token_hash,
                                                         std::int64_t now,
                                                         std::int64_t idle_limit) = 0;
  virtual void revoke_session(const std::string& token_hash, std::int64_t now) = 0;

  // Stores a one-time token and queues its e-mail, unless `max_per_hour`
  // tokens of that purpose were already issued to the user in the last
  // hour; returns whether it did.
  virtual bool issue_token(const NewAccountToken& token, const OutgoingMail& mail,
                           int max_per_hour) = 0;
  // Marks the address confirmed.
  virtual RedeemOutcome redeem_verify_token(const std::string& token_hash, std::int64_t now) = 0;
  // What redeeming the reset token would answer now (redeemed: it is good),
  // without using it.
  virtual RedeemOutcome check_reset_token(const std::string& token_hash, std::int64_t now) = 0;
  // Sets the password, confirms the address (the link proved it) and ends
  // every session of the login.
  virtual RedeemOutcome redeem_reset_token(const std::string& token_hash,
                                           const std::string& password_hash, std::int64_t now) = 0;
  // Sets the password and ends every session of the login (administration
  // without e-mail). False when no login has that address.
  virtual bool set_password(const std::string& email, const std::string& password_hash,
                            std::int64_t now) = 0;

  // Attempts counted against a limit, by key ("email:...", "client:...",
  // "signup-client:..."); recording one forgets every attempt of any key
  // made at or before `forget_before`.
  virtual int count_failures(const std::string& key, std::int64_t since) = 0;
  virtual void record_failure(const std::string& key, std::int64_t at,
                              std::int64_t forget_before) = 0;
  // Records an attempt unless `limit` attempts of the key were made after
  // `since`, as one step, so parallel attempts cannot all slip under the
  // limit; returns whether it recorded it.
  virtual bool take_attempt(const std::string& key, std::int64_t at, std::int64_t since, int limit,
                            std::int64_t forget_before) = 0;
  virtual void clear_failures(const std::string& key) = 0;
};

}  // namespace rezevo::store
