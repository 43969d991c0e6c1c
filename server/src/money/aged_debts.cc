/*
 * Splits a balance owed into age bands of up to 30, 60 and 90 days and over 90 days. age_debt
 * applies the balance to the listed debits in their given order and puts each covered amount in
 * the band for that debit's age. Any remainder left after all debits goes into the youngest band.
 */
#include "money/aged_debts.h"

#include <algorithm>

#include "sync/civil_date.h"

namespace rezevo::money {
namespace {

std::size_t band_of(std::int64_t age_days) {
  if (age_days <= 30) return 0;
  if (age_days <= 60) return 1;
  if (age_days <= 90) return 2;
  return 3;
}

std::int64_t days_of(const std::string& date, std::int64_t fallback) {
  const auto d = sync::parse_date(date);
  return d ? d->days : fallback;
}

}  // namespace

AgedDebt age_debt(std::int64_t balance, const std::vector<store::DatedAmount>& debits,
                  const std::string& on) {
  const std::int64_t today = days_of(on, 0);
  AgedDebt out;
  std::int64_t left = balance;
  // For example, on day 100 a balance of 100 with debits of 60 on day 90 and 70 on day 40 puts 60
  // in band 0 and 40 in band 1; `oldest` ends as the last debit reached, which is the oldest one
  // when debits are listed newest first.
  for (const auto& d : debits) {
    if (left <= 0) break;
    const std::int64_t part = std::min(left, d.pence);
    // An unreadable debit date falls back to today, giving age 0 and band 0.
    out.bands.at(band_of(today - days_of(d.date, today))) += part;
    out.oldest = d.date;
    left -= part;
  }
  if (left > 0) {
    out.bands[0] += left;
    if (out.oldest.empty()) out.oldest = on;
  }
  return out;
}

}  // namespace rezevo::money
