// Customer notices against the real server and its mail folder: reminders reach exactly the
// customers who chose them and have an address; a receipt carries the visits, the payment and
// the balance as /balances and the events give it; a retried sign-off, a replayed push, a
// killed server and a second process send nothing twice; a deleted worksheet row withdraws its
// reminder; the unsubscribe link does one thing once; customer data arrives as plain text; the
// daily limit holds.
#include <gtest/gtest.h>

#include "notices/notices_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Reminders at midnight UTC, driven by the worksheet; tests save these and then wait for the run
// that saving starts.
const json kReminders = {{"reminders", true},
                         {"reminder_time", "00:00"},
                         {"time_zone", "UTC"},
                         {"trigger", "worksheet"},
                         {"reply_to", "office@clearview.example"}};

// Receipt settings in a given default language with euro amounts; reply_to is included because the
// settings test shows receipts are refused without one.
json receipts_in(const std::string& language) {
  return {{"receipts", true},
          {"language", language},
          {"currency", "€"},
          {"reply_to", "office@clearview.example"}};
}

// Ticks the customer's job done today (and records a payment when `paid` is not 0).
void do_visit(NoticeCompany& co, const std::string& customer, std::int64_t paid = 0) {
  // The visit's uuid is fixed per customer, so calling again for the same customer updates that
  // event rather than adding another.
  co.put("event", customer + "-visit",
         {{"kind", "complete"},
          {"job", customer + "-job"},
          {"worksheet", "ws"},
          {"entry_date", NoticeCompany::today()}});
  // The payment is sent negative, the way money received is entered.
  if (paid != 0)
    co.put("event", customer + "-paid",
           {{"kind", "payment"},
            {"customer", customer},
            {"job", customer + "-job"},
            {"amount_pence", -paid},
            {"entry_date", NoticeCompany::today()}});
}

Reply sign_off(NoticeCompany& co) {
  return co.api().post("/worksheets/ws/sign-off", json::object(), co.admin());
}

TEST(Notices, RemindersReachExactlyTheCustomersWhoChoseThemAndHaveAnAddress) {
  NoticeCompany co;
  const std::vector<NoticeCustomer> customers = {
      {"wants", "Wendy Wants", true, "wendy@example.com"},
      {"declined", "Dan Declined", false, "dan@example.com"},
      {"no-address", "Nora Noaddress", true, ""},
      {"not-on-sheet", "Nick Notonsheet", true, "nick@example.com"},
      {"german", "Greta Deutsch", true, "greta@example.com", "de"},
  };
  // Wendy and Greta are the only ones who chose reminders, have an address and stay on the sheet;
  // Greta's fifth field, de, makes her mail German.
  for (const auto& c : customers) co.add_customer(c);
  co.remove("worksheet_item", "not-on-sheet-row");  // unticked from tomorrow's sheet: no reminder

  co.save_settings(kReminders);
  co.wait_for_run();
  // Only the customers expected to get mail are waited on; the others are checked afterwards for
  // having none.
  co.wait_until_settled({"wants", "german"});

  for (const auto& [address, count] :
       std::vector<std::pair<std::string, std::size_t>>{{"wendy@example.com", 1},
                                                        {"greta@example.com", 1},
                                                        {"dan@example.com", 0},
                                                        {"nick@example.com", 0}})
    EXPECT_EQ(co.mail_to(address).size(), count) << address;
  const auto wendy = co.mail_to("wendy@example.com").at(0);
  EXPECT_EQ(header_of(wendy, "Reply-To"), "office@clearview.example");
  // rfind at position 0 checks that From starts with the company's quoted display name.
  EXPECT_EQ(header_of(wendy, "From").rfind("\"Clear View\" <", 0), 0u) << header_of(wendy, "From");
  EXPECT_NE(body_of(wendy).find("Dear Wendy Wants"), std::string::npos) << wendy;
  EXPECT_NE(body_of(wendy).find("- Window cleaning"), std::string::npos) << wendy;
  EXPECT_NE(header_of(wendy, "List-Unsubscribe").find("/notices/unsubscribe?token="),
            std::string::npos);
  const auto greta = co.mail_to("greta@example.com").at(0);
  EXPECT_NE(body_of(greta).find("Guten Tag Greta Deutsch"), std::string::npos) << greta;
  EXPECT_EQ(co.history("wants").at(0).at("kind"), "reminder");
  EXPECT_EQ(co.history("wants").at(0).at("status"), "sent");

  // Saving the settings again makes no second run for the same day.
  co.save_settings(kReminders);
  // A restart after a second save still leaves one mail: the day's run is not repeated.
  co.restart(true, false);
  co.wait_until_settled({"wants"});
  EXPECT_EQ(co.mail_to("wendy@example.com").size(), 1u);
}

TEST(Notices, AReceiptCarriesTheVisitsThePaymentAndTheBalanceAfterIt) {
  NoticeCompany co;
  co.add_customer({"anna", "Anna Alt", true, "anna@example.com", "de"}, 1500);
  // A carried charge of 2000 written straight into the store, so the balance after the visit
  // includes money owed before it.
  store::LedgerEntry old;
  old.uuid = "old-1";
  old.customer = "anna";
  old.date = "2026-01-05";
  old.kind = "charge";
  old.amount_pence = 2000;
  co.add_ledger({old});
  do_visit(co, "anna", 1000);
  co.save_settings(receipts_in("en-GB"));
  ASSERT_EQ(sign_off(co).status, 200);
  co.wait_until_settled({"anna"});

  const auto mails = co.mail_to("anna@example.com");
  ASSERT_EQ(mails.size(), 1u);
  const auto body = body_of(mails[0]);
  // What /balances and the events say the customer owes now.
  const auto balances = co.api().get("/balances?include_events=false", co.admin()).json;
  const std::int64_t carried = balances.at("customers").value("anna", std::int64_t{0});
  // 2000 carried + 1500 for the visit - 1000 paid = 2500, the 25,00 € of Saldo danach below.
  EXPECT_EQ(carried + 1500 - 1000, 2500);
  // Anna's own language, de, is used over the company's en-GB: comma decimals and the € after the
  // amount.
  EXPECT_NE(body.find("Window cleaning, 15,00 €"), std::string::npos) << body;
  EXPECT_NE(body.find("Erhaltene Zahlung: 10,00 €"), std::string::npos) << body;
  EXPECT_NE(body.find("Saldo danach: 25,00 €"), std::string::npos) << body;
  EXPECT_EQ(co.history("anna").at(0).at("kind"), "receipt");
}

TEST(Notices, ARetriedSignOffAReplayedPushAndARestartSendEachReceiptOnce) {
  NoticeCompany co;
  co.add_customer({"rita", "Rita Retry", true, "rita@example.com"});
  co.save_settings(receipts_in("en-GB"));
  // The op_id is fixed, so the replay below is the very op the server has already applied.
  const json tick = {{"op_id", "tick-once"},
                     {"entity", "event"},
                     {"uuid", "rita-visit"},
                     {"op", "upsert"},
                     {"patch",
                      {{"kind", "complete"},
                       {"job", "rita-job"},
                       {"worksheet", "ws"},
                       {"entry_date", NoticeCompany::today()}}}};
  ASSERT_EQ(co.push_op(tick).at("status"), "ok");
  ASSERT_EQ(sign_off(co).status, 200);
  // The answer was lost: the device signs off again and replays its push.
  const auto again = sign_off(co);
  ASSERT_EQ(again.status, 200);
  // A repeated sign-off finds no events left to sign off and reports 0.
  EXPECT_EQ(again.json.at("events"), 0);
  co.push_op(tick);
  EXPECT_EQ(sign_off(co).json.at("events"), 0);
  co.wait_until_settled({"rita"});
  // Restarting and settling again must still leave Rita one mail and one history entry.
  co.restart(true, false);
  co.wait_until_settled({"rita"});
  EXPECT_EQ(co.mail_to("rita@example.com").size(), 1u);
  EXPECT_EQ(co.history("rita").size(), 1u);
}

TEST(Notices, AServerKilledBetweenQueueingAndSendingStillSendsOnceWithTwoProcesses) {
  NoticeCompany co;
  co.add_customer({"kim", "Kim Killed", true, "kim@example.com"});
  co.add_customer({"gone", "Gus Gone", true, "gus@example.com"});
  co.add_customer({"rex", "Rex Receipt", true, "rex@example.com"});
  co.restart(false, false);  // no e-mail: queued mail waits
  co.save_settings(kReminders);
  co.wait_for_run();
  co.remove("worksheet_item", "gone-row");  // unticked after queueing, before sending
  do_visit(co, "rex");                      // done today: signing off takes it off the sheet
  auto both = kReminders;
  both.update(receipts_in("en-GB"));
  // Receipts are now on as well as reminders, so signing off can queue Rex's receipt.
  co.save_settings(both);
  ASSERT_EQ(sign_off(co).status, 200);
  // The receipt is queued but cannot go out while mail is off, so it waits.
  EXPECT_EQ(co.history("rex").at(0).at("status"), "waiting");

  co.restart(true, true);  // SIGKILL, then two servers that send, on the same database
  // Held to the end of the test so two processes work the same queue at once.
  const auto second = co.another_server();
  co.wait_until_settled({"kim", "gone", "rex"});
  EXPECT_EQ(co.mail_to("kim@example.com").size(), 1u);
  // Gus's reminder, queued before his row was removed, is withdrawn rather than sent, even after
  // the kill.
  EXPECT_EQ(co.mail_to("gus@example.com").size(), 0u);
  const auto rex = co.mail_to("rex@example.com");
  ASSERT_EQ(rex.size(), 1u);  // the receipt; the reminder went with the visit done early
  EXPECT_EQ(header_of(rex[0], "Subject"), "Done today: your receipt from Clear View");
  EXPECT_EQ(co.history("gone").at(0).at("status"), "withdrawn");
  const auto rex_history = co.history("rex");
  // Rex has two entries: the receipt, sent, and the reminder, withdrawn because the visit was done
  // early.
  ASSERT_EQ(rex_history.size(), 2u);
  EXPECT_EQ(rex_history.at(0).at("status"), "sent");
  EXPECT_EQ(rex_history.at(1).at("status"), "withdrawn");
}

TEST(Notices, TheUnsubscribeLinkTurnsTheChoiceOffOnceAndDoesNothingElse) {
  NoticeCompany co;
  co.add_customer({"una", "Una Unsub", true, "una@example.com"});
  co.add_customer({"other", "Otto Other", true, "otto@example.com"});
  co.save_settings(kReminders);
  co.wait_for_run();
  co.wait_until_settled({"una"});
  const auto token = unsubscribe_token(co.mail_to("una@example.com").at(0));
  // An empty token would mean the mail carried no link to use.
  ASSERT_FALSE(token.empty());
  const std::string link = "/notices/unsubscribe?token=" + token;

  // Looking at the page changes nothing; the token is no session and no other customer's key.
  const auto page = co.api().send("GET", link, "");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<form method=\"post\""), std::string::npos) << page.body;
  EXPECT_EQ(co.record("customer", "una").at("data").at("notices_email"), true);
  EXPECT_EQ(co.api().get("/me", token).status, 401);
  EXPECT_EQ(co.api().get("/company/notices", token).status, 401);
  auto forged = token;
  // Changes one character a quarter of the way in, to A or B, whichever differs, so the forged
  // token must be refused with 400.
  forged[forged.size() / 4] = forged[forged.size() / 4] == 'A' ? 'B' : 'A';
  EXPECT_EQ(co.api().send("POST", "/notices/unsubscribe?token=" + forged, "").status, 400);

  // The one-click body a mail client sends; it must turn off Una's choice and no one else's.
  const auto done = co.api().send("POST", link, "List-Unsubscribe=One-Click",
                                  {{"Content-Type", "application/x-www-form-urlencoded"}});
  EXPECT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(co.record("customer", "una").at("data").at("notices_email"), false);
  EXPECT_EQ(co.record("customer", "other").at("data").at("notices_email"), true);
  // The same link a second time is refused with 409: the token does its one thing once.
  EXPECT_EQ(co.api().send("POST", link, "").status, 409);
}

TEST(Notices, CustomerDataArrivesAsPlainTextInSingleLineHeaders) {
  // The company name itself holds quotes and an ampersand, which must arrive escaped inside the
  // quoted From name.
  NoticeCompany co("Clear \"View\" & Co");
  co.add_customer({"markup", "<b>Bob</b>\r\nBcc: thief@example.net", true, "bob@example.com"});
  co.add_customer({"linky", "Visit www.cheap-pills.example now", true, "lin@example.com"});
  co.add_customer({"tags", "Tess <i>Tag</i>", true, "tess@example.com"});
  co.save_settings(kReminders);
  co.wait_for_run();
  co.wait_until_settled({"markup", "linky", "tags"});

  for (const auto& address : {"bob@example.com", "lin@example.com", "tess@example.com"}) {
    const auto mails = co.mail_to(address);
    ASSERT_EQ(mails.size(), 1u) << address;
    const auto& m = mails[0];
    // The head is everything before the first blank line, so an injected Bcc would show up there
    // as a header.
    const auto head = m.substr(0, m.find("\r\n\r\n"));
    EXPECT_EQ(head.find("Bcc"), std::string::npos) << m;
    EXPECT_EQ(m.find("thief@example.net"), std::string::npos) << m;
    EXPECT_EQ(m.find("cheap-pills"), std::string::npos) << m;
    EXPECT_EQ(header_of(m, "Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(header_of(m, "From").rfind("\"Clear \\\"View\\\" & Co\" <", 0), 0u)
        << header_of(m, "From");
  }
  // Bob's name is replaced by a neutral greeting, while Tess's markup arrives as literal text,
  // since the mail is plain text.
  EXPECT_NE(body_of(co.mail_to("bob@example.com")[0]).find("Dear customer,"), std::string::npos);
  EXPECT_NE(body_of(co.mail_to("tess@example.com")[0]).find("Dear Tess <i>Tag</i>,"),
            std::string::npos);
}

TEST(Notices, TheDailyLimitStopsSendingWithASentence) {
  NoticeCompany co;
  for (const auto* id : {"one", "two", "three"})
    co.add_customer({id, std::string("Customer ") + id, true, std::string(id) + "@example.com"});
  auto settings = kReminders;
  // Three customers against a limit of two: one mail is held back, and the run's note counts it.
  settings["daily_limit"] = 2;
  co.save_settings(settings);
  co.wait_for_run();
  co.wait_until_settled({"one", "two", "three"});

  std::size_t sent = 0;
  for (const auto* id : {"one", "two", "three"})
    sent += co.mail_to(std::string(id) + "@example.com").size();
  EXPECT_EQ(sent, 2u);
  const auto answer = co.api().get("/company/notices", co.admin()).json;
  EXPECT_EQ(answer.at("last_run_note"),
            "The daily limit of 2 customer e-mails was reached: 1 were not sent.");
}

TEST(Notices, SettingsAreForAdminsAndRefuseWhatBreaksARule) {
  NoticeCompany co;
  // Each body breaks one rule, and the first detail of the 422 must name the field at loc[1]:
  // receipts or statements without reply_to, a statement_day of 0 or 29, a bad address, hour 25,
  // an unknown trigger, language or time zone, a zero limit, and a subject with a line break.
  const std::vector<std::pair<json, std::string>> refused = {
      {{{"receipts", true}}, "reply_to"},
      {{{"statements", true}}, "reply_to"},
      {{{"statement_day", 29}}, "statement_day"},
      {{{"statement_day", 0}}, "statement_day"},
      {{{"reply_to", "not an address"}}, "reply_to"},
      {{{"reminder_time", "25:00"}}, "reminder_time"},
      {{{"trigger", "weekly"}}, "trigger"},
      {{{"time_zone", "../../etc/passwd"}}, "time_zone"},
      {{{"language", "xx"}}, "language"},
      {{{"daily_limit", 0}}, "daily_limit"},
      {{{"wording", {{"de", {{"receipt", {{"subject", "a\nb"}, {"body", "x"}}}}}}}}, "wording"},
  };
  for (const auto& [body, field] : refused) {
    const auto r = co.api().send(
        "PUT", "/company/notices", body.dump(),
        {{"Authorization", "Bearer " + co.admin()}, {"Content-Type", "application/json"}});
    EXPECT_EQ(r.status, 422) << body.dump();
    EXPECT_EQ(r.json.at("detail").at(0).at("loc").at(1), field) << r.body;
  }
  // A valid de wording is saved and echoed back, along with nine default entries.
  const auto saved = co.save_settings(
      {{"wording",
        {{"de", {{"receipt", {{"subject", "Quittung"}, {"body", "Hallo {customer}"}}}}}}}});
  EXPECT_EQ(saved.at("settings").at("wording").at("de").at("receipt").at("subject"), "Quittung");
  EXPECT_EQ(saved.at("defaults").size(), 9u);
}

}  // namespace
}  // namespace rezevo::test
