// Balances of a generated company checked against an independent computation: the demo
// generator's ledger step fills the ledger, every row is read back through the customers'
// ledger pages, and the sums, latest payments and methods and latest visits worked out here
// from those rows must match the balances answer exactly.
#include <gtest/gtest.h>

#include <map>

#include "money/money_fixture.h"
#include "store/store.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

TEST(Balances, MatchTheRowsOfAGeneratedCompany) {
  MoneyCompany co;
  const std::vector<std::string> customers =
      co.add_generated({"pm-cash", "pm-card", "pm-gocardless"}, 4000, 7, "2026-06-01");

  // The rows, newest first per customer; `seen` counts them all.
  std::map<std::string, std::int64_t> cust_sum, job_sum;
  std::map<std::string, std::string> last_payment, last_visit;
  std::map<std::string, json> last_method, last_job_method;
  std::size_t seen = 0;
  for (const auto& c : customers) {
    const auto page = co.api().get("/customers/" + c + "/ledger?limit=2000", co.admin());
    ASSERT_EQ(page.status, 200);
    ASSERT_EQ(page.json["total"].get<std::size_t>(), page.json["entries"].size());
    seen += page.json["entries"].size();
    for (const auto& e : page.json["entries"]) {  // newest first: the first seen wins a tie
      const std::string date = e["date"];
      const std::int64_t pence = e["amount_pence"];
      const bool on_job = !e["job"].is_null();
      const std::string job = on_job ? e["job"].get<std::string>() : "";
      cust_sum[c] += pence;
      if (on_job) job_sum[job] += pence;
      if (e["kind"] == "payment") {
        if (date > last_payment[c]) last_payment[c] = date;
        if (!e["method"].is_null()) {
          const json pair = json::array({date, e["method"]});
          if (!last_method.contains(c) || date > last_method[c][0]) last_method[c] = pair;
          if (on_job && (!last_job_method.contains(job) || date > last_job_method[job][0]))
            last_job_method[job] = pair;
        }
      }
      if (e["kind"] == "charge" && on_job && date > last_visit[job]) last_visit[job] = date;
    }
  }
  EXPECT_EQ(seen, 4000u);

  const auto b = co.api().get("/balances?include_events=false", co.admin());
  ASSERT_EQ(b.status, 200);
  EXPECT_EQ(b.json["customers"], json(cust_sum));
  EXPECT_EQ(b.json["jobs"], json(job_sum));
  EXPECT_EQ(b.json["last_payment"], json(last_payment));
  EXPECT_EQ(b.json["last_method"], json(last_method));
  EXPECT_EQ(b.json["last_payment_job"], json(last_job_method));
  EXPECT_EQ(b.json["last_clean_job"], json(last_visit));
  EXPECT_EQ(b.json["last_method"].size(), customers.size());
}

}  // namespace
}  // namespace rezevo::test
