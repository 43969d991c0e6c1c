// Statements and bounces against the real server: a statement asked for from the drawer is
// queued once however often the request is retried, and its PDF (read back with poppler) lists
// the entries and the balance the drawer shows; the monthly run reaches exactly the customers who
// owe and chose notices, once; a permanent SMTP refusal marks the notice bounced at once while a
// temporary one keeps it waiting for the next try.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "notices/notices_fixture.h"
#include "support/smtp_sink.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

const json kOffice = {{"reply_to", "office@clearview.example"}, {"time_zone", "UTC"}};

store::LedgerEntry carried(const std::string& uuid, const std::string& customer,
                           const std::string& date, const std::string& kind, std::int64_t pence) {
  store::LedgerEntry e;
  e.uuid = uuid;
  e.customer = customer;
  e.date = date;
  e.kind = kind;
  e.amount_pence = pence;
  return e;
}

// "2026-12-16" -> "16/12/2026", as the British statement writes it.
std::string uk(const std::string& iso) {
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

TEST(Statements, OneOnDemandIsQueuedOnceAndListsWhatTheDrawerShows) {
  NoticeCompany co;
  co.add_customer({"anna", "Anna Alt", true, "anna@example.com"}, 1500);
  co.add_customer({"nobody", "Ned Noaddress", true, ""});
  co.add_ledger({carried("old-1", "anna", "2026-01-05", "charge", 2000),
                 carried("old-2", "anna", "2026-02-01", "payment", -500)});
  const auto today = NoticeCompany::today();
  co.put("event", "anna-visit",
         {{"kind", "complete"}, {"job", "anna-job"}, {"worksheet", "ws"}, {"entry_date", today}});
  co.put(
      "event", "anna-paid",
      {{"kind", "payment"}, {"customer", "anna"}, {"amount_pence", -1000}, {"entry_date", today}});
  co.save_settings(kOffice);

  // The device lost the first answer and asks again with the same request.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(co.send_statement("anna", "press-1").status, 200);
  EXPECT_EQ(co.send_statement("anna", "").status, 422);  // every request needs a name
  const auto refused = co.send_statement("nobody", "press-2");
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.json.at("detail"),
            "This customer has no e-mail address for notices, or has turned them off.");
  co.wait_until_settled({"anna"});
  auto mails = co.mail_to("anna@example.com");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(header_of(mails[0], "Subject"), "Your statement from Clear View");
  EXPECT_NE(mails[0].find("filename=\"statement-" + today + ".pdf\""), std::string::npos);
  EXPECT_NE(mails[0].find("Balance due: £20.00"), std::string::npos) << mails[0];
  const auto history = co.history("anna");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history.at(0).at("kind"), "statement");
  EXPECT_EQ(history.at(0).at("status"), "sent");

  // The drawer's balance: the carried-over total from /balances and the events.
  const auto balances = co.api().get("/balances", co.admin()).json;
  const std::int64_t balance =
      balances.at("customers").at("anna").get<std::int64_t>() + 1500 - 1000;
  ASSERT_EQ(balance, 2000);
  const auto text = pdf_text(attachment_of(mails[0]));
  // The rows as the drawer lists them, oldest first: date, entry, amount, running balance.
  // clang-format off
  const std::vector<std::string> in_order = {
      "Statement", "Anna Alt", "Balance brought forward", "£0.00",
      "05/01/2026", "Visit", "£20.00", "£20.00",
      "01/02/2026", "Payment", "−£5.00", "£15.00",
      uk(today), "Visit · Window cleaning", "£15.00", "£30.00",
      uk(today), "Payment", "−£10.00", "£20.00",
      "Balance due", "£20.00", "Page 1 of 1"};
  // clang-format on
  std::size_t at = 0;
  for (const auto& piece : in_order) {
    const auto found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "'" << piece << "' after " << at << " in\n" << text;
    at = found + piece.size();
  }

  // A second statement lists only what came since the first.
  EXPECT_EQ(co.send_statement("anna", "press-3").status, 200);
  co.wait_until_settled({"anna"});
  mails = co.mail_to("anna@example.com");
  ASSERT_EQ(mails.size(), 2u);
  for (const auto& m : mails) {
    const auto again = pdf_text(attachment_of(m));
    if (again.find("No entries since the last statement.") == std::string::npos) continue;
    EXPECT_NE(again.find("Balance brought forward"), std::string::npos);
    EXPECT_EQ(again.find("Payment"), std::string::npos) << again;
    return;
  }
  ADD_FAILURE() << "no second statement with only the brought-forward balance";
}

TEST(Statements, TheMonthlyRunReachesExactlyTheCustomersWhoOweAndChoseNotices) {
  NoticeCompany co;
  struct Case {
    NoticeCustomer customer;
    std::vector<std::pair<std::string, std::int64_t>> ledger;  // kind, pence
    std::size_t mails;
  };
  const std::vector<Case> cases = {
      {{"owes", "Olive Owes", true, "olive@example.com"}, {{"charge", 3000}}, 1},
      {{"declined", "Dora Declined", false, "dora@example.com"}, {{"charge", 3000}}, 0},
      {{"settled", "Sam Settled", true, "sam@example.com"},
       {{"charge", 1000}, {"payment", -1000}},
       0},
      {{"credit", "Cora Credit", true, "cora@example.com"}, {{"payment", -700}}, 0},
      {{"no-address", "Nina Noaddress", true, ""}, {{"charge", 3000}}, 0},
      {{"german", "Greta Schuld", true, "greta@example.com", "de"}, {{"charge", 1250}}, 1},
  };
  std::vector<store::LedgerEntry> rows;
  for (const auto& c : cases) {
    co.add_customer(c.customer);
    for (std::size_t i = 0; i < c.ledger.size(); ++i)
      rows.push_back(carried(c.customer.id + "-" + std::to_string(i), c.customer.id,
                             "2026-03-0" + std::to_string(i + 1), c.ledger[i].first,
                             c.ledger[i].second));
  }
  co.add_ledger(rows);
  auto monthly = kOffice;
  monthly["statements"] = true;
  monthly["statement_day"] = 1;  // every date has reached it
  co.save_settings(monthly);
  co.wait_for_run();
  co.wait_until_settled({"owes", "german"});
  co.restart(true, false);  // the month's run is not made twice
  co.save_settings(monthly);
  co.wait_until_settled({"owes", "german"});

  for (const auto& c : cases)
    EXPECT_EQ(c.customer.email.empty() ? 0u : co.mail_to(c.customer.email).size(), c.mails)
        << c.customer.id;
  const auto greta = co.mail_to("greta@example.com").at(0);
  EXPECT_EQ(header_of(greta, "Subject"), "Ihr Kontoauszug von Clear View");
  const auto text = pdf_text(attachment_of(greta));
  EXPECT_NE(text.find("Kontoauszug"), std::string::npos) << text;
  EXPECT_NE(text.find("Offener Betrag"), std::string::npos) << text;
  EXPECT_NE(text.find("12,50"), std::string::npos) << text;
}

TEST(Statements, APermanentRefusalBouncesAtOnceATemporaryOneKeepsTrying) {
  SmtpSink relay;
  relay.refuse("gone@example.com", "550 5.1.1 no such user");
  relay.refuse("spam@example.com", "554 5.7.1 message refused", true);
  relay.refuse("full@example.com", "452 4.2.2 mailbox full");
  NoticeCompany co;
  co.restart_with_smtp(relay.port());
  for (const auto* id : {"gone", "spam", "full", "fine"})
    co.add_customer({id, std::string("Customer ") + id, true, std::string(id) + "@example.com"});
  auto reminders = kOffice;
  reminders.update({{"reminders", true}, {"reminder_time", "00:00"}, {"trigger", "worksheet"}});
  co.save_settings(reminders);
  co.wait_for_run();

  const std::map<std::string, std::string> expected = {
      {"gone", "bounced"}, {"spam", "bounced"}, {"fine", "sent"}};
  const auto status_of = [&](const std::string& id) {
    const auto h = co.history(id);
    return h.empty() ? std::string("none") : h.at(0).at("status").get<std::string>();
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool settled = false;
  while (!settled && std::chrono::steady_clock::now() < until) {
    settled = relay.received().find("RCPT TO:<full@example.com>") != std::string::npos;
    for (const auto& [id, status] : expected) settled = settled && status_of(id) == status;
    if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (const auto& [id, status] : expected) EXPECT_EQ(status_of(id), status) << id;
  EXPECT_EQ(status_of("full"), "waiting");
}

}  // namespace
}  // namespace rezevo::test
