// Writes the account and people stores share, each inside the caller's unit of work.
#pragma once

#include <cstdint>
#include <string>

#include "store/accounts.h"
#include "store/sql/connection.h"

namespace rezevo::store::sql {

// Inserts a login.
void insert_user(Connection& db, const NewUser& user);
// Makes the login a member of the company.
void insert_membership(Connection& db, const std::string& company_id, const std::string& user_id,
                       const std::string& role, std::int64_t now);
// Queues an e-mail.
void enqueue_mail(Connection& db, const OutgoingMail& mail, std::int64_t now);
// Ends the login's sessions, in one company or (empty company_id) in all.
void revoke_sessions_of(Connection& db, const std::string& user_id, const std::string& company_id,
                        std::int64_t now);

}  // namespace rezevo::store::sql
