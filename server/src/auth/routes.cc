/*
 * Registers the sign-up, sign-in, session and one-time-link routes over the account store. Sign-in
 * checks the password, then settles which active company the session is for, or returns the list
 * to choose from. Sessions and link tokens give the client the raw token and store only token_hash
 * of it, so later lookups hash the presented token the same way. Link requests answer identically
 * whether or not the address exists. services.mail_queued is called only after the store reports a
 * mail as queued. Failures reach the client as HttpError statuses.
 */
#include "auth/routes.h"

#include <optional>

#include "auth/account_mail.h"
#include "auth/passwords.h"
#include "auth/session.h"
#include "auth/signup.h"
#include "auth/throttle.h"
#include "auth/tokens.h"
#include "http/client_address.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "http/messages.h"
#include "util/clock.h"
#include "util/text.h"

namespace rezevo::auth {

namespace {

using nlohmann::json;
using store::Membership;

// At most this many links of one kind per login and hour, so the
// resend and reset requests cannot be used to flood someone's inbox.
constexpr int kLinksPerHour = 5;
// Devices are named in characters, not bytes, after trimming.
constexpr std::size_t kMaxDeviceName = 60;
// Reset links that were not good, per client and hour; a person makes one or two.
constexpr int kBadResetsPerHour = 20;
// New companies per client address per hour, and sign-ups naming one address
// per day: each sends a mail to an address the sender chooses.
constexpr int kSignupsPerClientHour = 10;
// Both limits are counted through take_attempt, each under its own key prefix.
constexpr int kSignupsPerAddressDay = 5;
constexpr const char* kTooManySignups = "too many sign-ups from here; try again later";

void limit_signups(store::AccountStore& accounts, const std::string& client,
                   const std::string& email) {
  // The client is the block returned by client_block, not a single address. The email is
  // normalized first, so case variants share one count.
  take_attempt(accounts, "signup-client:" + client, kSignupsPerClientHour, 3600, kTooManySignups);
  take_attempt(accounts, "signup-email:" + email, kSignupsPerAddressDay, 24 * 3600,
               kTooManySignups);
}

json session_answer(const std::string& token, const Membership& m, const std::string& user_id) {
  // tenant_id is the company id. The field names are what the web client reads.
  return {{"token", token}, {"tenant_id", m.company_id}, {"user_id", user_id}, {"role", m.role}};
}

std::string start_session(store::AccountStore& accounts, const std::string& user_id,
                          const std::string& company_id, const std::string& device_name) {
  const auto token = new_token();
  // The session row holds the hash, user, company, trimmed device name and start time. The caller
  // keeps the only copy of the raw token.
  accounts.create_session({token_hash(token), user_id, company_id,
                           util::cut_chars(util::trim(device_name), kMaxDeviceName),
                           util::now_seconds()});
  return token;
}

// The company a sign-in goes to, or nothing when the person must choose.
std::optional<Membership> pick_company(const std::vector<Membership>& all,
                                       const std::optional<std::string>& tenant_id,
                                       const std::optional<std::string>& company_name) {
  // Inactive memberships are dropped first, so a tenant_id or a name that points at an inactive
  // company is not honoured.
  std::vector<Membership> active;
  for (const auto& m : all)
    if (m.active) active.push_back(m);
  // An explicit tenant_id overrides everything: it must match an active membership, or the sign-in
  // ends with 403 even if other companies are active.
  if (tenant_id) {
    for (const auto& m : active)
      if (m.company_id == *tenant_id) return m;
    throw http::HttpError(403, http::msg::kNoActiveAccess);
  }
  if (active.empty()) throw http::HttpError(403, http::msg::kNoActiveCompany);
  // A single active company is chosen without looking at company_name.
  if (active.size() == 1) return active.front();
  // Names are compared by name_key. For example, with two active companies and a company_name of
  // only spaces, the trimmed name is empty, the loop is skipped and nullopt asks the client to
  // choose.
  if (company_name && !util::trim(*company_name).empty()) {
    for (const auto& m : active)
      if (util::name_key(m.company_name) == util::name_key(*company_name)) return m;
  }
  return std::nullopt;
}

json choices(const std::vector<Membership>& all) {
  // Only active memberships are listed, matching what pick_company can choose. Creation times go
  // out as ISO 8601 UTC.
  auto list = json::array();
  for (const auto& m : all) {
    if (!m.active) continue;
    list.push_back({{"tenant_id", m.company_id},
                    {"name", m.company_name},
                    {"role", m.role},
                    {"created", util::iso8601_utc(m.company_created_at)}});
  }
  return list;
}

// The login, its name and first company's name, for a link e-mail.
std::optional<std::pair<store::Login, Recipient>> recipient(store::AccountStore& accounts,
                                                            const std::string& email) {
  auto login = accounts.find_login(email);
  if (!login) return std::nullopt;
  const auto companies = accounts.memberships(login->id);
  // With no membership, the mail's company phrase falls back to its generic wording.
  const std::string company = companies.empty() ? "" : companies.front().company_name;
  Recipient to{login->email, login->name, company};
  return std::make_pair(std::move(*login), std::move(to));
}

void refuse_link(store::RedeemOutcome outcome) {
  // Each outcome is covered, and redeemed returns normally. A caller that passes a non-redeemed
  // outcome always gets a throw.
  switch (outcome) {
    case store::RedeemOutcome::unknown:
      throw http::HttpError(400, http::msg::kLinkInvalid);
    case store::RedeemOutcome::expired:
      throw http::HttpError(400, http::msg::kLinkExpired);
    case store::RedeemOutcome::used:
      throw http::HttpError(409, http::msg::kLinkUsed);
    case store::RedeemOutcome::redeemed:
      return;
  }
}

// Answered the same whether or not the address has a login, so that these
// requests cannot tell which addresses exist.
const json kSent = {{"ok", true}};

}  // namespace

// The handlers capture accounts, config and services by reference, so all three must outlive the
// router.
void register_routes(http::Router& router, app::Services& services) {
  auto& accounts = services.store.accounts();
  const auto& config = services.config;

  router.add_open(
      "POST", "/auth/register-company", [&](const http::Request& req, httplib::Response& res) {
        // When sign-up is closed, the body is not read at all.
        if (!config.signup_open) throw http::HttpError(403, http::msg::kSignupClosed);
        http::JsonBody body(req.raw);
        // Missing fields become empty strings so that create_company produces its field-specific
        // errors.
        SignupForm form{body.optional_text("company_name").value_or(""),
                        body.optional_text("name").value_or(""),
                        body.optional_text("email").value_or(""),
                        body.optional_text("password").value_or("")};
        const auto terms = body.optional_flag("accept_terms");
        body.finish();
        // Only an explicit true counts, so both an absent flag and false give 400.
        if (terms != true) throw http::HttpError(400, http::msg::kAcceptTerms);

        std::optional<std::string> link_base;
        // Sending the link is tied to mail being configured. Without mail, create_company marks
        // the address verified.
        if (config.mail_enabled()) link_base = config.public_url;
        const auto client =
            http::client_block(http::client_address(req.raw, config.trusted_proxies));
        // The throttle runs inside create_company, after validation and the name and email
        // availability check and before the slow hash, so rejected forms do not use up the sign-up
        // quota.
        const auto created = create_company(accounts, form, link_base, [&] {
          limit_signups(accounts, client, util::normalize_email(form.email));
        });
        if (link_base) {
          services.mail_queued();
          http::write_json(res, {{"verify_required", true}, {"email", created.email}}, 201);
          return;
        }
        // This local membership is only used by session_answer, which reads just the company id
        // and role, so the name and created time are left blank.
        const Membership admin{created.company_id, "", 0, "admin", true};
        const auto token = start_session(accounts, created.user_id, created.company_id, "");
        http::write_json(res, session_answer(token, admin, created.user_id), 201);
      });

  router.add_open("POST", "/auth/login", [&](const http::Request& req, httplib::Response& res) {
    http::JsonBody body(req.raw);
    const auto email = util::normalize_email(body.text("email"));
    const auto password = body.text("password");
    const auto device = body.optional_text("device_name").value_or("");
    const auto tenant_id = body.optional_text("tenant_id");
    const auto company_name = body.optional_text("company_name");
    body.finish();

    const auto client = http::client_block(http::client_address(req.raw, config.trusted_proxies));
    // No login has an address that is not valid (at most 254 bytes): such a sign-in fails
    // without a hash, and the address is never kept as part of a key.
    const bool plausible = util::is_valid_email(email);
    // An implausible address is not used as a throttle key. The attempt is tracked under the
    // client alone.
    SignInAttempt attempt(accounts, plausible ? email : "", client);
    if (!plausible) attempt.failed();
    const auto login = accounts.find_login(email);
    // The decoy check gives an unknown address the same hashing cost as a known one.
    if (!login) verify_against_nothing(password);
    if (!login || !verify_password(login->password_hash, password)) attempt.failed();
    // The password is checked before verification and company choice, so an unconfirmed or
    // companyless account is only revealed to someone who knows its password.
    attempt.succeeded();
    if (!login->email_verified) throw http::HttpError(403, http::msg::kConfirmEmailFirst);

    const auto companies = accounts.memberships(login->id);
    // This may throw 403 for a bad tenant_id or no active company. A nullopt result sends the
    // choices instead of a token.
    const auto chosen = pick_company(companies, tenant_id, company_name);
    if (!chosen) {
      http::write_json(res, {{"choose_company", choices(companies)}});
      return;
    }
    const auto token = start_session(accounts, login->id, chosen->company_id, device);
    http::write_json(res, session_answer(token, *chosen, login->id));
  });

  router.add("GET", "/me", [&](const http::Request& req, httplib::Response& res) {
    // The person and company are read within the session's company, never from ids in the request.
    const auto who = require_session(accounts, req);
    const auto person = services.store.people().get(who.company_id, who.user_id);
    const auto company = accounts.company_name(who.company_id);
    // A session whose person or company no longer exists counts as expired.
    if (!person || !company) throw http::HttpError(401, http::msg::kSessionExpired);
    http::write_json(res, {{"user",
                            {{"id", person->id},
                             {"name", person->name},
                             {"email", person->email},
                             {"role", person->role}}},
                           {"company", {{"id", who.company_id}, {"name", *company}}}});
  });

  router.add_open("POST", "/auth/logout", [&](const http::Request& req, httplib::Response& res) {
    // This route is open, so a token that is already expired or unknown can still be sent for
    // revocation. Only an absent token is refused.
    const auto token = bearer_token(req);
    if (token.empty()) throw http::HttpError(401, http::msg::kMissingToken);
    accounts.revoke_session(token_hash(token), util::now_seconds());
    http::write_json(res, {{"ok", true}});
  });

  router.add_open(
      "POST", "/auth/verify-email", [&](const http::Request& req, httplib::Response& res) {
        http::JsonBody body(req.raw);
        const auto token = body.text("token");
        body.finish();
        // This hashes the presented token and lets the store decide whether it is unknown,
        // expired, used or now redeemed.
        refuse_link(accounts.redeem_verify_token(token_hash(token), util::now_seconds()));
        http::write_json(res, {{"ok", true}});
      });

  router.add_open(
      "POST", "/auth/resend-verification", [&](const http::Request& req, httplib::Response& res) {
        if (!config.mail_enabled()) throw http::HttpError(400, http::msg::kEmailNotSetUp);
        http::JsonBody body(req.raw);
        const auto typed = body.text("email");
        // company_name is read and discarded, because the address alone finds the login.
        body.optional_text("company_name");
        body.finish();
        // A malformed address is refused with 400. This does not reveal whether a login exists.
        const auto email = checked_email(typed);
        const auto found = recipient(accounts, email);
        // Verified or unknown addresses get no mail but still get the same answer.
        if (found && !found->first.email_verified) {
          const auto secret = new_token();
          const auto now = util::now_seconds();
          // issue_token returns false when the per-hour cap is reached. The dispatcher is then not
          // woken, and the client still sees kSent.
          if (accounts.issue_token({token_hash(secret), store::TokenPurpose::verify_email,
                                    found->first.id, now, now + kVerifyLinkSeconds},
                                   verify_mail(config.public_url, found->second, secret),
                                   kLinksPerHour))
            services.mail_queued();
        }
        http::write_json(res, kSent);
      });

  router.add_open(
      "POST", "/auth/forgot-password", [&](const http::Request& req, httplib::Response& res) {
        if (!config.mail_enabled()) throw http::HttpError(400, http::msg::kResetNotSetUp);
        http::JsonBody body(req.raw);
        const auto typed = body.text("email");
        body.optional_text("company_name");
        body.finish();
        const auto email = checked_email(typed);
        // Unlike resend, this sends a reset link whether or not the address is verified.
        if (const auto found = recipient(accounts, email)) {
          const auto secret = new_token();
          const auto now = util::now_seconds();
          if (accounts.issue_token({token_hash(secret), store::TokenPurpose::reset_password,
                                    found->first.id, now, now + kResetLinkSeconds},
                                   reset_mail(config.public_url, found->second, secret),
                                   kLinksPerHour))
            services.mail_queued();
        }
        http::write_json(res, kSent);
      });

  router.add_open(
      "POST", "/auth/reset-password", [&](const http::Request& req, httplib::Response& res) {
        http::JsonBody body(req.raw);
        const auto token = body.text("token");
        const auto password = body.text("new_password");
        body.finish();
        // Length is checked first, so a too-short password fails without consuming anything or
        // counting a failure.
        check_password_length(password, "new_password");
        // The token is checked before the slow hash, and bad tokens are counted per client.
        const auto key = "reset-client:" +
                         http::client_block(http::client_address(req.raw, config.trusted_proxies));
        const auto now = util::now_seconds();
        // For example, once 20 bad links have been recorded from one block within the last 3600
        // seconds, further attempts get 429 before any lookup.
        if (accounts.count_failures(key, now - 3600) >= kBadResetsPerHour)
          throw http::HttpError(429, http::msg::kTooManyAttempts);
        // check_reset_token inspects the token without consuming it. A bad token is recorded and
        // then refused, so no hash is spent on it.
        if (const auto state = accounts.check_reset_token(token_hash(token), now);
            state != store::RedeemOutcome::redeemed) {
          accounts.record_failure(key, now, now - kAttemptMemorySeconds);
          refuse_link(state);
        }
        // The hash is computed before redeeming. Redemption can still fail as used or expired if
        // another request redeemed the token or its hour ran out since the check.
        refuse_link(accounts.redeem_reset_token(token_hash(token), hash_password(password),
                                                util::now_seconds()));
        http::write_json(res, {{"ok", true}});
      });
}

}  // namespace rezevo::auth
