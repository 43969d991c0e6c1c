/*
 * Serves the notice settings, a customer's notice history and the send-statement press to
 * signed-in admins, and the unsubscribe link to anyone who holds a token. Each handler reads or
 * writes through a transaction scoped to one company. The settings and statement routes use the
 * session's company, while the unsubscribe routes take the company from the token. Writes commit
 * before any listener is woken, so settings_changed and mail_queued see only committed work.
 */
#include "notices/routes.h"

#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "notices/company_notices.h"
#include "notices/messages.h"
#include "notices/settings.h"
#include "notices/unsubscribe_link.h"
#include "notices/unsubscribe_page.h"
#include "util/clock.h"
#include "util/text.h"

namespace rezevo::notices {
namespace {

using nlohmann::json;

// At most this many past notices are listed for a customer.
constexpr int kHistoryLength = 100;
constexpr std::size_t kMaxRequestId = 100;
// The page may load nothing from elsewhere, may use only inline styles, sends its form only to its
// own origin and cannot be framed.
constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'";
// Who the customer record's change is noted as made by.
constexpr const char* kLinkActor = "unsubscribe-link";

// With no saved row, the settings are read from an empty object and the last run is null with an
// empty note; a saved run time is written as ISO 8601 UTC.
json settings_answer(store::RecordTx& tx) {
  const auto row = tx.notices().settings();
  const auto settings = settings_from_json(row ? row->settings : json::object());
  json answer{{"settings", settings_json(settings)},
              {"defaults", default_wordings()},
              {"last_run_at", nullptr},
              {"last_run_note", row ? row->last_run_note : ""}};
  if (row && row->last_run_at) answer["last_run_at"] = util::iso8601_utc(*row->last_run_at);
  return answer;
}

void write_page(httplib::Response& res, int status, const std::string& html) {
  res.status = status;
  res.set_header("Content-Security-Policy", kPagePolicy);
  // Keeps the page's address, token included, out of the Referer header of any request the page
  // leads to.
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_content(html, "text/html; charset=utf-8");
}

std::string token_of(const http::Request& req) {
  // A missing token is passed on as the empty string.
  return req.raw.has_param("token") ? req.raw.get_param_value("token") : "";
}

}  // namespace

void register_routes(http::Router& router, app::Services& services,
                     std::function<void()> settings_changed) {
  auto& accounts = services.store.accounts();
  auto& records = services.store.sync_records();

  router.add("GET", "/company/notices", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    const auto tx = records.read(who.company_id);
    http::write_json(res, settings_answer(*tx));
  });

  router.add("PUT", "/company/notices",
             [&, settings_changed](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               auth::require_admin(who);
               http::JsonBody body(req.raw);
               // The settings are read and checked before the write transaction opens, so a
               // rejected body never opens one.
               const auto settings = read_settings(body);
               const auto tx = records.write(who.company_id);
               // The reminders and statements switches are saved beside the JSON.
               tx->notices().save_settings(settings_json(settings),
                                           {settings.reminders, settings.statements});
               // The answer is built inside the transaction, so it shows the rows just saved.
               auto answer = settings_answer(*tx);
               tx->commit();
               settings_changed();
               http::write_json(res, answer);
             });

  router.add("GET", "/customers/{id}/notices",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               auth::require_admin(who);
               const auto tx = records.read(who.company_id);
               const auto customer = tx->get("customer", req.param("id"));
               // Only the record's existence is checked, so a deleted customer's history is still
               // listed.
               if (!customer) throw http::HttpError(404, msg::kNoCustomer);
               json notices = json::array();
               for (const auto& n : tx->notices().history(req.param("id"), kHistoryLength))
                 notices.push_back(
                     {{"kind", n.kind}, {"at", util::iso8601_utc(n.at)}, {"status", n.status}});
               http::write_json(res, {{"notices", std::move(notices)}});
             });

  // The device names each press of "Send statement", so a retried request sends nothing twice.
  router.add(
      "POST", "/customers/{id}/statement", [&](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(accounts, req);
        auth::require_admin(who);
        http::JsonBody body(req.raw);
        // The request field is optional; when it is sent, it must be 1 to kMaxRequestId characters
        // of storable text.
        const auto request = body.text("request");
        if (body.has("request") &&
            (request.empty() || request.size() > kMaxRequestId || !util::is_storable_text(request)))
          body.reject("request", msg::kRequestRule);
        body.finish();
        // Read before the transaction: its first reading writes it.
        const NoticeServer server{services.store, services.config.public_url,
                                  services.store.notices().signing_key()};
        const auto tx = records.write(who.company_id);
        send_statement_now(server, *tx, who.company_id, req.param("id"), request);
        tx->commit();
        // Wakes the mail dispatcher only after the commit.
        services.mail_queued();
        http::write_json(res, {{"status", "queued"}});
      });

  router.add_open(
      "GET", "/notices/unsubscribe", [&](const http::Request& req, httplib::Response& res) {
        const auto token = token_of(req);
        const auto target =
            read_link_token(services.store.notices().signing_key(), token, util::now_seconds());
        if (!target)
          return write_page(res, 400, answer_page("en-GB", "", fixed_words("en-GB").page_invalid));
        const auto company = accounts.company_name(target->company_id).value_or("");
        write_page(res, 200,
                   question_page(target->language, company, "/notices/unsubscribe?token=" + token));
      });

  // Also the one-click unsubscribe of mail programs (RFC 8058), whose small form body is ignored.
  router.add_open(
      "POST", "/notices/unsubscribe",
      [&](const http::Request& req, httplib::Response& res) {
        const auto token = token_of(req);
        const auto now = util::now_seconds();
        const auto target = read_link_token(services.store.notices().signing_key(), token, now);
        if (!target)
          return write_page(res, 400, answer_page("en-GB", "", fixed_words("en-GB").page_invalid));
        const auto company = accounts.company_name(target->company_id).value_or("");
        const auto& words = fixed_words(target->language);
        const auto tx = records.write(target->company_id);
        // use_link is given the token's hash; when it returns false, the used page is shown with a
        // 409 before anything is written.
        if (!tx->notices().use_link(link_token_hash(token), now))
          return write_page(res, 409, answer_page(target->language, company, words.page_used));
        if (const auto customer = tx->get("customer", target->customer_id);
            customer && !customer->deleted && customer->data.value("notices_email", false)) {
          auto data = customer->data;
          data["notices_email"] = false;
          tx->put("customer", customer->uuid, data, kLinkActor);
        }
        // Commits even when the customer was not changed, so the link's use is still kept.
        tx->commit();
        write_page(res, 200, answer_page(target->language, company, words.page_done));
      },
      1024);
}

}  // namespace rezevo::notices
